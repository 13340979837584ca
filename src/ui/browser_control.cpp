/*
 * Shows web and local pages inside a widget and reads or sets values of the page, through an
 * engine that a registered factory supplies, with a plain text browser standing in when no factory
 * is set. An address given to setMyVal goes straight to navigate when the engine is idle, which
 * turns it into a URL for the engine. While the engine is busy the address waits in pending_ until
 * retryTimer_ calls setMyVal again by way of retry. Reports and load failures travel the other
 * way, from the engine's handlers out as signals.
 */
#include "ui/browser_control.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QTimer>

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/meta_access.h"

namespace vs {

BrowserEngine::~BrowserEngine() = default;

namespace {
BrowserEngineFactory& factory() {
    static BrowserEngineFactory f;
    return f;
}

// Looks anywhere in the text, while addressToUrl below looks only at its start.
bool isWebAddress(const QString& address) {
    const QString lower = address.toLower();
    return lower.contains(QStringLiteral("http:")) || lower.contains(QStringLiteral("https:")) ||
           lower.contains(QStringLiteral("www."));
}
}  // namespace

// Reaches only controls built afterwards, since each one asks the factory once, in its
// constructor.
void setBrowserEngineFactory(BrowserEngineFactory f) { factory() = std::move(f); }

QUrl addressToUrl(const QString& address) {
    if (address.isEmpty() || address == QLatin1String("about:blank"))
        return QUrl(QStringLiteral("about:blank"));
    const QString lower = address.toLower();
    if (lower.startsWith(QLatin1String("http:")) || lower.startsWith(QLatin1String("https:")) ||
        lower.startsWith(QLatin1String("file:")))
        return QUrl(address);
    if (lower.startsWith(QLatin1String("www."))) return QUrl(QStringLiteral("http://") + address);
    // A local file, with a "?query" and a "#place" on the page kept for the browser; a file
    // whose own name holds "#" stays whole.
    QString path = address;
    QString fragment;
    const qsizetype hash = path.lastIndexOf(QLatin1Char('#'));
    // The file test comes before the cut. "/a/help.htm?x=1#top" names no file, so "top" becomes
    // the fragment and "x=1" the query, whereas an existing "/a/c#.htm" keeps its name.
    if (hash >= 0 && !QFileInfo::exists(path)) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    QUrl url = QUrl::fromLocalFile(q >= 0 ? path.left(q) : path);
    if (q >= 0) url.setQuery(path.mid(q + 1));
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

// The base size is read from browser_, so browser_ has to stay declared before basePointSize_ in
// the class.
TextBrowserEngine::TextBrowserEngine(QWidget* parent)
    : browser_(new QTextBrowser(parent)), basePointSize_(browser_->font().pointSizeF()) {
    browser_->setOpenExternalLinks(true);
}

QWidget* TextBrowserEngine::widget() { return browser_; }

void TextBrowserEngine::navigate(const QUrl& url) {
    current_ = url;
    const QString scheme = url.scheme().toLower();
    if (url.toString() == QLatin1String("about:blank")) {
        browser_->clear();
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // No web engine here: the page opens in the desktop's browser from a link.
        const QString link = url.toString().toHtmlEscaped();
        // Both texts go in with a single arg call, so a percent sign inside one of them is not
        // taken for a place marker.
        browser_->setHtml(QStringLiteral("<p>%1</p><p><a href=\"%2\">%2</a></p>")
                              .arg(pdbTxt(92801).toHtmlEscaped(), link));
    } else if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile())) {
        browser_->setSource(url);
    }
}

void TextBrowserEngine::setZoom(int percent) {
    // A font sized in pixels reports -1 points and has no base to scale from.
    if (basePointSize_ <= 0) return;
    QFont f = browser_->font();
    // Scales from the size at construction, not the present one, so zooms don't add up: from 10
    // points, 150 gives 15 and a later 100 gives 10 again.
    f.setPointSizeF(basePointSize_ * percent / 100.0);
    browser_->setFont(f);
}

void TextBrowserEngine::printPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, browser_);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, browser_,
                     [this](QPrinter* p) { browser_->document()->print(p); });
    preview.exec();
}

Msizul::Msizul(QWidget* owner) : QWidget(owner), retryTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("WEBCONTROL"));
    // A factory may return null, which is why engine_ is tested before use throughout the class.
    engine_ = factory() ? factory()(this) : std::make_unique<TextBrowserEngine>(this);
    if (engine_ && engine_->widget()) engine_->widget()->setGeometry(rect());
    retryTimer_->setObjectName(QStringLiteral("retryTimer"));
    retryTimer_->setSingleShot(true);
    retryTimer_->setInterval(kRetryMs);
    connect(retryTimer_, &QTimer::timeout, this, &Msizul::retry);
    if (engine_) {
        engine_->setReportHandler([this](const QString& name) { emit pageReported(name); });
        engine_->setLoadFailedHandler([this](const QUrl& url) { emit loadFailed(url); });
    }
}

Msizul::~Msizul() {
    // The engine may report while it goes: nothing reaches this half-destroyed control.
    if (engine_) {
        engine_->setReportHandler({});
        engine_->setLoadFailedHandler({});
    }
}

void Msizul::setPageData(const QString& text) {
    if (engine_) engine_->setPageData(text);
}

std::optional<QString> Msizul::pageReport(const QString& name) const {
    return engine_ ? engine_->pageReport(name) : std::nullopt;
}

void Msizul::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (engine_ && engine_->widget()) engine_->widget()->setGeometry(rect());
}

Msizul& Msizul::navigate(const QString& address) {
    if (!engine_) return *this;
    try {
        engine_->navigate(addressToUrl(address));
    } catch (...) {
        // A failed navigation leaves the page as it was.
    }
    return *this;
}

// A parent whose autoNav property is missing or unreadable counts as a no.
bool Msizul::ownerAllowsWeb() const {
    const QMetaProperty p = findProperty(parentWidget(), QStringLiteral("autoNav"));
    return p.isValid() && p.isReadable() && p.read(parentWidget()).toBool();
}

// Returns the address as given, even when it waits or a blank page is shown instead. The engine is
// used untested after the first line, so embedded() must be false without one.
QString Msizul::setMyVal(const QString& address) {
    if (!embedded()) return address;
    // A timer left running would fire after a direct navigation, find pending_ cleared and blank
    // the page.
    retryTimer_->stop();
    if (engine_->busy()) {
        // A newer address replaces the waiting one and starts the wait afresh.
        pending_ = address;
        if (retrying_) engine_->stop();
        else retryTimer_->start();
    } else {
        pending_.clear();
        if (address.isEmpty()) {
            navigate(QStringLiteral("about:blank"));
        } else if (isWebAddress(address)) {
            // A web address needs both the owner's consent and a connection; otherwise the page
            // goes blank rather than keeping the old one.
            navigate(ownerAllowsWeb() && !engine_->offline() ? address
                                                             : QStringLiteral("about:blank"));
        } else {
            navigate(address);
        }
    }
    // Only the call made by retry counts as a second try; the next address from outside waits
    // first again.
    retrying_ = false;
    return address;
}

void Msizul::retry() {
    retrying_ = true;
    const QString address = pending_;  // setMyVal clears pending_
    setMyVal(address);
}

// Returns what the engine answered, which need not equal value. A failure gives an empty string,
// so callers can't tell it from an empty answer.
QString Msizul::setNodeValue(const QString& id, const QString& attribute, const QString& value) {
    const std::optional<QString> answer =
        engine_ ? engine_->setAttribute(id, attribute, value) : std::nullopt;
    if (!answer) {
        VS_TRACE(QStringLiteral("error setting ") + id + QLatin1Char(':') + attribute);
        return {};
    }
    VS_TRACE(id + QLatin1Char(':') + attribute, *answer);
    return *answer;
}

QString Msizul::getNodeValue(const QString& id, const QString& attribute) {
    std::optional<QString> value = engine_ ? engine_->attribute(id, attribute) : std::nullopt;
    if (!value) VS_TRACE(QStringLiteral("error retrieving ") + id + QLatin1Char(':') + attribute);
    // An empty value is treated like a failed read and also falls through to the clipboard.
    if (value && !value->isEmpty()) return *value;

    // A page that could not be read may have left its result on the clipboard.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    QStringList lines = clipboard ? getToken(clipboard->text(), QStringLiteral("\r\n"), false)
                                  : QStringList();
    // Blank lines don't count and the list is padded to four, so the fixed indexes below stay in
    // range. A clipboard of "a", a blank line, "b", "c" and "d" gives "b" for locations and "d"
    // for result.
    lines.removeAll(QString());
    while (lines.size() < 4) lines.append(QString());
    auto trimmedRight = [](QString s) {
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return s;
    };
    if (id == QLatin1String("locations")) return trimmedRight(lines[1]);
    if (id == QLatin1String("result")) return trimmedRight(lines[3]);
    return {};
}

}  // namespace vs
