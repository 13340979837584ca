#include "dialogs/places/planner_window.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/browser_control.h"
#include "ui/dialog_window.h"
#include "ui/html_dialog.h"
#include "ui/tool_window_place.h"

namespace vs {

namespace {

constexpr int kTextPlannerCaption = 40636;
constexpr int kTextPlannerOffline = 96002;
constexpr int kTextPlannerNoAddress = 96003;
constexpr int kTextPlannerUnreachable = 96009;

const QString kPlannerGlobal = QStringLiteral("DLGROZURIZIZ");

bool isWebAddress(const QString& address) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

// A planner page of the pilot's own computer (a developer's planner file) needs no network.
bool isLocalPage(const QString& address) {
    return QFileInfo::exists(address.section(QLatin1Char('?'), 0, 0));
}

// The window's notice instead of the page, as a page file of the window's own (it goes with
// the window).
void showNotice(DlgHtml& window, const QString& text) {
    auto* page = new QTemporaryFile(QDir(tempDirectory()).filePath(QStringLiteral("XXXXXXXX.HTM")), &window);
    if (!page->open()) {
        VS_TRACE(QStringLiteral("no page file for the planner's notice"));
        return;
    }
    page->write("\xEF\xBB\xBF");
    page->write(DlgHtml::properHtml(QStringLiteral("<h3>%1</h3><p>%2</p>")
                                        .arg(pdbTxt(kTextPlannerCaption).toHtmlEscaped(),
                                             text.toHtmlEscaped()))
                    .toUtf8());
    page->close();
    window.setText(page->fileName(), true);
}

}  // namespace

DlgHtml* plannerWindow() {
    return qobject_cast<DlgHtml*>(getGlobal(kPlannerGlobal).value<QObject*>());
}

DlgHtml* showPlannerWindow(const QString& address, const QRect& area, bool online, QWidget* mainWindow) {
    DlgHtml* window = plannerWindow();
    if (!window) {
        window = new DlgHtml(nullptr, pdbTxt(kTextPlannerCaption), QString(), 800, 600, false, true, false);
        window->setObjectName(kPlannerGlobal);
        window->setAttribute(Qt::WA_DeleteOnClose);
        addGlobal(kPlannerGlobal, window);
        QObject::connect(window, &QObject::destroyed, [] { funGlobal(GlobalAction::Kill, kPlannerGlobal); });
        // Online, but the planner's server does not answer: said in the window, not left blank.
        if (Msizul* browser = window->browser())
            QObject::connect(browser, &Msizul::loadFailed, window, [window](const QUrl& url) {
                showNotice(*window, pdbTxt1(kTextPlannerUnreachable, url.host()));
            });
        if (mainWindow && area.isValid()) {
            window->resize(area.size().expandedTo(QSize(800, 600)));
            placeToolWindow(window, mainWindow);
            window->showDialog();
        } else {
            window->showDialog();
            if (area.isValid()) window->setGeometry(QRect(area.topLeft(), area.size().expandedTo(QSize(800, 600))));
        }
    }
    const BrowserEngine* engine = window->browser() ? window->browser()->engine() : nullptr;
    if (isLocalPage(address))
        window->setText(address);
    else if (!isWebAddress(address))
        showNotice(*window, pdbTxt(kTextPlannerNoAddress));
    else if (!online || (engine && engine->offline()))
        showNotice(*window, pdbTxt(kTextPlannerOffline));
    else
        // Through the browser's guard: a web address only while online.
        window->setText(address);
    // In front with the keyboard, unless a box or notice the pilot has yet to answer stays in
    // front of it.
    bringToFront(window, true);
    window->setFocus();
    return window;
}

}  // namespace vs
