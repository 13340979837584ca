#include "mainwindow/system_info.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QSysInfo>
#include <algorithm>

#include "app/application.h"
#include "app/config.h"
#include "app/stand_ins.h"
#include "app/usb_descriptor.h"
#include "foundation/drives.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/small_services.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/yes_no_cancel.h"
#include "instruments/drivers/instrument_list.h"
#include "ui/boxes_in_front.h"
#include "ui/form_texts.h"
#include "ui/html_dialog.h"
#include "ui/tool_window_place.h"

namespace vs {

namespace {
constexpr int kTextNoPortFound = 49201;
constexpr int kTextLastInstrument = 98028;

// The help page's languages: their anchors, in the order the page holds them.
const QStringList& helpLanguages() {
    static const QStringList anchors{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")};
    return anchors;
}

QString helpPageName(const QString& anchor) {
    return QStringLiteral("help-") + anchor + QStringLiteral(".html");
}

// The help page split into a page of each language beside each other in the temporary folder,
// each the page's head and its language's part, with the links to the other languages leading
// to their pages: printed, the help prints the language the pilot reads, not all three. The
// path of the page of that anchor; empty (the whole page serves) when the page holds no parts.
QString helpPageOfLanguage(const QString& file, const QString& anchor) {
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QString html = QString::fromUtf8(source.readAll());
    QList<qsizetype> starts;
    for (const QString& a : helpLanguages()) {
        const qsizetype at = html.indexOf(QStringLiteral("<h2 id=\"") + a + QLatin1Char('"'));
        if (at < 0) return {};
        // A comment line just before the part belongs to it.
        const qsizetype comment = html.lastIndexOf(QStringLiteral("<!--"), at);
        starts.append(comment >= 0 && html.indexOf(QStringLiteral("-->"), comment) < at &&
                              html.mid(comment, at - comment).count(QLatin1Char('\n')) <= 1
                          ? comment
                          : at);
    }
    const qsizetype end = html.lastIndexOf(QStringLiteral("</body>"));
    if (end < 0 || !std::is_sorted(starts.begin(), starts.end())) return {};
    starts.append(end);
    QString head = html.left(starts.first());
    for (const QString& a : helpLanguages())
        head.replace(QStringLiteral("href=\"#") + a + QLatin1Char('"'),
                     QStringLiteral("href=\"") + helpPageName(a) + QLatin1Char('#') + a + QLatin1Char('"'));
    const QString folder = tempDirectory();
    QString shown;
    for (qsizetype i = 0; i < helpLanguages().size(); ++i) {
        const QString path = QDir(folder).filePath(helpPageName(helpLanguages().at(i)));
        const QString page = head + html.mid(starts.at(i), starts.at(i + 1) - starts.at(i)) + html.mid(end);
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) < 0 || !out.commit()) return {};
        if (helpLanguages().at(i) == anchor) shown = path;
    }
    return shown;
}

// "New in this version", shown as the program starts: placed by the tool windows' rule beside
// or below the main window's bars, again each time the main window moves or changes its size
// until the pilot first clicks or types (the window manager frames the main window, and the
// saved layout puts it back, only after the news came up: placed once, the news lay over the
// tool bar and its flags). Its caption and buttons follow a switch of the language.
class NewsWindowKeeper : public QObject {
public:
    NewsWindowKeeper(DlgHtml* news, QWidget* mainWindow) : QObject(news), news_(news), main_(mainWindow) {
        if (main_) main_->installEventFilter(this);
        news->installEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::KeyPress:
                // The pilot's own input: from now on he places the windows.
                if (event->spontaneous() && following_) {
                    following_ = false;
                    qApp->removeEventFilter(this);
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (watched == main_ && following_ && !pending_) {
                    pending_ = true;
                    // Once the window system's events of the moment are in.
                    QMetaObject::invokeMethod(this, [this] { placeAgain(); }, Qt::QueuedConnection);
                }
                break;
            case QEvent::LanguageChange:
                if (watched == news_) retranslate();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void placeAgain() {
        pending_ = false;
        auto* main = qobject_cast<QMainWindow*>(main_.data());
        if (!following_ || !news_ || !main || !main->isVisible() || main->isMinimized()) return;
        placeToolWindow(news_, main);
    }
    void retranslate() {
        news_->setWindowTitle(pdbTxt(kTextNews));
        if (QPushButton* print = news_->printButton()) {
            print->setText(formText(kTextPrint, print->text()));
            print->setToolTip(pdbTxt(kTextPrint));
            print->resize(print->sizeHint());
        }
        if (QPushButton* ok = news_->okButton()) ok->setToolTip(pdbTxt(kTextCloseWindow));
        // The buttons laid out again for their new widths.
        QResizeEvent layout(news_->size(), news_->size());
        QCoreApplication::sendEvent(news_, &layout);
    }

    static constexpr int kTextNews = 12190;
    static constexpr int kTextPrint = 20000;
    static constexpr int kTextCloseWindow = 20001;
    QPointer<DlgHtml> news_;
    QPointer<QWidget> main_;
    bool following_ = true;
    bool pending_ = false;
};
}  // namespace

SupportSettings& supportSettings() {
    static SupportSettings settings;
    return settings;
}

QString getSystemInfo() {
    const QString crlf = QStringLiteral("\r\n");
    const QDateTime now = QDateTime::currentDateTime();
    const std::shared_ptr<Config> config = currentConfig();
    QString os = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                 QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ") +
                 QSysInfo::currentCpuArchitecture() + QLatin1Char(')');
    QString report = crlf + QStringLiteral("ver:") + versionText() + QStringLiteral("  ") +
                     standardText(now.date()) + QStringLiteral(", ") +
                     now.time().toString(QStringLiteral("HH:mm:ss"));
    report += crlf + QStringLiteral("os :") + os;
    // The serial ports this machine has, not a stored port name of another system.
    QStringList ports;
    for (const ComPortPair& p : getValidComPorts()) ports << p.port;
    report += crlf + QStringLiteral("va :") + (config ? config->vario : QString()) + QStringLiteral(" / ") +
              (ports.isEmpty() ? pdbTxt(kTextNoPortFound) : ports.join(QStringLiteral(", ")));
    report += crlf + QStringLiteral("USB-Drives:");
    const QList<UsbDescriptor> sticks = getUsbDescriptors();
    for (const UsbDescriptor& stick : sticks) {
        const QString text = stick.asString();
        if (text.contains(QLatin1String("NIL"))) continue;
        report += crlf + text + crlf;
    }
    report += crlf + QStringLiteral("USB-Devices:");
    for (const QString& id : getUsbIds()) {
        if (id.contains(QLatin1String("NIL"))) continue;
        QString details;
        for (const UsbDescriptor& stick : sticks)
            if (stick.usbId == id) details = getUsbFullInfo(stick);
        report += crlf + details + QStringLiteral(" (") + id + QLatin1Char(')');
    }
    report += crlf + crlf + pdbTxt(kTextLastInstrument) + crlf +
              (config ? config->deviceInfoString : QString()) + crlf;
    VS_TRACE(report);
    return report;
}

QString systemInfoHtml(const QString& report) {
    // Device names and the vario's answer come from the hardware.
    QString html = report.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    return QStringLiteral("<Font face=\"Lucida Console\">") + html + QStringLiteral("</font>");
}

void showSysInfo(QWidget* owner) {
    VS_SCOPE("SDILOGBUCH:SHOWSYSINFO");
    showHtml(owner, systemInfoHtml(getSystemInfo()), pdbTxt(98000));
}

void support() {
    VS_SCOPE("SDILOGBUCH:SUPPORT");
    const QDateTime now = QDateTime::currentDateTime();
    const QString subject = QStringLiteral("Online-Supportmeldung Volatiscriptor ") + versionText() +
                            QStringLiteral("  ") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
    sendMail(pdbTxt(12195), supportSettings().address, subject, pdbTxt1(12194, getSystemInfo()));
}

bool changeLog(QWidget* owner) {
    VS_SCOPE("SDILOGBUCH:CHANGELOG");
    const QString folder = programFolder();
    const QString current = folder + QStringLiteral("whatsnew.htm");
    const QString dismissed = folder + QStringLiteral("whatsnew.last.htm");
    const QFileInfo last(dismissed);
    const qint64 lastSize = last.exists() ? last.size() : 0;
    const QFileInfo log(current);
    if (!log.isFile() || log.size() == lastSize) return false;
    // Whether to show it again is asked once the pilot has read it and closed the window.
    // Only No puts the news away: Escape, Cancel or the box's close leave it to come again.
    const auto askAgain = [current, dismissed] {
        if (yesNoCancelBox(pdbTxt(12188), pdbTxt(12189)) != mb::kIdNo) return;
        QFile::remove(dismissed);
        if (!QFile::rename(current, dismissed)) VS_TRACE(QStringLiteral("whatsnew not renamed"));
    };
    QPointer<DlgHtml> window;
    const bool shown = showHtml(owner, current, pdbTxt(12190), false, true,
                                [&window](QWidget* o, const QString& caption, const QString& text, int w,
                                          int h, bool esc, bool fileMode) {
                                    window = new DlgHtml(o, caption, text, w, h, esc, fileMode);
                                    // Shown once at the start, it stands as the notices do: in
                                    // front of the windows opened with it, with the keyboard.
                                    addNotice(window);
                                    return window.data();
                                });
    if (!shown || !window) return false;
    new NewsWindowKeeper(window, owner ? owner->window() : nullptr);
    // Closed by the pilot, not taken down with the program.
    QObject::connect(window, &QDialog::finished, qApp, askAgain, Qt::QueuedConnection);
    return true;
}

QString helpAnchor(const QString& languageCode) {
    const QString code = languageCode.toUpper();
    if (code == QLatin1String("GER")) return QStringLiteral("#de");
    if (code == QLatin1String("FRA")) return QStringLiteral("#fr");
    return QStringLiteral("#en");
}

bool help(QWidget* owner) {
    VS_SCOPE("SDILOGBUCH:HELP");
    App* app = application();
    const HelpDisplayStandIn* display = app ? app->helpDisplay() : nullptr;
    const QString file = display ? display->helpFile : helpFilePath();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        VS_TRACE(QStringLiteral("no help file"));
        zulErrorBox(pdbTxt1(12270, file), pdbTxt(40383));
        return false;
    }
    // The page holds each language in a part of its own: it opens at the pilot's, in a page
    // of that part alone where the page has its parts.
    const QString anchor = helpAnchor(currentLanguage());
    const QString page = helpPageOfLanguage(file, anchor.mid(1));
    return showHtml(owner, (page.isEmpty() ? file : page) + anchor, pdbTxt(40383), false, true);
}

}  // namespace vs
