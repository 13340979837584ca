#pragma once
// The embedded web engine behind the browser control (Msizul), on Qt WebEngine.
//
// main() calls installWebEngine() once; from then on every Msizul a window creates shows its
// pages in a WebEngine, and windows keep using the Msizul interface only:
//
//   auto* browser = new vs::Msizul(this);       // this window answers autoNav
//   browser->setPageData(mapDataText);
//   browser->setMyVal(mapPagePath());           // the program's maps.html
//   browser->pageReport("result");              // the map's visible bounds, as last reported
//   browser->pageReport("locations");           // markers the pilot set or moved
//
// The engine (a separate process) starts when the first page is shown, not when a window
// with a browser control is built. Pages from the program folder (the map pages) are kept
// to that folder and to the tile address of the settings, and see one web-channel object,
// "host" (WebPageHost, one per engine): the map data text the program handed this engine,
// the tile address and credit, a few texts, and where the page reports its bounds and
// markers. Other pages (the HTML window's texts and files, web addresses) get no bridge at
// all.
// Where the engine cannot start, the control falls back to the text browser and the user is
// told so once.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "ui/browser_control.h"

#include <QWebEngineView>
class QAuthenticator;
class QPrinter;
class QWebEngineProfile;
class QWebChannel;

namespace vs {

// The object the program's own pages reach through the web channel as "host".
class WebPageHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tileUrl READ tileUrl CONSTANT)
    Q_PROPERTY(QString tileAttribution READ tileAttribution CONSTANT)
    Q_PROPERTY(QString tilesFailedText READ tilesFailedText CONSTANT)
    Q_PROPERTY(QString emptyMapText READ emptyMapText CONSTANT)
public:
    // The names a page may report under, and the longest value kept.
    static constexpr qsizetype kMaxReportChars = 1 << 20;
    static bool knownReport(const QString& name);

    using QObject::QObject;
    QString tileUrl() const;
    QString tileAttribution() const;
    QString tilesFailedText() const;
    // The notice of a map given no places: how a first one is set.
    QString emptyMapText() const;
    // The map data text the program handed this engine for its page.
    Q_INVOKABLE QString mapText() const { return data_; }
    // The page tells a value of its own: "result" (its bounds), "locations" (markers set or
    // moved), "drawn" (what it drew), "key" (a key the pilot pressed on it). Other names and
    // overlong values are dropped.
    Q_INVOKABLE void report(const QString& name, const QString& value);

    void setData(const QString& text) { data_ = text; }
    std::optional<QString> reportOf(const QString& name) const;
    // A new page reports anew.
    void clearReports() { reports_.clear(); }

signals:
    void reported(const QString& name);

private:
    QString data_;
    QHash<QString, QString> reports_;
};

class WebEngine : public QObject, public BrowserEngine {
    Q_OBJECT
public:
    static constexpr int kScriptTimeoutMs = 3000;
    static constexpr int kPrintTimeoutMs = 60000;

    explicit WebEngine(QWidget* parent);
    ~WebEngine() override;

    QWidget* widget() override;
    void navigate(const QUrl& url) override;
    QUrl currentUrl() const override;
    bool busy() const override { return loading_; }
    void stop() override;
    bool offline() const override;
    void setZoom(int percent) override;
    void printPreview() override;
    // The page onto that printer; a PDF file gets the engine's own PDF with its text. TRUE
    // when printed; a print not made (or not within the time) is reported, a PDF file by name.
    bool print(QPrinter* printer, int timeoutMs = kPrintTimeoutMs);
    std::optional<QString> attribute(const QString& id, const QString& name) override;
    std::optional<QString> setAttribute(const QString& id, const QString& name,
                                        const QString& value) override;
    void setPageData(const QString& text) override;
    std::optional<QString> pageReport(const QString& name) const override;
    void setReportHandler(std::function<void(const QString& name)> handler) override;
    void setLoadFailedHandler(std::function<void(const QUrl& url)> handler) override;
    WebPageHost* host() const { return host_; }

    // Runs a script and waits for its answer (as text; nothing on a time-out, a page that is
    // not there, or an undefined/null answer). The script runs apart from the page's own
    // scripts (it sees the document only) unless pageWorld.
    std::optional<QString> evaluate(const QString& script, int timeoutMs = kScriptTimeoutMs,
                                    bool pageWorld = false);
    // The view, created on first use (this starts the engine).
    QWebEngineView* view();
    bool viewCreated() const { return view_ != nullptr; }
    // TRUE once the last navigation finished (whether or not it succeeded).
    bool loaded() const { return !loading_ && started_; }

signals:
    void loadFinished(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A local page gets the guard of its folder; a program page also the web channel.
    void setPageKind(const QUrl& url);
    // Requests of a local page stay in its folder (and, for a program page, the tile host).
    void installGuard(const QUrl& url, bool programPage);
    // A map page shown already takes the tile address and credit the settings now give.
    void followTiles();
    // A map page shown already takes its notices, tile credit and hint in the language just
    // chosen (once per switch, after the windows took theirs).
    void followLanguage();

    QWidget* box_;
    QPointer<QWebEngineView> view_;
    QWebChannel* channel_ = nullptr;
    WebPageHost* host_;
    std::function<void(const QString& name)> reportHandler_;
    std::function<void(const QUrl& url)> loadFailedHandler_;
    QPointer<QObject> guard_;
    QUrl requested_;
    QString tiles_;  // tile address and credit of the program page shown
    bool loading_ = false;
    bool started_ = false;
    bool programPage_ = false;
    bool languagePending_ = false;
    int zoom_ = 100;
};

// TRUE when the engine's helper process is there (the engine can start at all).
bool webEngineAvailable();
// Makes WebEngine the engine of every new browser control (the text browser where the engine
// cannot start). Call before the QApplication exists: sets what the engine needs of it.
void installWebEngine();
// The profile all views share: no disk cache, no persistent cookies, no error pages.
QWebEngineProfile* webProfile();
// The engine asks for the login of a proxy: the settings' proxy account answers for the
// settings' proxy only. FALSE (the request fails) for any other proxy or without a proxy.
bool answerProxyLogin(const QString& proxyHost, QAuthenticator& login);

}  // namespace vs
