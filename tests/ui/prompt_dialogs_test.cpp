#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/message_boxes.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "test_support.h"
#include "ui/choice_dialog.h"
#include "ui/one_value_dialog.h"
#include "ui/persistent_box.h"
#include "ui/ui_settings.h"

namespace vs {
namespace {

// Runs the action on the modal dialog of that type once its loop runs.
template <class D>
void whenShown(std::function<void(D*)> action) {
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                action(d);
                return;
            }
        }
    });
}

const QStringList kOptions{QStringLiteral("Wegpunkte"), QStringLiteral("Luftraum"),
                           QStringLiteral("Beides")};

TEST(ChoiceDialogTest, OkAnswersTheChosenOptionAnythingElseZero) {
    whenShown<DlgAuswahl>([](DlgAuswahl* d) { d->okButton()->click(); });
    EXPECT_EQ(auswahl(nullptr, QStringLiteral("Was?"), kOptions, 3), 3);

    whenShown<DlgAuswahl>([](DlgAuswahl* d) {
        d->group()->button(2)->click();
        d->okButton()->click();
    });
    EXPECT_EQ(auswahl(nullptr, QStringLiteral("Was?"), kOptions, 3), 2);

    whenShown<DlgAuswahl>([](DlgAuswahl* d) {
        d->group()->button(2)->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(auswahl(nullptr, QStringLiteral("Was?"), kOptions, 1), 0);

    whenShown<DlgAuswahl>([](DlgAuswahl* d) {
        d->group()->button(2)->click();
        d->close();
    });
    EXPECT_EQ(auswahl(nullptr, QStringLiteral("Was?"), kOptions, 1), 0);

    whenShown<DlgAuswahl>([](DlgAuswahl* d) { d->okButton()->click(); });
    EXPECT_EQ(auswahl(nullptr, QStringLiteral("Was?"), kOptions, 7), 0);
}

TEST(ChoiceDialogTest, SizesItselfToItsTexts) {
    DlgAuswahl three(nullptr, QStringLiteral("Titel"), kOptions, 1);
    DlgAuswahl four(nullptr, QStringLiteral("Titel"), kOptions + QStringList{QStringLiteral("x")}, 1);
    DlgAuswahl wide(nullptr, QStringLiteral("Titel"),
                    {QStringLiteral("Eine sehr lange Wahl, die das Fenster breiter macht"),
                     QStringLiteral("b")},
                    1);
    const QList<QRadioButton*> radios = three.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    const int pitch = radios[1]->y() - radios[0]->y();
    EXPECT_GE(pitch, 16);
    EXPECT_EQ(four.height() - three.height(), pitch);
    EXPECT_GT(wide.width(), three.width());
    // Option 1 on top, the title above it, OK centred below.
    const QLabel* title = three.findChild<QLabel*>();
    EXPECT_LT(title->y(), radios[0]->y());
    EXPECT_LT(radios[2]->geometry().bottom(), three.okButton()->y());
    EXPECT_NEAR(three.okButton()->geometry().center().x(), three.width() / 2, 1);
    for (const QRadioButton* r : wide.findChildren<QRadioButton*>())
        EXPECT_GE(r->width(), r->sizeHint().width());

    DlgAuswahl single(nullptr, QStringLiteral("Nur eins"), {QStringLiteral("a")}, 1);
    EXPECT_EQ(single.findChildren<QRadioButton*>().size(), 1);
}

// An option longer than the screen is wide (a flight named by a long text the pilot typed)
// leaves the window on the screen: the option is shortened in its middle, whole in its tip.
TEST(ChoiceDialogTest, AnOptionLongerThanTheScreenKeepsTheWindowOnIt) {
    const QString flight = QStringLiteral("Der aktuelle Flug: ") + QStringLiteral("Thermik über dem Grat, ").repeated(60) + "Ende";
    DlgAuswahl d(nullptr, QStringLiteral("Welche Flüge?"), {flight, QStringLiteral("Alle Flüge")}, 1);
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_LE(d.width(), room);
    const auto* first = qobject_cast<QRadioButton*>(d.group()->button(1));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->text().startsWith("Der aktuelle Flug: ")) << first->text().toStdString();
    EXPECT_TRUE(first->text().endsWith("Ende"));
    EXPECT_EQ(first->toolTip(), flight);
    EXPECT_LE(first->sizeHint().width(), first->width());
    EXPECT_EQ(qobject_cast<QRadioButton*>(d.group()->button(2))->text(), "Alle Flüge");
}

TEST(OneValueDialogTest, CancelAndCloseAnswerEmpty) {
    whenShown<DlgOneValue>([](DlgOneValue* d) {
        d->entry()->setText(QStringLiteral("typed"));
        d->cancelButton()->click();
    });
    EXPECT_TRUE(getOneValue(nullptr, QStringLiteral("Name:"), QStringLiteral("alt")).isEmpty());

    whenShown<DlgOneValue>([](DlgOneValue* d) { d->close(); });
    EXPECT_TRUE(getOneValue(nullptr, QStringLiteral("Name:"), QStringLiteral("alt")).isEmpty());

    whenShown<DlgOneValue>([](DlgOneValue* d) {
        d->entry()->setText(QStringLiteral("Route 1"));
        QTest::keyClick(d->entry(), Qt::Key_Return);
    });
    EXPECT_EQ(getOneValue(nullptr, QStringLiteral("Name:"), QStringLiteral("alt")),
              QStringLiteral("Route 1"));
}

TEST(OneValueDialogTest, MandatoryValueHasNoCancelAndNeedsAText) {
    loadLanguage(QStringLiteral("GER"));
    whenShown<DlgOneValue>([](DlgOneValue* d) {
        EXPECT_FALSE(d->cancelButton()->isVisible());
        EXPECT_EQ(d->label()->text(), QStringLiteral("Gerät: ") + pdbTxt(20004));
        d->pshCancel();
        d->pshOk();
        EXPECT_TRUE(d->isVisible());
        d->entry()->setText(QStringLiteral("XC Tracer"));
        d->pshOk();
    });
    EXPECT_EQ(getOneValue(nullptr, QStringLiteral("Gerät:"), QString(), QString(), true),
              QStringLiteral("XC Tracer"));

    DlgOneValue plain;
    plain.setLabel(QString());
    whenShown<DlgOneValue>([](DlgOneValue* d) {
        EXPECT_EQ(d->label()->text(), pdbTxt(20004));
        EXPECT_EQ(d->windowTitle(), pdbTxt(20003));
        d->pshOk();
    });
    EXPECT_TRUE(getOneValue(nullptr, QString()).isEmpty());
}

TEST(OneValueDialogTest, PasswordModeHidesTheTextAndNotTheInitialValue) {
    whenShown<DlgOneValue>([](DlgOneValue* d) {
        EXPECT_FALSE(d->entry()->isVisible());
        EXPECT_TRUE(d->passwordEntry()->isVisible());
        EXPECT_TRUE(d->passwordEntry()->text().isEmpty());
        EXPECT_EQ(d->passwordEntry()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(d->passwordEntry(), QStringLiteral("geheim"));
        d->pshOk();
    });
    EXPECT_EQ(getOneValue(nullptr, QStringLiteral("Passwort:"), QStringLiteral("alt"), QString(),
                          false, QString(), true),
              QStringLiteral("geheim"));
}

class PersistentBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("GER"));
        setRegistryFile(program.file(QStringLiteral("registry.ini")));
        setUiSettings(&settings);
    }
    void TearDown() override {
        setUiSettings(nullptr);
        setRegistryFile(QString());
    }
    bool ask(bool reset = false, int type = 36) {
        return persistentBox(QStringLiteral("Orte importieren?"), QStringLiteral("Orte"),
                             QStringLiteral("ImportPlaces"), type, reset);
    }
    QVariantList pair(int answer) const {
        return {QVariant(QVariantList{QStringLiteral("vsr__IMPORTPLACES"), answer})};
    }
    test::TempProgramFolder program;
    test::ScriptedUi ui;
    MemoryUiSettings settings;
};

TEST_F(PersistentBoxTest, RemembersTheAnswerAndAnswersItOnceSwitchedOff) {
    ui.answers = {mb::kIdNo};
    ui.ticks = {true};
    EXPECT_FALSE(ask());
    EXPECT_EQ(settings.answers, pair(7));
    EXPECT_EQ(settings.writes, 1);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].withTick);

    EXPECT_FALSE(ask());  // switched off: nothing shown, the last answer
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(settings.writes, 1);
}

TEST_F(PersistentBoxTest, ASwitchedOffBoxWithoutAnswerSaysYes) {
    setRegistryString(HKEY_CURRENT_USER, kDontShowAgainKey + QStringLiteral("\\vsr__IMPORTPLACES"),
                      QStringLiteral("NO"), true);
    EXPECT_TRUE(ask());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(PersistentBoxTest, AnOkBoxIsFalseAndRememberedAsOne) {
    ui.answers = {mb::kIdOk};
    EXPECT_FALSE(ask(false, 0));
    EXPECT_EQ(settings.answers, pair(1));
    ui.answers = {mb::kIdOk};
    EXPECT_FALSE(ask(false, 48));  // shown as an OK box
    EXPECT_EQ(ui.boxes.last().style & 0xFF, 0);
    EXPECT_EQ(settings.writes, 1);  // the same answer again: no write
}

TEST_F(PersistentBoxTest, ResetShowsTheBoxAgainAndKeepsItsNewAnswer) {
    settings.answers = pair(6);
    setRegistryString(HKEY_CURRENT_USER, kDontShowAgainKey + QStringLiteral("\\vsr__IMPORTPLACES"),
                      QStringLiteral("NO"), true);
    ui.answers = {mb::kIdNo};
    ui.ticks = {true};
    EXPECT_FALSE(ask(true));
    EXPECT_EQ(ui.boxes.size(), 1);
    // Ticked away with No right after the reset: later calls answer No.
    EXPECT_EQ(settings.answers, pair(7));
    EXPECT_FALSE(ask());
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST_F(PersistentBoxTest, WithoutANameAPlainBox) {
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(persistentBox(QStringLiteral("t"), QStringLiteral("c"), QString(), 36));
    EXPECT_FALSE(ui.boxes[0].withTick);
    EXPECT_TRUE(settings.answers.isEmpty());
}

TEST(FixedFontDialogTest, TextFillsTheWindowAboveOkAtTheBottomRight) {
    DlgFixedFont d;
    d.setText(QStringLiteral("Zeile 1\nZeile 2"));
    d.show();
    d.resize(700, 400);
    QCoreApplication::processEvents();
    const QRect text = d.textControl()->geometry();
    const QRect ok = d.okButton()->geometry();
    EXPECT_EQ(text.topLeft(), QPoint(0, 0));
    EXPECT_EQ(text.width(), 700);
    EXPECT_LE(text.bottom(), ok.top());
    EXPECT_EQ(ok.right(), 700 - 4 - 1);
    EXPECT_EQ(ok.bottom(), 400 - 2 - 1);
    EXPECT_TRUE(d.textControl()->isReadOnly());
    EXPECT_EQ(d.textControl()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(d.text(), QStringLiteral("Zeile 1\nZeile 2"));
}

}  // namespace
}  // namespace vs
