#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "foundation/yes_no_cancel.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "test_support.h"
#include "ui_test_helpers.h"
#include "ui/choice_dialog.h"
#include "ui/one_value_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"

namespace vs {
namespace {

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw Error(QStringLiteral("handler failed"));
        return QObject::event(e);
    }
};

TEST(ApplicationTest, ExceptionFromEventHandlerBecomesTheErrorReport) {
    test::TempProgramFolder program;
    test::ScriptedUi ui;
    loadLanguage(QStringLiteral("GER"));
    quietHandler();
    setErrorFileName(program.path() + QStringLiteral("VSR-20240101-000000-1_8_067"));

    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    const QByteArray report = file2String(errorReportPath());
    EXPECT_TRUE(report.startsWith(QByteArray(30, '-') + "[ ERROR ]" + QByteArray(30, '-') + "\r\n"));
    EXPECT_TRUE(report.contains("DESCRIPTION         :'handler failed'"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(30007));
    EXPECT_TRUE(ui.boxes[0].text.contains(errorReportPath()));

    deleteErrorFile();
    EXPECT_TRUE(file2String(errorReportPath()).isEmpty());
    setErrorFileName(QString());
}

// Answers the message box that is up once the event loop runs.
void answerBox(QMessageBox::StandardButton button, bool tick) {
    QTimer::singleShot(0, [button, tick] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            if (tick && box->checkBox()) box->checkBox()->setChecked(true);
            box->button(button)->click();
        }
    });
}

TEST(QtUiServicesTest, TheAskingDialogOwnsTheBoxNotTheMainWindow) {
    QWidget main;
    main.show();
    QtUiServices services;
    services.setOwner(&main);
    QDialog asking(&main);
    asking.setModal(true);
    asking.show();
    QWidget* parent = nullptr;
    // Notes the box's owner and answers it once it shows.
    const auto answerAndNoteOwner = [&parent] {
        QTimer::singleShot(0, [&parent] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                parent = box->parentWidget();
                box->button(QMessageBox::Ok)->click();
            }
        });
    };
    answerAndNoteOwner();
    services.messageBox(QStringLiteral("Done"), QStringLiteral("c"), mb::kOk);
    EXPECT_EQ(parent, &asking);
    // With no dialog up, the main window owns it.
    asking.hide();
    parent = nullptr;
    answerAndNoteOwner();
    services.messageBox(QStringLiteral("Done"), QStringLiteral("c"), mb::kOk);
    EXPECT_TRUE(parent == &main || parent == QApplication::activeWindow());
}

TEST(QtUiServicesTest, ANoticeStaysBesideTheWorkAndWaitsForTheMainWindow) {
    QtUiServices services;
    const auto noticeBoxes = [] {
        QList<QMessageBox*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() &&
                                                          box->text() == QStringLiteral("Heights missing"))
                found << box;
        return found;
    };
    // Before the main window exists nothing shows; it comes once the main window is there.
    services.notice(QStringLiteral("Heights missing"), QStringLiteral("Terrain"));
    QApplication::processEvents();
    EXPECT_TRUE(noticeBoxes().isEmpty());
    QWidget main;
    main.show();
    services.setOwner(&main);
    QApplication::processEvents();
    QList<QMessageBox*> shown = noticeBoxes();
    ASSERT_EQ(shown.size(), 1);
    // It returned without an answer and blocks nothing.
    EXPECT_EQ(shown[0]->windowModality(), Qt::NonModal);
    EXPECT_EQ(shown[0]->windowTitle(), QStringLiteral("Terrain"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A window opened after it (the map whose terrain is missing) does not cover it.
    test::EventCounter raises(QEvent::ZOrderChange);
    shown[0]->installEventFilter(&raises);
    QWidget map(&main, Qt::Window);
    map.show();
    QApplication::processEvents();
    EXPECT_GE(raises.count, 1);
    // A modal question opened while it is up (the place editor that looked up a height as it
    // opened) holds the keyboard and is not covered: the notice stays with its own window,
    // beneath the question, also when a window the question opens shows; once the question is
    // answered it comes to the front again.
    QDialog question(&main);
    QWidget fromTheQuestion(&main, Qt::Window);
    int whileAsked = -1;
    const QWindow* ownerWhileAsked = nullptr;
    QTimer::singleShot(0, &question, [&] {
        const int atQuestion = raises.count;
        fromTheQuestion.show();
        for (int i = 0; i < 30; ++i) QTest::qWait(10);
        whileAsked = raises.count - atQuestion;
        ownerWhileAsked = shown[0]->windowHandle()->transientParent();
        question.reject();
    });
    const int beforeQuestion = raises.count;
    question.exec();
    EXPECT_EQ(whileAsked, 0);
    EXPECT_EQ(ownerWhileAsked, main.windowHandle());
    EXPECT_EQ(shown[0]->windowHandle()->transientParent(), main.windowHandle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return raises.count > beforeQuestion; }, 5000));
    // A window the pilot clicks comes in front of it: the window manager's own order.
    shown[0]->close();
    QApplication::processEvents();
    EXPECT_TRUE(noticeBoxes().isEmpty());
    QWidget later(&main, Qt::Window);
    later.show();
    QApplication::processEvents();
}

TEST(QtUiServicesTest, TheChoiceIsTitledInThePilotsLanguage) {
    const TextTable saved = currentTexts();
    const QString savedLanguage = currentLanguage();
    for (const char* language : {"ENG", "FRA", "GER"}) {
        loadLanguage(QString::fromLatin1(language));
        DlgAuswahl dialog(nullptr, QStringLiteral("Which?"), {QStringLiteral("a"), QStringLiteral("b")}, 1);
        EXPECT_EQ(dialog.windowTitle(), pdbTxt(10055));
    }
    EXPECT_EQ(pdbTxt(10055), "Auswahl");
    loadLanguage("ENG");
    EXPECT_EQ(pdbTxt(10055), "Selection");
    setCurrentTexts(saved, savedLanguage);
}

TEST(QtUiServicesTest, BoxesAnswerTheButtonPressed) {
    QtUiServices services;
    answerBox(QMessageBox::No, false);
    EXPECT_EQ(services.messageBox(QStringLiteral("Sure?"), QStringLiteral("c"),
                                  mb::kYesNo | mb::kIconQuestion),
              mb::kIdNo);

    bool ticked = false;
    answerBox(QMessageBox::Yes, true);
    EXPECT_EQ(services.messageBoxWithTick(QStringLiteral("Again?"), QStringLiteral("c"), mb::kYesNo,
                                          mb::kIdYes, &ticked),
              mb::kIdYes);
    EXPECT_TRUE(ticked);

    // The three-button question: Cancel is a button of its own.
    answerBox(QMessageBox::Cancel, false);
    EXPECT_EQ(services.messageBox(QStringLiteral("Save?"), QStringLiteral("c"), mb::kYesNoCancel), mb::kIdCancel);
    answerBox(QMessageBox::No, false);
    EXPECT_EQ(services.messageBox(QStringLiteral("Save?"), QStringLiteral("c"), mb::kYesNoCancel), mb::kIdNo);
}

// The question at the end of the program: its buttons read what they do, and each answers
// the code of its place (Yes, No, Cancel).
TEST(QtUiServicesTest, TheThreeButtonQuestionSaysWhatItsButtonsDo) {
    QtUiServices services;
    const QStringList buttons{QStringLiteral("Speichern und beenden"),
                              QStringLiteral("Beenden ohne zu speichern"), QStringLiteral("Abbrechen")};
    QTemporaryDir dir;
    for (const auto& [button, code] : {std::pair{QMessageBox::Yes, mb::kIdYes},
                                       std::pair{QMessageBox::No, mb::kIdNo},
                                       std::pair{QMessageBox::Cancel, mb::kIdCancel}}) {
        QStringList shown;
        QTimer::singleShot(0, [&, button = button] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                    shown << box->button(b)->text();
                if (button == QMessageBox::Yes) test::grabToPng(box, dir.path(), QStringLiteral("quit-question"));
                box->button(button)->click();
            }
        });
        EXPECT_EQ(services.messageBoxWithButtons(
                      QStringLiteral("Flugbuch oder Orte haben ungespeicherte Änderungen. Speichern und "
                                     "das Programm beenden?"),
                      QStringLiteral("Programm beenden"), mb::kYesNoCancel | mb::kIconQuestion, buttons),
                  code);
        EXPECT_EQ(shown, buttons);
    }
}

template <class D>
D* visible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(QtUiServicesTest, ProgressAndFixedFontWindowsBelongToTheWindowAtWork) {
    // The places window, a window of its own beside the main window, is at work: what it
    // shows must not raise the main window over it.
    QWidget main;
    main.show();
    QtUiServices services;
    services.setOwner(&main);
    QWidget places(nullptr, Qt::Window);
    places.show();
    places.activateWindow();
    QApplication::setActiveWindow(&places);
    ASSERT_EQ(QApplication::activeWindow(), &places);

    {
        std::unique_ptr<Progress> progress = services.startProgress({QStringLiteral("Load"), {QStringLiteral("x")}, 3});
        DlgProcess* d = visible<DlgProcess>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->parentWidget(), &places);
        // A progress window in front owns no further one of its own accord.
        QApplication::setActiveWindow(d);
        std::unique_ptr<Progress> next = services.startProgress({QStringLiteral("Next"), {QStringLiteral("y")}, 3});
        DlgProcess* second = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<DlgProcess*>(w); p && p != d && p->isVisible()) second = p;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->parentWidget(), &places);
        EXPECT_FALSE(d->dockedDialog());
    }
    QApplication::setActiveWindow(&places);
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&owner] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible() && box->windowTitle() == QLatin1String("Info")) {
                owner = box->parentWidget();
                box->reject();
            }
    });
    services.fixedFontBox(QStringLiteral("Info"), QStringLiteral("text"));
    EXPECT_EQ(owner, &places);
}


TEST(QtUiServicesTest, ChoicesValuesAndProgressUseTheProgramsDialogs) {
    QtUiServices services;
    QTimer::singleShot(0, [] {
        auto* d = visible<DlgAuswahl>();
        ASSERT_NE(d, nullptr);
        d->group()->button(2)->click();
        d->okButton()->click();
    });
    EXPECT_EQ(services.choose(QStringLiteral("Format"), {QStringLiteral("a"), QStringLiteral("b")}, 1), 2);

    QTimer::singleShot(0, [] {
        auto* d = visible<DlgOneValue>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->entry()->text(), QStringLiteral("alt"));
        d->entry()->setText(QStringLiteral("neu"));
        d->pshOk();
    });
    EXPECT_EQ(services.askText(QStringLiteral("c"), QStringLiteral("Name:"), QStringLiteral("alt")),
              std::optional<QString>(QStringLiteral("neu")));
    QTimer::singleShot(0, [] { visible<DlgOneValue>()->pshCancel(); });
    EXPECT_FALSE(services.askText(QStringLiteral("c"), QStringLiteral("Name:"), QString()).has_value());

    {
        std::unique_ptr<Progress> p = services.startProgress({QStringLiteral("Import"), {QStringLiteral("x")}, 10});
        DlgProcess* d = visible<DlgProcess>();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->percent());
        p->update(QStringLiteral("Flug 1"));
        EXPECT_EQ(d->percentText(), QStringLiteral(" 10 %\nFlug 1"));
        p->advance(4);
        EXPECT_EQ(d->barPosition(), 50);
        p->end();
        EXPECT_FALSE(d->isVisible());
    }
    std::unique_ptr<Progress> unknown = services.startProgress({QStringLiteral("Start"), {}, 0});
    DlgProcess* d = visible<DlgProcess>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->percent());
    EXPECT_TRUE(d->progressBar()->isVisible());
}

struct FixedClock : ProgressClock {
    double seconds() const override { return now; }
    double now = 500.0;
};

TEST(QtUiServicesTest, TheProgressOffersCancelShowsTimesStartsOverAndDocksUnderItsOwner) {
    loadLanguage(QStringLiteral("GER"));
    FixedClock clock;
    setProgressClock(&clock);
    QtUiServices services;
    std::unique_ptr<Progress> outer = services.startProgress({QStringLiteral("Import"), {QStringLiteral("x")}, 10});
    DlgProcess* d = visible<DlgProcess>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cancelButton()->isVisible());
    EXPECT_FALSE(outer->enableCancel(true));
    EXPECT_TRUE(d->cancelButton()->isVisible());

    // Ten seconds for the first of ten steps: nine steps, ninety seconds, to go.
    outer->showTimes(true);
    clock.now += 10;
    outer->update(QString());
    EXPECT_TRUE(d->percentText().startsWith(QStringLiteral(" 10 %, 00:00:10, 00:01:30 ")))
        << d->percentText().toStdString();
    outer->reset(4);
    EXPECT_EQ(d->count(), 4);
    EXPECT_EQ(d->step(), 0);
    outer->advance(2);
    EXPECT_EQ(d->barPosition(), 50);

    // The nested job's progress sits in the outer window and takes its cancel button
    // while it runs.
    const int outerHeight = d->height();
    {
        ProgressSpec spec{QStringLiteral("Optimierung"), {QStringLiteral("Flug 1")}, 5};
        spec.owner = outer.get();
        std::unique_ptr<Progress> inner = services.startProgress(spec);
        DlgProcess* docked = d->dockedDialog();
        ASSERT_NE(docked, nullptr);
        EXPECT_EQ(docked->ownerDlgProcess(), d);
        EXPECT_FALSE(docked->isWindow());
        EXPECT_GT(d->height(), outerHeight - d->cancelButton()->height());
        EXPECT_FALSE(d->cancelButton()->isVisible());
        inner->update(QStringLiteral("Schritt"));
        inner->end();
    }
    EXPECT_TRUE(d->cancelButton()->isVisible());
    EXPECT_EQ(d->height(), outerHeight);

    EXPECT_FALSE(outer->cancelled());
    d->cancelButton()->click();
    EXPECT_TRUE(outer->cancelled());
    outer->end();
    setProgressClock(nullptr);
}

// A question takes no key in its first moments on the screen, nor the repeats of a key held
// down since before it came; a key pressed once it has been seen answers it.
TEST(QtUiServicesTest, AQuestionTakesNoKeyInItsFirstMoments) {
    QtUiServices services;
    bool stayed = false;
    QTimer::singleShot(0, [&stayed] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        ASSERT_TRUE(box);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::qWait(50);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::qWait(200);
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QCoreApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &held);
        QCoreApplication::processEvents();
        stayed = box->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(services.messageBox(QStringLiteral("Delete the flight?"), QStringLiteral("c"), mb::kYesNo | mb::kIconQuestion),
              mb::kIdYes);
    EXPECT_TRUE(stayed) << "a key pressed before the question could be seen answered it";
}

}  // namespace
}  // namespace vs
