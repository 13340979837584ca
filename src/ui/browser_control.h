#pragma once
// MSIZUL: the program's embedded browser control, and the engine behind it.
//
// The control adds to an engine: navigation whose errors never reach the user; a guarded
// address property (setMyVal) that shows web addresses only when the owner window allows
// it (its readable property autoNav is TRUE) and the engine is online, and that waits once,
// 500 ms, while the engine is busy; and reading and writing an attribute of a page element
// by its id.
//
// The program installs the web engine (ui/web/web_engine.h, installWebEngine) for every
// control. Without a factory, and where that engine cannot start, the engine is a
// QTextBrowser: it shows HTML texts and local files and runs no scripts; a web address shows
// as a link that opens in the desktop's browser. Tests install a fake.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QTextBrowser;
class QTimer;

namespace vs {

class BrowserEngine {
public:
    virtual ~BrowserEngine();
    // The widget that shows the page (owned by the engine's parent widget).
    virtual QWidget* widget() = 0;
    // FALSE when the engine could not be set up; the control then ignores every address.
    virtual bool embedded() const { return true; }
    virtual void navigate(const QUrl& url) = 0;
    virtual QUrl currentUrl() const = 0;
    // TRUE while a page is still loading.
    virtual bool busy() const = 0;
    virtual void stop() = 0;
    virtual bool offline() const { return false; }
    // Optical zoom in percent (5..300).
    virtual void setZoom(int percent) = 0;
    virtual void printPreview() = 0;
    // An attribute of the element with that id; nothing when the engine cannot tell or
    // there is no such element.
    virtual std::optional<QString> attribute(const QString& id, const QString& name) = 0;
    // Sets it; answers the engine's answer as text, nothing on failure.
    virtual std::optional<QString> setAttribute(const QString& id, const QString& name,
                                                const QString& value) = 0;

    // The program's own pages (the maps) take their data from the engine that shows them,
    // never from the desktop's clipboard: the text the next such page reads as it loads.
    // An engine that runs no scripts ignores it.
    virtual void setPageData(const QString& /*text*/) {}
    // What the shown program page last reported of itself under a name ("result": its
    // visible bounds, "locations": markers the pilot set or moved, "drawn", "key"); nothing
    // when it reported nothing under that name since it was loaded.
    virtual std::optional<QString> pageReport(const QString& /*name*/) const { return std::nullopt; }
    // Told the name of each report as it comes (on the user-interface thread).
    virtual void setReportHandler(std::function<void(const QString& name)> /*handler*/) {}
    // Told the address of a web page that could not be loaded (no connection, no such
    // server); an engine that loads no web pages never calls it.
    virtual void setLoadFailedHandler(std::function<void(const QUrl& url)> /*handler*/) {}
};

// The default engine. Pages have no element ids it could reach: attribute() and
// setAttribute() answer nothing.
class TextBrowserEngine : public BrowserEngine {
public:
    explicit TextBrowserEngine(QWidget* parent);
    QWidget* widget() override;
    void navigate(const QUrl& url) override;
    QUrl currentUrl() const override { return current_; }
    bool busy() const override { return false; }
    void stop() override {}
    void setZoom(int percent) override;
    void printPreview() override;
    std::optional<QString> attribute(const QString&, const QString&) override { return {}; }
    std::optional<QString> setAttribute(const QString&, const QString&, const QString&) override {
        return {};
    }
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QUrl current_;
    double basePointSize_;
};

using BrowserEngineFactory = std::function<std::unique_ptr<BrowserEngine>(QWidget* parent)>;
// Installs the engine of new browser controls; empty restores the QTextBrowser engine.
void setBrowserEngineFactory(BrowserEngineFactory factory);

// The URL an address text stands for: "about:blank", a web address (with or without
// scheme), a local file path (a "?query" kept as the URL's query) or a file URL.
QUrl addressToUrl(const QString& address);

class Msizul : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 500;

    // The owner's readable property autoNav decides about web addresses.
    explicit Msizul(QWidget* owner);
    ~Msizul() override;

    BrowserEngine* engine() const { return engine_.get(); }
    bool embedded() const { return engine_ && engine_->embedded(); }

    // NAVIGATE: shows the address; a failure leaves the page as it was and says nothing.
    Msizul& navigate(const QString& address);
    // MYVAL: the guarded navigation. An empty address shows "about:blank"; an address
    // containing "http:", "https:" or "www." is shown only when the owner allows it and
    // the engine is online (else "about:blank"); anything else is shown. While the engine
    // is busy the address waits 500 ms once; still busy then, the engine is stopped and the
    // address dropped. Answers the address.
    QString setMyVal(const QString& address);
    QString pending() const { return pending_; }

    // SETNODEVALUE: answers the engine's answer, empty on failure.
    QString setNodeValue(const QString& id, const QString& attribute, const QString& value);
    // GETNODEVALUE: the attribute; when that is empty, the clipboard's text stands in for
    // the ids "locations" (its 2nd non-empty line) and "result" (its 4th).
    QString getNodeValue(const QString& id, const QString& attribute);

    // The data of the program page shown next, and what that page reported (see
    // BrowserEngine); pageReported() tells each report's name.
    void setPageData(const QString& text);
    std::optional<QString> pageReport(const QString& name) const;

signals:
    void pageReported(const QString& name);
    // A web page asked for could not be loaded; the control shows nothing of its own then.
    void loadFailed(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool ownerAllowsWeb() const;
    void retry();

    std::unique_ptr<BrowserEngine> engine_;
    QTimer* retryTimer_;  // objectName "retryTimer"
    QString pending_;
    bool retrying_ = false;
};

}  // namespace vs
