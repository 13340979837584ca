#include "ui/web/web_engine.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QAuthenticator>
#include <QWebEngineLoadingInfo>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QNetworkInformation>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <unistd.h>

#include "app/config.h"
#include "foundation/core_settings.h"
#include "foundation/input_wait.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "online/http.h"
#include "ui/web/pdf_pages.h"

namespace vs {

namespace {

QString jsString(const QString& text) {
    // A JSON array of one string is a valid JavaScript literal; take the string out of it.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString canonicalFolder(const QString& folder) {
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QString() : c + QLatin1Char('/');
}

// The host part of the tile address as a pattern: "{s}" stands for one server label.
QRegularExpression tileHostPattern() {
    QString tpl = coreSettings().mapTilesUrl;
    tpl.replace(QLatin1String("{s}"), QLatin1String("SERVERLABEL"));
    tpl.replace(QRegularExpression(QStringLiteral("\\{[a-z]+\\}")), QStringLiteral("0"));
    const QString host = QUrl(tpl).host().toLower();
    if (host.isEmpty()) return QRegularExpression(QStringLiteral("(?!)"));
    QString pattern = QRegularExpression::escape(host);
    pattern.replace(QLatin1String("serverlabel"), QLatin1String("[a-z0-9-]+"));
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"));
}

// A local page reads no local file outside its own folder. The program's own pages (the
// maps) reach besides only the web-channel script and the tiles.
class LocalPageGuard : public QWebEngineUrlRequestInterceptor {
public:
    LocalPageGuard(const QString& folder, bool programPage, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), folder_(canonicalFolder(folder)),
          programPage_(programPage), tileHost_(tileHostPattern()) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        info.block(!allowed(info.requestUrl()));
    }

private:
    bool allowed(const QUrl& url) const {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")) return true;
        if (scheme == QLatin1String("file")) {
            const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
            return !folder_.isEmpty() && !path.isEmpty() && path.startsWith(folder_);
        }
        if (!programPage_) return scheme != QLatin1String("qrc");
        if (scheme == QLatin1String("qrc"))
            return url.path() == QLatin1String("/qtwebchannel/qwebchannel.js");
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return tileHost_.match(url.host().toLower()).hasMatch();
        return false;
    }

    const QString folder_;
    const bool programPage_;
    const QRegularExpression tileHost_;  // read here: requests are checked on another thread
};

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    bool programPage = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        // A program page stays what the program loaded: links on it (the tile credit) do not
        // replace the map.
        if (programPage && isMainFrame && type != NavigationTypeTyped &&
            type != NavigationTypeReload)
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

bool isProgramPage(const QUrl& url) {
    if (!url.isLocalFile()) return false;
    const QString page = QFileInfo(url.toLocalFile()).canonicalPath();
    const QString folder = QFileInfo(programFolder()).canonicalFilePath();
    return !page.isEmpty() && page == folder;
}

}  // namespace

QString WebPageHost::tileUrl() const { return coreSettings().mapTilesUrl; }
QString WebPageHost::tileAttribution() const { return mapTilesCredit(); }
QString WebPageHost::tilesFailedText() const { return pdbTxt(92807); }
QString WebPageHost::emptyMapText() const { return pdbTxt(96000); }

bool WebPageHost::knownReport(const QString& name) {
    return name == QLatin1String("result") || name == QLatin1String("locations") || name == QLatin1String("drawn") ||
           name == QLatin1String("key");
}

void WebPageHost::report(const QString& name, const QString& value) {
    if (!knownReport(name) || value.size() > kMaxReportChars) return;
    reports_.insert(name, value);
    emit reported(name);
}

std::optional<QString> WebPageHost::reportOf(const QString& name) const {
    const auto it = reports_.constFind(name);
    if (it == reports_.constEnd()) return std::nullopt;
    return *it;
}

QWebEngineProfile* webProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(qApp);  // off the record: nothing kept on disk
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* s = profile->settings();
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::XSSAuditingEnabled, true);
    }
    return profile;
}

bool answerProxyLogin(const QString& proxyHost, QAuthenticator& login) {
    const std::optional<ProxyLogin> proxy = proxyLogin();
    if (!proxy || proxy->userName.isEmpty() ||
        proxy->host.compare(proxyHost, Qt::CaseInsensitive) != 0)
        return false;
    login.setUser(proxy->userName);
    login.setPassword(proxy->password);
    return true;
}

WebEngine::WebEngine(QWidget* parent) : QObject(parent), box_(new QWidget(parent)), host_(new WebPageHost(this)) {
    connect(host_, &WebPageHost::reported, this, [this](const QString& name) {
        if (reportHandler_) reportHandler_(name);
    });
    auto* layout = new QVBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    box_->setAcceptDrops(false);
    connect(&settingsNotifier(), &SettingsNotifier::changed, this, [this] { followTiles(); });
}

namespace {
QString tilesInForce() {
    return coreSettings().mapTilesUrl + QLatin1Char('\n') + mapTilesCredit();
}
}  // namespace

void WebEngine::followTiles() {
    if (!programPage_ || !view_ || tiles_ == tilesInForce()) return;
    tiles_ = tilesInForce();
    // The guard lets the new tile host through; the page swaps its tile layer, keeping what it
    // shows.
    installGuard(requested_, true);
    evaluate(QStringLiteral("window.vsSetTiles ? (vsSetTiles(%1, %2), '') : null")
                 .arg(jsString(coreSettings().mapTilesUrl), jsString(mapTilesCredit())),
             kScriptTimeoutMs, true);
}

void WebEngine::followLanguage() {
    languagePending_ = false;
    if (!programPage_ || !view_) return;
    // The credit is worded in the language too: a new one is no new tile address.
    if (tiles_.section(QLatin1Char('\n'), 0, 0) == coreSettings().mapTilesUrl) tiles_ = tilesInForce();
    evaluate(QStringLiteral("window.vsSetTexts ? (vsSetTexts(%1, %2, %3), '') : null")
                 .arg(jsString(host_->tilesFailedText()), jsString(mapTilesCredit()), jsString(host_->emptyMapText())),
             kScriptTimeoutMs, true);
}

WebEngine::~WebEngine() = default;

QWidget* WebEngine::widget() { return box_; }

QWebEngineView* WebEngine::view() {
    if (view_) return view_;
    view_ = new QWebEngineView(box_);
    auto* page = new Page(webProfile(), view_);
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, page,
            [](const QUrl&, QAuthenticator* login, const QString& proxyHost) {
                if (login) answerProxyLogin(proxyHost, *login);
            });
    view_->setPage(page);
    view_->setAcceptDrops(false);
    view_->installEventFilter(this);
    box_->layout()->addWidget(view_);
    if (zoom_ != 100) view_->setZoomFactor(qBound(0.25, zoom_ / 100.0, 5.0));
    connect(view_, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A load interrupted by the next one (net::ERR_ABORTED) is no failure of the page.
        constexpr int kAborted = -3;
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAborted) return;
        const QString scheme = info.url().scheme().toLower();
        if (loadFailedHandler_ && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            loadFailedHandler_(info.url());
    });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // A failed load is dropped: no message, no error page.
        loading_ = false;
        emit loadFinished(ok);
    });
    return view_;
}

bool WebEngine::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The page's drawing surface is a child the engine adds later: it must refuse drops too.
        if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType()) {
            static_cast<QWidget*>(child)->setAcceptDrops(false);
            child->installEventFilter(this);
        }
        break;
    case QEvent::LanguageChange:
        // Told to the view and each of its children, and once or twice per switch: the page
        // is told once, when the window around it has taken the new language.
        if (watched == view_ && !languagePending_) {
            languagePending_ = true;
            QTimer::singleShot(0, this, [this] { followLanguage(); });
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Files dropped on the page are not opened by it.
        event->ignore();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WebEngine::installGuard(const QUrl& url, bool programPage) {
    QWebEnginePage* page = view()->page();
    QWebEngineUrlRequestInterceptor* guard =
        url.isLocalFile() ? new LocalPageGuard(QFileInfo(url.toLocalFile()).absolutePath(), programPage, page)
                          : nullptr;
    page->setUrlRequestInterceptor(guard);
    if (guard_) guard_->deleteLater();
    guard_ = guard;
}

void WebEngine::setPageKind(const QUrl& url) {
    const bool on = isProgramPage(url);
    auto* page = static_cast<Page*>(view()->page());
    page->programPage = on;
    installGuard(url, on);
    // A local page reaches nothing remote, except a map page its tiles (its guard lets through
    // the tile host alone).
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, on);
    if (on && !channel_) {
        channel_ = new QWebChannel(this);
        channel_->registerObject(QStringLiteral("host"), host_);
    }
    page->setWebChannel(on ? channel_ : nullptr);
    // The engine's own menu (Back, Forward, Reload, Save page, View page source) is no
    // command of a map and speaks English whatever the pilot's language: the program's pages
    // have none.
    view()->setContextMenuPolicy(on ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
    programPage_ = on;
}

void WebEngine::navigate(const QUrl& url) {
    requested_ = url;
    // What the page before reported is no longer what is shown.
    host_->clearReports();
    if (url.toString() == QLatin1String("about:blank") && !view_) return;  // no need to start
    setPageKind(url);
    tiles_ = tilesInForce();
    started_ = true;
    loading_ = true;
    view()->load(url);
}

QUrl WebEngine::currentUrl() const {
    return view_ ? view_->url() : requested_;
}

void WebEngine::stop() {
    if (view_) view_->stop();
    loading_ = false;
}

bool WebEngine::offline() const {
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;  // nothing tells: count as online, as without a network check
    return QNetworkInformation::instance()->reachability() ==
           QNetworkInformation::Reachability::Disconnected;
}

void WebEngine::setZoom(int percent) {
    zoom_ = percent;
    if (view_) view_->setZoomFactor(qBound(0.25, percent / 100.0, 5.0));
}

namespace {

// Pages for the printer: as sharp as a printer needs; for the preview, which keeps every page
// it shows as a picture in memory, as sharp as a screen zoomed in twice.
constexpr int kPrintDpi = 300;
constexpr int kPreviewDpi = 150;

// The preview's printer paints into pictures while the preview makes its pages.
bool previewing(QPrinter* printer) {
    const QPaintEngine* engine = printer->paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

}  // namespace

void WebEngine::printPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, view());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { print(p); });
    preview.exec();
}

bool WebEngine::print(QPrinter* printer, int timeoutMs) {
    // The engine's own print onto a printer may never answer (a long page does so on some
    // desktops); its PDF does. The printer, the preview among them, gets that PDF's pages as
    // pictures; a PDF file gets the PDF itself: text stays text and lines stay lines.
    struct Answer {
        bool done = false;
        bool timedOut = false;
        QByteArray pdf;
        QEventLoop loop;
    };
    // The engine may answer after the time-out: it must find its state still alive.
    auto answer = std::make_shared<Answer>();
    std::weak_ptr<Answer> weak = answer;
    view()->printToPdf(
        [weak](const QByteArray& bytes) {
            auto a = weak.lock();
            if (!a) return;
            a->pdf = bytes;
            a->done = true;
            a->loop.quit();
        },
        printer->pageLayout(), printer->pageRanges());
    if (!answer->done) {
        Answer* a = answer.get();
        QTimer::singleShot(timeoutMs, &a->loop, [a] {
            a->timedOut = true;
            a->loop.quit();
        });
        // The pilot's clicks wait meanwhile, and are refused once handed on: one in the
        // preview (landscape, a zoom) would ask for the pages again while these are being
        // made, and the preview does not take that.
        const InputWait wait(false);
        a->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty();
    const QString target = QDir::toNativeSeparators(printer->outputFileName());
    const QString caption = properPdbTxt(10066);
    if (!answer->done) {
        // A wait ended otherwise than by the time-out is the program's end: nobody to tell.
        if (!answer->timedOut) return false;
        const QString seconds = QString::number(timeoutMs / 1000);
        zulErrorBox(toFile ? pdbTxt2(99082, target, seconds) : pdbTxt1(99083, seconds), caption);
        return false;
    }
    if (toFile) {
        QSaveFile file(printer->outputFileName());
        const bool ok = !answer->pdf.isEmpty() && file.open(QIODevice::WriteOnly) &&
                        file.write(answer->pdf) == answer->pdf.size() && file.commit();
        if (!ok) zulErrorBox(pdbTxt1(99081, target), caption);
        return ok;
    }
    if (paintPdfPages(answer->pdf, printer, previewing(printer) ? kPreviewDpi : kPrintDpi) > 0) return true;
    zulErrorBox(pdbTxt(99084), caption);
    return false;
}

std::optional<QString> WebEngine::evaluate(const QString& script, int timeoutMs, bool pageWorld) {
    if (!view_ || !started_) return std::nullopt;
    struct Answer {
        bool done = false;
        std::optional<QString> value;
        QEventLoop loop;
    };
    // The answer may arrive after the time-out: it must find its state still alive.
    auto answer = std::make_shared<Answer>();
    std::weak_ptr<Answer> weak = answer;
    view_->page()->runJavaScript(script, pageWorld ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld,
                                 [weak](const QVariant& result) {
                                     auto a = weak.lock();
                                     if (!a) return;
                                     a->done = true;
                                     if (result.isValid() && !result.isNull())
                                         a->value = result.toString();
                                     a->loop.quit();
                                 });
    if (!answer->done) {
        QTimer::singleShot(timeoutMs, &answer->loop, &QEventLoop::quit);
        // What the pilot chose meanwhile would act on a page still changing: refused once the
        // window system hands it on.
        const InputWait wait(false);
        answer->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return answer->done ? answer->value : std::nullopt;
}

std::optional<QString> WebEngine::attribute(const QString& id, const QString& name) {
    // An input's current value is its "value" property; the attribute only holds the start.
    return evaluate(QStringLiteral("(function(){var e=document.getElementById(%1);if(!e)return null;"
                                   "var n=%2;if(n.toLowerCase()==='value'&&('value' in e))return String(e.value);"
                                   "var v=e.getAttribute(n);return v===null?'':String(v);})()")
                        .arg(jsString(id), jsString(name)));
}

std::optional<QString> WebEngine::setAttribute(const QString& id, const QString& name,
                                               const QString& value) {
    return evaluate(QStringLiteral("(function(){var e=document.getElementById(%1);if(!e)return null;"
                                   "var n=%2,v=%3;e.setAttribute(n,v);"
                                   "if(n.toLowerCase()==='value'&&('value' in e))e.value=v;return '';})()")
                        .arg(jsString(id), jsString(name), jsString(value)));
}

void WebEngine::setPageData(const QString& text) {
    host_->setData(text);
}

std::optional<QString> WebEngine::pageReport(const QString& name) const {
    return host_->reportOf(name);
}

void WebEngine::setReportHandler(std::function<void(const QString& name)> handler) {
    reportHandler_ = std::move(handler);
}

void WebEngine::setLoadFailedHandler(std::function<void(const QUrl& url)> handler) {
    loadFailedHandler_ = std::move(handler);
}

bool webEngineAvailable() {
    const QByteArray env = qgetenv("QTWEBENGINEPROCESS_PATH");
    if (!env.isEmpty()) return QFileInfo(QString::fromLocal8Bit(env)).isExecutable();
    const QString helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                           QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(helper).isExecutable() ||
           QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/QtWebEngineProcess"))
               .isExecutable();
}

void installWebEngine() {
    if (!QCoreApplication::instance()) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Pages are composed in software. Composed by OpenGL, closing a window with a page (help,
    // change log, map) left the main window unpainted on Mesa's software driver until it was
    // resized. A pilot's own QT_QUICK_BACKEND is kept.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    // The engine's sandbox cannot run for the superuser; for everyone else it stays on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setBrowserEngineFactory([](QWidget* parent) -> std::unique_ptr<BrowserEngine> {
        static const bool available = webEngineAvailable();
        if (available) return std::make_unique<WebEngine>(parent);
        static bool told = false;
        if (!told) {
            told = true;
            zulMessageBox(pdbTxt(92808), QStringLiteral("Volatiscriptor"));
        }
        return std::make_unique<TextBrowserEngine>(parent);
    });
}

}  // namespace vs
