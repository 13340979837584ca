/*
 * Follows HTML from a text, file or address to what the browser engine is told to show, and checks
 * the page dialog's zoom, buttons and results and the markup of the table builder. Apart from the
 * test of the default engine, the HtmlTest cases use a FakeEngine, which SetUp installs through a
 * factory; it records calls, and the test sets its busy and offline state. engine() gives the
 * engine created last, so a test must build its dialog or control first and ask while that one
 * still lives. Modal pages are operated from a zero timer queued before the blocking call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "foundation/texts.h"
#include "ui/browser_control.h"
#include "ui/html_dialog.h"
#include "ui/html_table_builder.h"
#include "ui_test_helpers.h"

namespace vs {
namespace {

// Stands in for a browser and keeps what it was told in public members. The widget is created as a
// child of the given parent, so Qt's parent ownership deletes it and the engine has no destructor
// for it.
struct FakeEngine : BrowserEngine {
    explicit FakeEngine(QWidget* parent) : view(new QWidget(parent)) { last = this; }
    QWidget* widget() override { return view; }
    void navigate(const QUrl& url) override { urls.append(url); }
    // The last address handed to navigate(), about:blank included; an empty QUrl before the first.
    QUrl currentUrl() const override { return urls.isEmpty() ? QUrl() : urls.last(); }
    bool busy() const override { return isBusy; }
    void stop() override { ++stops; }
    bool offline() const override { return isOffline; }
    void setZoom(int percent) override { zooms.append(percent); }
    void printPreview() override { ++previews; }
    // No value means that the page has no such attribute, which differs from an empty one;
    // getNodeValue turns to the clipboard in that case. The key joins both names, as in "a:value".
    std::optional<QString> attribute(const QString& id, const QString& name) override {
        if (!attributes.contains(id + QLatin1Char(':') + name)) return std::nullopt;
        return attributes.value(id + QLatin1Char(':') + name);
    }
    std::optional<QString> setAttribute(const QString& id, const QString& name,
                                        const QString& value) override {
        attributes.insert(id + QLatin1Char(':') + name, value);
        return QStringLiteral("ok");
    }
    QWidget* view;
    QList<QUrl> urls;
    bool isBusy = false;
    bool isOffline = false;
    int stops = 0;
    int previews = 0;
    QList<int> zooms;
    QHash<QString, QString> attributes;
    // Overwritten by each new engine and not cleared when one is destroyed, so it may be followed
    // only during the life of the newest engine.
    static inline FakeEngine* last = nullptr;
};

// Loads the German texts and makes new controls use FakeEngine. Passing an empty function in
// TearDown brings the default engine back for whatever runs next in the process.
class HtmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("GER"));
        setBrowserEngineFactory([](QWidget* parent) { return std::make_unique<FakeEngine>(parent); });
    }
    void TearDown() override { setBrowserEngineFactory({}); }
    FakeEngine& engine() { return *FakeEngine::last; }
    QTemporaryDir dir;
};

// An owner that allows web addresses, or not.
class Owner : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoNav READ autoNav)
public:
    // The permission is looked up as the Qt property autoNav, so the class needs Q_OBJECT and the
    // moc include at the end. A plain QWidget has no such property and counts as not allowing web
    // addresses.
    bool autoNav() const { return allow; }
    bool allow = true;
};

TEST_F(HtmlTest, ProperHtmlWrapsFragmentsOnly) {
    EXPECT_EQ(DlgHtml::properHtml(QStringLiteral("<p>x</p>")),
              QStringLiteral("<HTML><BODY><p>x</p></BODY></HTML>"));
    const QString page = QStringLiteral("<html><body>x</body></html>");
    EXPECT_EQ(DlgHtml::properHtml(page), page);
    // Beginning with <html> does not suffice to be taken as a whole page. Here <body> starts at
    // offset 50 and the closing tags are absent, and the text is wrapped; in page above it starts
    // at 6 and both closing tags are there.
    const QString late = QStringLiteral("<html><head><title>Ein langer Titel</title></head><body>x");
    EXPECT_TRUE(DlgHtml::properHtml(late).startsWith(QStringLiteral("<HTML><BODY><html>")));
}

TEST_F(HtmlTest, EachTextHasItsTemporaryFileWhichGoesWhenReplaced) {
    QString first;
    QString second;
    {
        DlgHtml d(nullptr, QString(), QStringLiteral("<p>eins</p>"));
        // An empty title falls back to "Info".
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Info"));
        first = d.shownPath();
        ASSERT_TRUE(QFileInfo::exists(first));
        QFile f(first);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The three leading bytes are the UTF-8 byte order mark, which tells the browser the
        // encoding; the fragment has been wrapped as well.
        EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF<HTML><BODY><p>eins</p></BODY></HTML>"));
        EXPECT_EQ(engine().urls.last(), QUrl::fromLocalFile(first));
        EXPECT_TRUE(d.valid());

        // New text goes to a file with a new name and the old file is deleted at once, so a path
        // taken earlier from shownPath() no longer exists after this call.
        d.setText(QStringLiteral("<p>zwei</p>"));
        second = d.shownPath();
        EXPECT_NE(second, first);
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo::exists(second));
    }
    // The dialog's destructor removes the last file.
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(HtmlTest, FileModeShowsFilesWithQueryAndWebAddresses) {
    const QString file = dir.filePath(QStringLiteral("out.htm"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>x</p>");
    f.close();

    Owner owner;
    // The final true makes the third argument a path or address instead of HTML.
    // "out.htm?flight=3" must be split, as no file of that full name exists: the path goes to the
    // engine with flight=3 as its query.
    DlgHtml withQuery(&owner, QString(), file + QStringLiteral("?flight=3"), 0, 0, false, true);
    EXPECT_TRUE(withQuery.valid());
    EXPECT_EQ(engine().urls.last().toLocalFile(), file);
    EXPECT_EQ(engine().urls.last().query(), QStringLiteral("flight=3"));

    // A place on the page (the help's part of a language) is kept; a name holding "#" stays whole.
    DlgHtml withPlace(&owner, QString(), file + QStringLiteral("#fr"), 0, 0, false, true);
    EXPECT_TRUE(withPlace.valid());
    EXPECT_EQ(engine().urls.last().toLocalFile(), file);
    EXPECT_EQ(engine().urls.last().fragment(), QStringLiteral("fr"));
    const QString hashed = dir.filePath(QStringLiteral("a#b.htm"));
    ASSERT_TRUE(QFile::copy(file, hashed));
    DlgHtml hashedName(&owner, QString(), hashed, 0, 0, false, true);
    EXPECT_TRUE(hashedName.valid());
    // "a#b.htm" must arrive as one path, not as "a" with the place "b.htm".
    EXPECT_EQ(engine().urls.last().toLocalFile(), hashed);

    DlgHtml missing(&owner, QString(), dir.filePath(QStringLiteral("none.htm")), 0, 0, false, true);
    EXPECT_FALSE(missing.valid());
    // engine() is now the one belonging to missing, so the empty list shows that an absent file
    // sends its engine nowhere; the earlier addresses lie in the other dialogs' engines.
    EXPECT_TRUE(engine().urls.isEmpty());

    // The scheme is recognised in capitals too. The address passes because owner allows it and the
    // engine is online.
    DlgHtml web(&owner, QString(), QStringLiteral("HTTPS://example.org/x"), 0, 0, false, true);
    EXPECT_TRUE(web.valid());
    EXPECT_EQ(engine().urls.last(), QUrl(QStringLiteral("HTTPS://example.org/x")));
}

TEST_F(HtmlTest, ZoomIsClampedAndAppliedOnceShown) {
    DlgHtml d(nullptr, QString(), QStringLiteral("x"));
    // zoom() limits its value to 5 to 300 percent: 1000 becomes 300, and 0 becomes 5.
    d.zoom(1000);
    EXPECT_EQ(d.zoomPercent(), 300);
    d.pshZoomIn();
    EXPECT_EQ(d.zoomPercent(), 300);
    d.zoom(0);
    EXPECT_EQ(d.zoomPercent(), 5);
    d.zoom(25);
    // Stepping out stops earlier than zoom() does: at 25 the button changes nothing, though
    // zoom(0) reaches 5.
    d.pshZoomOut();
    EXPECT_EQ(d.zoomPercent(), 25);
    d.zoom(100);
    // Values set before the dialog is shown are only remembered; showDialog() then passes on the
    // current one, 200.
    EXPECT_TRUE(engine().zooms.isEmpty());
    d.zoom(200);
    d.showDialog();
    EXPECT_EQ(engine().zooms, QList<int>{200});
    // Repeating the current value sends nothing, so after the first 200 only the two halvings, 100
    // and 50, are added.
    d.zoom(200);
    d.pshZoomOut();
    d.pshZoomOut();
    EXPECT_EQ(engine().zooms, (QList<int>{200, 100, 50}));
}

TEST_F(HtmlTest, TheZoomKeysStepThePageAlsoWhileItHasTheFocus) {
    DlgHtml d(nullptr, QString(), QStringLiteral("x"), 400, 300);
    d.showDialog();
    // Shortcuts need an active window. The focus then goes to the engine's widget, so that the
    // keys arrive at the page and not at the dialog itself.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    engine().view->setFocusPolicy(Qt::StrongFocus);
    engine().view->setFocus();
    QWidget* page = engine().view;
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(d.zoomPercent(), 200);
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(d.zoomPercent(), 300);
    // Halving drops the fraction: 300, 150, 75, 37, 18. The fifth press finds 18, below the limit
    // for stepping out, and changes nothing.
    for (int i = 0; i < 5; ++i) QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(d.zoomPercent(), 18);
    // Six entries for eight presses: the third plus at 300 and the last minus at 18 are not passed
    // on. The starting 100 is not sent on showing either.
    EXPECT_EQ(engine().zooms, (QList<int>{200, 300, 150, 75, 37, 18}));
}

TEST_F(HtmlTest, EscKeepsPositivCancelClearsIt) {
    DlgHtml esc(nullptr, QString(), QStringLiteral("x"), 400, 300, true);
    esc.showDialog();
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
    // Esc closes the page yet counts as agreement: positiv() stays true and the result is 1,
    // QDialog::Accepted. Only the cancel button in the second half clears it.
    EXPECT_TRUE(esc.positiv());
    EXPECT_EQ(esc.result(), 1);

    DlgHtml cancel(nullptr, QString(), QStringLiteral("x"), 400, 300, true);
    cancel.showDialog();
    cancel.cancelButton()->click();
    EXPECT_FALSE(cancel.positiv());
}

TEST_F(HtmlTest, ButtonRowFromRightToLeft) {
    DlgHtml d(nullptr, QString(), QStringLiteral("x"), 600, 400, true);
    auto* extra = new QPushButton(QStringLiteral("Extra"));
    extra->setObjectName(QStringLiteral("PSHEXTRA"));
    d.addButton(extra, true);
    QPushButton unnamed(QStringLiteral("ohne Namen"));
    // addButton refuses a button without an object name: it gets no parent, and the row stays at
    // four.
    d.addButton(&unnamed, true);
    EXPECT_EQ(unnamed.parent(), nullptr);
    const QList<QPushButton*> row = d.buttons();
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], d.okButton());
    EXPECT_EQ(row[2], extra);
    EXPECT_EQ(row[3], d.cancelButton());
    // QRect::right() is x + width - 1, hence the extra 1: with a margin of 20 the last pixel is
    // 579. The bottom margin of 2 gives 397 in the same way.
    EXPECT_EQ(d.okButton()->geometry().right(), 600 - 20 - 1);
    EXPECT_EQ(d.okButton()->geometry().bottom(), 400 - 2 - 1);
    for (int i = 1; i < row.size(); ++i) {
        // Each button ends 30 pixels before its right neighbour: one whose right() is 449 has its
        // neighbour at x = 480.
        EXPECT_EQ(row[i]->geometry().right() + 1 + 30, row[i - 1]->x());
        EXPECT_EQ(row[i]->y(), row[0]->y());
    }
    // The page takes the height left above the buttons; with buttons 24 high that would be 400 -
    // 24 - 6 = 370.
    EXPECT_EQ(d.browser()->geometry(), QRect(0, 0, 600, 400 - d.okButton()->height() - 6));

    DlgHtml noPrint(nullptr, QString(), QStringLiteral("x"), 600, 400, false, false, false);
    // buttons() lists the cancel button even while it is hidden, so without the print button two
    // remain.
    EXPECT_EQ(noPrint.buttons().size(), 2);
    EXPECT_FALSE(noPrint.cancelButton()->isVisibleTo(&noPrint));
}

TEST_F(HtmlTest, ShowHtmlCoversTheOwnerOrRefusesInvalidContent) {
    QMainWindow owner;
    owner.resize(400, 300);  // room beside it on the test screen: the page keeps its size
    owner.show();
    EXPECT_TRUE(showHtml(&owner, QStringLiteral("<p>x</p>"), QStringLiteral("Titel")));
    DlgHtml* shown = owner.findChild<DlgHtml*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->showGehabt());
    EXPECT_EQ(shown->size(), owner.size());
    EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));
    shown->close();
    // WA_DeleteOnClose only posts the deletion. Without an event loop it has to be run by hand, or
    // the closed page would still be found as a child of owner below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(showHtml(&owner, dir.filePath(QStringLiteral("none.htm")), QString(), false, true));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(owner.findChild<DlgHtml*>(), nullptr);
}

TEST_F(HtmlTest, ConfirmHtmlIsYesOnlyForOk) {
    QMainWindow owner;
    owner.resize(400, 300);  // room beside it on the test screen: the page keeps its size
    owner.show();
    // Each way out of the modal page, and whether it confirms.
    const std::pair<std::function<void(DlgHtml&)>, bool> ways[] = {
        {[](DlgHtml& d) { d.okButton()->click(); }, true},
        {[](DlgHtml& d) { d.cancelButton()->click(); }, false},
        {[](DlgHtml& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {[](DlgHtml& d) { d.close(); }, false},
    };
    for (const auto& way : ways) {
        // named apart, not bound: clang does not let a lambda capture a structured binding
        const auto& leave = way.first;
        const bool confirms = way.second;
        QSize shownSize;
        // Capturing the loop's locals by reference works because confirmHtml does not return until
        // the page has closed.
        QTimer::singleShot(0, [&leave, &shownSize] {
            auto* page = qobject_cast<DlgHtml*>(QApplication::activeModalWidget());
            ASSERT_NE(page, nullptr);
            shownSize = page->size();
            leave(*page);
        });
        // Esc leaves positiv() true on a page shown with showDialog(), but here it must not
        // confirm, and neither may closing the window.
        EXPECT_EQ(confirmHtml(&owner, QStringLiteral("<p>Dateien löschen?</p>"), QStringLiteral("Titel")), confirms);
        EXPECT_EQ(shownSize, owner.size());
    }
    // Unlike after showHtml, no posted deletion has to be run: the page is gone once confirmHtml
    // returns.
    EXPECT_EQ(owner.findChild<DlgHtml*>(), nullptr);
}

TEST_F(HtmlTest, WebAddressesNeedTheOwnersPermissionAndAnOnlineEngine) {
    Owner owner;
    Msizul control(&owner);
    control.setMyVal(QStringLiteral("www.example.org"));
    EXPECT_EQ(engine().urls.last(), QUrl(QStringLiteral("http://www.example.org")));
    // The permission is asked at each setMyVal, so a change takes effect on the same control.
    // Refused, offline and empty addresses all lead to about:blank, which replaces the page shown
    // before.
    owner.allow = false;
    control.setMyVal(QStringLiteral("https://example.org"));
    EXPECT_EQ(engine().urls.last(), QUrl(QStringLiteral("about:blank")));
    owner.allow = true;
    engine().isOffline = true;
    control.setMyVal(QStringLiteral("https://example.org"));
    EXPECT_EQ(engine().urls.last(), QUrl(QStringLiteral("about:blank")));
    control.setMyVal(QString());
    EXPECT_EQ(engine().urls.last(), QUrl(QStringLiteral("about:blank")));

    QWidget plainOwner;
    Msizul noAutoNav(&plainOwner);
    noAutoNav.setMyVal(QStringLiteral("http://example.org"));
    EXPECT_EQ(engine().urls.last(), QUrl(QStringLiteral("about:blank")));
}

TEST_F(HtmlTest, ABusyEngineGetsOneRetry) {
    Owner owner;
    Msizul control(&owner);
    auto* timer = control.findChild<QTimer*>(QStringLiteral("retryTimer"));
    engine().isBusy = true;
    control.setMyVal(QStringLiteral("/tmp/a.htm"));
    // While the engine is busy one address waits, and a newer one takes its place: /tmp/a.htm is
    // never shown.
    control.setMyVal(QStringLiteral("http://example.org/b"));
    EXPECT_EQ(control.pending(), QStringLiteral("http://example.org/b"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(engine().urls.isEmpty());
    engine().isBusy = false;
    test::expireTimer(timer);
    EXPECT_EQ(engine().urls, QList<QUrl>{QUrl(QStringLiteral("http://example.org/b"))});

    engine().isBusy = true;
    control.setMyVal(QStringLiteral("http://example.org/c"));
    // If the engine is still busy when the timer expires, the control stops it once and gives up:
    // the address is not opened and the timer is not started again.
    test::expireTimer(timer);
    EXPECT_EQ(engine().stops, 1);
    EXPECT_EQ(engine().urls.size(), 1);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(HtmlTest, NodeValuesFallBackToTheClipboard) {
    Owner owner;
    Msizul control(&owner);
    EXPECT_EQ(control.setNodeValue(QStringLiteral("a"), QStringLiteral("value"), QStringLiteral("1")),
              QStringLiteral("ok"));
    EXPECT_EQ(control.getNodeValue(QStringLiteral("a"), QStringLiteral("value")), QStringLiteral("1"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Split at the line ends this gives "eins", "", "zwei", "drei" and "vier". The third line
    // answers "locations" and the fifth answers "result", without their trailing blanks.
    clipboard->setText(QStringLiteral("eins\r\n\r\nzwei  \r\ndrei\r\nvier  \r\n"));
    EXPECT_EQ(control.getNodeValue(QStringLiteral("result"), QStringLiteral("value")),
              QStringLiteral("vier"));
    EXPECT_EQ(control.getNodeValue(QStringLiteral("locations"), QStringLiteral("value")),
              QStringLiteral("zwei"));
    // An id other than those two gets nothing from the clipboard.
    EXPECT_TRUE(control.getNodeValue(QStringLiteral("other"), QStringLiteral("value")).isEmpty());
    // Two lines are too few to hold a value for "result", so the answer is empty.
    clipboard->setText(QStringLiteral("eins\nzwei"));
    EXPECT_TRUE(control.getNodeValue(QStringLiteral("result"), QStringLiteral("value")).isEmpty());
}

TEST_F(HtmlTest, TheDefaultEngineShowsNoWebPageButALink) {
    setBrowserEngineFactory({});
    Owner owner;
    Msizul control(&owner);
    auto* text = qobject_cast<QTextBrowser*>(control.engine()->widget());
    ASSERT_NE(text, nullptr);
    control.setMyVal(QStringLiteral("https://example.org/?a=<b>"));
    // The angle brackets arrive percent-encoded, so they cannot be read as a tag within the link.
    // A click hands the address to the system's browser, as openExternalLinks is on.
    EXPECT_TRUE(text->toHtml().contains(QStringLiteral("href=\"https://example.org/?a=%3Cb%3E\"")));
    EXPECT_TRUE(text->openExternalLinks());
}

TEST(HtmlTableBuilderTest, MarkupIsExactAndEscaped) {
    HtmlTableBuilder t;
    EXPECT_EQ(t.recalc(), QStringLiteral("<table padding='2px' border='1px'></table>"));
    t.addLine({HtmlTableBuilder::Cell::plain(QStringLiteral("a")),
               HtmlTableBuilder::Cell::coloured(QStringLiteral("b"), QStringLiteral("800000"))});
    // A line without cells still makes an empty row. addLine and setTitle rebuild the body
    // themselves, so body() is current without recalc().
    t.addLine({});
    EXPECT_EQ(t.body(),
              QStringLiteral("<table padding='2px' border='1px'><tr>"
                             "<td><font Face='Arial' size='1' >a</font></td>"
                             "<td><font Face='Arial' size='1' color='#800000'>b</font></td>"
                             "</tr><tr></tr></table>"));
    t.setTitle(QStringLiteral("Flug <1> & \"2\""));
    EXPECT_TRUE(t.body().startsWith(QStringLiteral(
        "<font face='Arial'>Flug &lt;1&gt; &amp; &quot;2&quot;</font><p><table")));

    HtmlTableBuilder cells;
    // Three kinds of cell: plain text is escaped, raw HTML passes unchanged, and a colour that is
    // not a proper colour value is left out while its text stays.
    cells.setTable({{HtmlTableBuilder::Cell::plain(QStringLiteral("<script>x</script>")),
                     HtmlTableBuilder::Cell::rawHtml(QStringLiteral("<b>fett</b>")),
                     HtmlTableBuilder::Cell::coloured(QStringLiteral("c"), QStringLiteral("8'><x"))}});
    EXPECT_TRUE(cells.body().isEmpty());  // the table alone does not rebuild
    const QString body = cells.recalc();
    EXPECT_TRUE(body.contains(QStringLiteral(">&lt;script&gt;x&lt;/script&gt;</font>")));
    EXPECT_TRUE(body.contains(QStringLiteral("' ><b>fett</b></font>")));
    EXPECT_TRUE(body.contains(QStringLiteral("' >c</font>")));
    // Replaces the whole body; title and table no longer show in it.
    cells.setBody(QStringLiteral("<p>eigen</p>"));
    EXPECT_EQ(cells.body(), QStringLiteral("<p>eigen</p>"));
}

}  // namespace
}  // namespace vs

#include "html_test.moc"
