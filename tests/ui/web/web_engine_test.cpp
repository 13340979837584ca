// The embedded web engine and the program's map page, offscreen and without network.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include <QMessageBox>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "ui/qt_ui_services.h"
#include "../ui_test_helpers.h"
#include "real_desktop.h"
#include "x_desktop.h"
#include "ui/browser_control.h"
#include "ui/html_dialog.h"
#include "ui/web/web_engine.h"
#include "web_test_helpers.h"

namespace vs {
namespace {

class AutoNavOwner : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoNav READ autoNav)
public:
    bool autoNav() const { return true; }
};

TEST(WebEngine, ProgramInstallsTheEngineThatStartsOnlyWithAPage) {
    AutoNavOwner owner;
    Msizul browser(&owner);
    auto* engine = dynamic_cast<WebEngine*>(browser.engine());
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->viewCreated());
    browser.setMyVal(QString());  // about:blank needs no engine
    EXPECT_FALSE(engine->viewCreated());
}

TEST(WebEngine, ReadsAndWritesElementAttributesSynchronously) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><table border=1><tr><td>x</td></tr></table>"
            "<input type=hidden id=result value='((1, 2), (3, 4))'><div id=box title='t'></div></body></html>");
    f.close();
    AutoNavOwner owner;
    owner.resize(400, 300);
    Msizul browser(&owner);
    browser.resize(400, 300);
    owner.show();
    browser.setMyVal(page);
    auto* engine = dynamic_cast<WebEngine*>(browser.engine());
    ASSERT_TRUE(waitLoaded(*engine));
    EXPECT_EQ(browser.getNodeValue(QStringLiteral("result"), QStringLiteral("value")),
              QStringLiteral("((1, 2), (3, 4))"));
    EXPECT_EQ(browser.setNodeValue(QStringLiteral("box"), QStringLiteral("title"), QStringLiteral("a'\"b")),
              QString());
    EXPECT_EQ(browser.getNodeValue(QStringLiteral("box"), QStringLiteral("title")), QStringLiteral("a'\"b"));
    // No such element: nothing from the page, and the clipboard stands in only for its two ids.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\nc\nd"));
    EXPECT_FALSE(engine->attribute(QStringLiteral("nothing"), QStringLiteral("value")).has_value());
    EXPECT_EQ(browser.getNodeValue(QStringLiteral("nothing"), QStringLiteral("value")), QString());
    // A script that answers too late does not hold the program: the wait ends, and the late
    // answer finds nobody waiting.
    EXPECT_FALSE(engine->evaluate(QStringLiteral("(function(){var t=Date.now();while(Date.now()-t<1500){}return 'late';})()"), 300)
                     .has_value());
    QTest::qWait(1600);
    EXPECT_EQ(engine->evaluate(QStringLiteral("'now'")).value_or(QString()), QStringLiteral("now"));
}

TEST(WebEngine, HtmlWindowShowsItsPageInTheEngine) {
    DlgHtml dialog(nullptr, QString(), QStringLiteral("<table border=1><tr><td id=cell title=seen>x</td></tr></table>"));
    dialog.showDialog();
    auto* engine = dynamic_cast<WebEngine*>(dialog.browser()->engine());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitLoaded(*engine));
    EXPECT_EQ(dialog.browser()->getNodeValue(QStringLiteral("cell"), QStringLiteral("title")), QStringLiteral("seen"));
}

// The HTML window's page printed to a PDF file keeps its text and lines, as the engine lays
// them out: not one page-sized picture per page.
TEST(WebEngine, APagePrintedToAPdfFileKeepsItsText) {
    DlgHtml dialog(nullptr, QString(),
                   QStringLiteral("<h1>Flugbuch</h1><table border=1><tr><td>14.07.2023</td><td>Brauneck</td>"
                                  "<td>1:23</td></tr><tr><td>15.07.2023</td><td>Tegelberg</td><td>0:45</td></tr></table>"));
    dialog.showDialog();
    auto* engine = dynamic_cast<WebEngine*>(dialog.browser()->engine());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitLoaded(*engine));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    ASSERT_TRUE(engine->print(&printer));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Font"));
    EXPECT_FALSE(QString::fromLatin1(bytes).contains(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))));
    EXPECT_LT(bytes.size(), 200 * 1024);
}

// A PDF file that cannot be written is reported as failed, by its name, in the program's own
// box; a file of that name that was there stays as it was.
TEST(WebEngine, APdfFileThatCannotBeWrittenIsReportedByName) {
    const TextTable savedTexts = currentTexts();
    const QString savedLanguage = currentLanguage();
    ASSERT_TRUE(loadLanguage(QStringLiteral("ENG")));
    QtUiServices real;
    setUiServices(&real);
    DlgHtml dialog(nullptr, QString(), QStringLiteral("<h1>Flugbuch</h1><p>14.07.2023 Brauneck 1:23</p>"));
    dialog.showDialog();
    auto* engine = dynamic_cast<WebEngine*>(dialog.browser()->engine());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitLoaded(*engine));
    QTemporaryDir dir;
    // A folder that is not there, and a name a folder already has.
    QDir(dir.path()).mkdir(QStringLiteral("taken.pdf"));
    for (const QString& file : {dir.filePath(QStringLiteral("missing/print.pdf")), dir.filePath(QStringLiteral("taken.pdf"))}) {
        SCOPED_TRACE(file.toStdString());
        QString shown;
        test::whenShown<QMessageBox>([&shown, &dir](QMessageBox& box) {
            shown = box.text();
            test::grabToPng(&box, dir.path(), QStringLiteral("print_pdf_failed"));
            box.button(QMessageBox::Ok) ? box.button(QMessageBox::Ok)->click() : box.accept();
        });
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        EXPECT_FALSE(engine->print(&printer));
        EXPECT_EQ(shown, pdbTxt1(99081, QDir::toNativeSeparators(file)));
        EXPECT_TRUE(shown.contains(file)) << shown.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.pdf"))).isDir());
    setUiServices(nullptr);
    setCurrentTexts(savedTexts, savedLanguage);
}

// The pilot's clicks into the print preview (landscape, portrait, one page or two) while the
// engine prints its pages wait until the pages are there: a click that asked for the pages
// again meanwhile had the preview print within its own printing, over and over, until the
// program's stack ran out. And a close of the window meanwhile closes it once the preview is
// done: closed at once, it took the preview and the print with it.
TEST(WebEngine, ClicksIntoThePrintPreviewAndTheWindowsCloseWaitForItsPages) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    QString html = QStringLiteral("<h1>Flugbuch</h1><table border=1>");
    for (int n = 0; n < 100; ++n)
        html += QStringLiteral("<tr><td>%1.07.2023</td><td>Brauneck</td><td>1:23</td></tr>").arg(1 + n % 28);
    // As the program shows it: over its owner, closed and deleted by its close box.
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    ASSERT_TRUE(showHtml(&owner, html + QStringLiteral("</table>")));
    QPointer<DlgHtml> dialog = owner.findChild<DlgHtml*>();
    ASSERT_TRUE(dialog);
    auto* engine = dynamic_cast<WebEngine*>(dialog->browser()->engine());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitLoaded(*engine));
    int clicks = 0;
    bool previewShown = false;
    bool closeAsked = false;
    QTimer pilot;
    pilot.setInterval(40);
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        QPrintPreviewDialog* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(w)) preview = p;
        if (!preview) return;
        // A close while the first pages are still being printed (the window manager's close
        // box reaches the window until the preview is shown over it).
        if (!closeAsked && dialog) {
            dialog->close();
            closeAsked = true;
        }
        if (!preview->isVisible()) return;
        previewShown = true;
        if (clicks >= 10) {
            preview->reject();
            pilot.stop();
            return;
        }
        // The tool bar's page settings, one after the other, as fast as a pilot clicks.
        QList<QToolButton*> settings;
        for (QToolButton* b : preview->findChildren<QToolButton*>())
            if (b->isVisible() && b->isEnabled() && b->defaultAction() && b->defaultAction()->isCheckable()) settings << b;
        if (settings.isEmpty()) return;
        QToolButton* button = settings.at(clicks % settings.size());
        test::clickAt(button->mapToGlobal(button->rect().center()));
        ++clicks;
    });
    pilot.start();
    QTimer::singleShot(0, dialog, [dialog] { dialog->pshPrint(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewShown && !pilot.isActive(); }, 120000)) << clicks << " clicks";
    EXPECT_GE(clicks, 10);
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 20000)) << "the window did not close after the preview";
}

// A print the engine has not made within its time is reported, and nothing is printed or
// written: the preview stays without pages (and can be closed), a PDF file is not there. The
// engine's late answer finds nobody waiting, and the next print is made.
TEST(WebEngine, APrintNotMadeInTimeIsReportedAndTheNextIsMade) {
    const TextTable savedTexts = currentTexts();
    const QString savedLanguage = currentLanguage();
    ASSERT_TRUE(loadLanguage(QStringLiteral("ENG")));
    QtUiServices real;
    setUiServices(&real);
    DlgHtml dialog(nullptr, QString(), QStringLiteral("<h1>Flugbuch</h1><p>14.07.2023 Brauneck 1:23</p>"));
    dialog.showDialog();
    auto* engine = dynamic_cast<WebEngine*>(dialog.browser()->engine());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitLoaded(*engine));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    QString shown;
    const auto answerBox = [&shown] {
        shown.clear();
        test::whenShown<QMessageBox>([&shown](QMessageBox& box) {
            shown = box.text();
            box.button(QMessageBox::Ok) ? box.button(QMessageBox::Ok)->click() : box.accept();
        });
    };

    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    int timeoutMs = 1;
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [engine, &timeoutMs](QPrinter* p) { engine->print(p, timeoutMs); });
    answerBox();
    preview.updatePreview();
    EXPECT_EQ(shown, pdbTxt1(99083, QStringLiteral("0")));
    EXPECT_EQ(preview.pageCount(), 0);

    QPrinter toFile(QPrinter::HighResolution);
    toFile.setOutputFormat(QPrinter::PdfFormat);
    toFile.setOutputFileName(file);
    answerBox();
    EXPECT_FALSE(engine->print(&toFile, 1));
    EXPECT_EQ(shown, pdbTxt2(99082, QDir::toNativeSeparators(file), QStringLiteral("0")));
    EXPECT_FALSE(QFileInfo::exists(file));

    QTest::qWait(1500);  // the late answers
    timeoutMs = WebEngine::kPrintTimeoutMs;
    shown.clear();
    preview.updatePreview();
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_TRUE(engine->print(&toFile));
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    setUiServices(nullptr);
    setCurrentTexts(savedTexts, savedLanguage);
}

// A long page (a logbook of 300 flights) in the print preview, as a pilot opens it on a
// desktop: the preview shows its pages, a click on Landscape lays them out anew, and Escape
// closes the preview, the window staying. The engine's own print answered such a page late
// or never (its pages took the better part of a minute here, and no answer on a busier
// desktop), holding the program and the pilot's Escape all the while; a pilot gives each
// step half a minute.
TEST(WebEngine, TheLongPagesPrintPreviewShowsItsPagesAndEscapeClosesIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    QString html = QStringLiteral("<h1>Flugbuch</h1><table border=1>");
    for (int n = 0; n < 300; ++n)
        html += QStringLiteral("<tr><td>%1</td><td>%2.07.2023</td><td>Brauneck</td><td>1:23</td></tr>").arg(n + 1).arg(1 + n % 28);
    QWidget owner;
    owner.resize(1000, 700);
    owner.show();
    ASSERT_TRUE(showHtml(&owner, html + QStringLiteral("</table>")));
    QPointer<DlgHtml> dialog = owner.findChild<DlgHtml*>();
    ASSERT_TRUE(dialog);
    auto* engine = dynamic_cast<WebEngine*>(dialog->browser()->engine());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(waitLoaded(*engine));
    int portraitPages = 0;
    int landscapePages = -1;
    bool landscapeClicked = false;
    bool escaped = false;
    bool closed = false;
    QTemporaryDir shots;
    constexpr int kStepMs = 30000;
    QElapsedTimer step;  // since the preview was asked for, then since the click on Landscape
    step.start();
    QTimer pilot;
    pilot.setInterval(100);
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        // It ticks also while the program waits for the pages. The run is a process of its
        // own (VS_ON_REAL_DESKTOP): a print that does not end is ended with the program's
        // loops, so that the test tells rather than hangs.
        if (step.elapsed() > kStepMs) {
            ADD_FAILURE() << (landscapeClicked ? "the landscape pages and Escape" : "the preview's pages")
                          << " took more than " << kStepMs / 1000 << " s (" << portraitPages << " pages)";
            pilot.stop();
            QCoreApplication::exit(1);
            return;
        }
        QPrintPreviewDialog* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) preview = p;
        auto* pages = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!pages || pages->pageCount() < 2) return;
        if (!landscapeClicked) {
            portraitPages = pages->pageCount();
            test::grabToPng(preview, shots.path(), QStringLiteral("print-preview-logbook"));
            QObject::connect(preview, &QDialog::finished, [&landscapePages, &closed, &pilot, pages] {
                landscapePages = pages->orientation() == QPageLayout::Landscape ? pages->pageCount() : 0;
                closed = true;
                pilot.stop();
            });
            for (QToolButton* b : preview->findChildren<QToolButton*>())
                if (b->defaultAction() &&
                    b->defaultAction()->text() == QCoreApplication::translate("QPrintPreviewDialog", "Landscape"))
                    landscapeClicked = test::clickAt(b->mapToGlobal(b->rect().center()));
            step.restart();
            if (!landscapeClicked) {
                ADD_FAILURE() << "no click on Landscape in the preview";
                preview->reject();
            }
            return;
        }
        // At once, while the landscape pages may still be made: the key waits for them.
        if (!escaped && pages->orientation() == QPageLayout::Landscape) escaped = test::pressEscape();
    });
    pilot.start();
    QTimer::singleShot(0, dialog, [dialog] { dialog->pshPrint(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pilot.isActive(); }, 3 * kStepMs));
    pilot.stop();
    EXPECT_GT(portraitPages, 1);
    EXPECT_GT(landscapePages, portraitPages);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(dialog) << "Escape in the preview closed the window too";
    if (dialog) dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 20000));
}

TEST(WebEngine, AWebPageThatCannotBeLoadedIsReported) {
    AutoNavOwner owner;
    Msizul browser(&owner);
    auto* engine = dynamic_cast<WebEngine*>(browser.engine());
    ASSERT_NE(engine, nullptr);
    QList<QUrl> failed;
    QObject::connect(&browser, &Msizul::loadFailed, [&failed](const QUrl& url) { failed << url; });
    // Nothing listens on the discard port here: the connection is refused at once.
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:9/planner"));
    engine->navigate(unreachable);
    EXPECT_TRUE(QTest::qWaitFor([&failed] { return !failed.isEmpty(); }, 20000));
    EXPECT_EQ(failed.value(0), unreachable);
}

}  // namespace
}  // namespace vs

#include "web_engine_test.moc"
