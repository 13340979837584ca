#include "ui/html_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShortcut>
#include <QTemporaryFile>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "ui/form_texts.h"
#include "foundation/trace.h"
#include "ui/browser_control.h"
#include "ui/geometry.h"
#include "ui/tool_window_place.h"

namespace vs {

namespace {
bool isWeb(const QString& name) {
    const QString lower = name.toLower();
    return lower.contains(QStringLiteral("http:")) || lower.contains(QStringLiteral("https:"));
}

// A local name without its "?query" or "#place" (a file whose own name holds "#" stays whole).
QString withoutQuery(const QString& name) {
    if (QFileInfo::exists(name)) return name;
    const qsizetype q = name.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    return q >= 0 ? name.left(q) : name;
}
}  // namespace

DlgHtml::DlgHtml(QWidget* owner, const QString& caption, const QString& text, int width,
                 int height, bool esc, bool fileMode, bool printButton)
    : QDialog(owner, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(formText(10076, QStringLiteral("Abbruch")), this)),
      print_(new QPushButton(formText(20000, QStringLiteral("Drucken (mit Vorschau)")), this)) {
    setWindowTitle(caption.isEmpty() ? pdbTxt(98000) : caption);
    ok_->setObjectName(QStringLiteral("PSHOK"));
    cancel_->setObjectName(QStringLiteral("PSHCANCEL"));
    print_->setObjectName(QStringLiteral("PSHPRINT"));
    ok_->setDefault(true);
    ok_->setToolTip(pdbTxt(20001));
    cancel_->setToolTip(pdbTxt(10076));
    print_->setToolTip(pdbTxt(20000));
    connect(ok_, &QPushButton::clicked, this, &DlgHtml::pshOk);
    connect(cancel_, &QPushButton::clicked, this, &DlgHtml::pshCancel);
    connect(print_, &QPushButton::clicked, this, &DlgHtml::pshPrint);
    // The optical zoom by the desktop's zoom keys (Ctrl++ and Ctrl+-), also while the page
    // has the focus.
    for (const auto& [keys, step] : {std::pair{QKeySequence::ZoomIn, &DlgHtml::pshZoomIn},
                                     std::pair{QKeySequence::ZoomOut, &DlgHtml::pshZoomOut}}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, step);
    }
    for (QPushButton* b : {ok_, cancel_, print_}) b->resize(b->sizeHint());

    if (owner && !owner->windowIcon().isNull()) setWindowIcon(owner->windowIcon());
    if (printButton) {
        buttons_ = {ok_, print_, cancel_};
    } else {
        buttons_ = {ok_, cancel_};
        print_->hide();
    }
    fileBased_ = fileMode;
    browser_ = new Msizul(this);
    browser_->show();
    resize(width > 0 ? width : 800, height > 0 ? height : 800);
    adjust();
    setEsc(esc);
    setText(text, false);
}

DlgHtml::~DlgHtml() {
    delete browser_;
    browser_ = nullptr;
    // The temporary file of text mode goes with the window.
    tempFile_.reset();
}

QString DlgHtml::properHtml(const QString& text) {
    if (!text.left(40).toUpper().contains(QStringLiteral("<BODY>")))
        return QStringLiteral("<HTML><BODY>") + text + QStringLiteral("</BODY></HTML>");
    return text;
}

bool DlgHtml::valid() const {
    if (html_.isEmpty()) return false;
    if (!fileBased_) return true;
    return QFileInfo::exists(withoutQuery(html_)) ||
           html_.startsWith(QStringLiteral("http"), Qt::CaseInsensitive);
}

bool DlgHtml::setEsc(bool on) {
    esc_ = on;
    cancel_->setVisible(on);
    cancel_->setEnabled(on);
    return on;
}

bool DlgHtml::setText(const QString& text, bool navigateDirectly) {
    if (text.isEmpty()) return false;
    if (fileBased_) {
        html_ = text;
        if (isWeb(html_) || QFileInfo::exists(withoutQuery(html_))) {
            if (navigateDirectly) browser_->navigate(html_);
            else browser_->setMyVal(html_);
            return true;
        }
        return false;
    }
    auto file = std::make_unique<QTemporaryFile>(QDir(tempDirectory()).filePath(QStringLiteral("XXXXXXXX.HTM")));
    if (!file->open()) {
        VS_TRACE(QStringLiteral("no temporary file for the HTML window"));
        return false;
    }
    // UTF-8 with its byte-order mark, so every browser reads the text as written.
    file->write("\xEF\xBB\xBF");
    file->write(properHtml(text).toUtf8());
    file->flush();
    file->close();
    html_ = file->fileName();
    // The page shown before goes now, not only when the window closes.
    tempFile_ = std::move(file);
    browser_->setMyVal(html_);
    return true;
}

void DlgHtml::showDialog() {
    shown_ = true;
    // A report belongs to the window that asked and stays above it; one that no window
    // asked for (the XC planner) is a window of its own, minimised alone. It stays a dialog:
    // the window manager keeps it among the tool windows, the newest in front, where a plain
    // window would lie under every tool window opened before it.
    if (!isModal() && !parentWidget() && !isVisible()) setWindowFlag(Qt::WindowMinimizeButtonHint);
    show();
    if (zoom_ != 100 && browser_->engine()) browser_->engine()->setZoom(zoom_);
}

void DlgHtml::zoom(int percent) {
    const int n = qBound(5, percent, 300);
    if (n == zoom_) return;
    zoom_ = n;
    if (shown_ && browser_->engine()) browser_->engine()->setZoom(n);
}

void DlgHtml::pshZoomIn() {
    if (zoom_ < 300) zoom(zoom_ * 2);
}

void DlgHtml::pshZoomOut() {
    if (zoom_ > 25) zoom(zoom_ / 2);
}

void DlgHtml::addButton(QPushButton* button, bool layoutNow) {
    if (!button || button->objectName().isEmpty()) return;
    button->setParent(this);
    button->resize(button->sizeHint());
    buttons_.insert(buttons_.size() - 1, button);
    button->show();
    if (layoutNow) adjust();
}

QList<QPushButton*> DlgHtml::buttons() const {
    QList<QPushButton*> result;
    for (const auto& b : buttons_)
        if (b) result.append(b);
    return result;
}

void DlgHtml::pshPrint() {
    if (!browser_->engine() || printing_) return;
    printing_ = true;
    browser_->engine()->printPreview();
    printing_ = false;
    if (closeAfterPrint_) {
        const int result = *closeAfterPrint_;
        closeAfterPrint_.reset();
        QDialog::done(result);
    }
}

void DlgHtml::done(int result) {
    if (printing_) {
        closeAfterPrint_ = result;
        return;
    }
    QDialog::done(result);
}

void DlgHtml::pshOk() {
    positiv_ = true;
    done(0);
}

void DlgHtml::pshCancel() {
    positiv_ = false;
    done(0);
}

void DlgHtml::reject() {
    // Esc and the close button end the window and leave positiv() as it was.
    VS_TRACE(QStringLiteral("Esc DLGHTML"));
    done(1);
}

void DlgHtml::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    adjust();
}

void DlgHtml::adjust() {
    // y up: the first button 20 pixels from the right edge, 2 above the bottom; each
    // further one 30 pixels to the left of the one before, as high as it.
    const int h = height();
    QPushButton* previous = nullptr;
    QPoint origin;
    for (QPushButton* b : buttons()) {
        if (!previous) {
            origin = QPoint(width() - b->width() - 20, 2);
            b->setGeometry(fromYUp(origin, b->size(), h));
        } else {
            origin = QPoint(origin.x() - b->width() - 30, origin.y());
            b->setGeometry(fromYUp(origin, QSize(b->width(), previous->height()), h));
        }
        previous = b;
    }
    const int okHeight = ok_->height();
    browser_->setGeometry(fromYUp(QPoint(0, okHeight + 6), QSize(width(), h - (okHeight + 6)), h));
}

namespace {

// Width or height 0 take the owner's (the window then covers its client area), otherwise
// the window stands at half its size from the owner's lower-left corner.
struct HtmlPlacement {
    int width = 0;
    int height = 0;
    bool fullSize = false;
};

HtmlPlacement htmlPlacement(const QWidget* owner, int width, int height) {
    HtmlPlacement p{width, height, false};
    if (owner && width == 0) {
        p.width = owner->frameGeometry().width();
        p.fullSize = true;
    }
    if (owner && height == 0) {
        p.height = owner->frameGeometry().height();
        p.fullSize = true;
    }
    return p;
}

void placeHtmlDialog(DlgHtml& dialog, QWidget* owner, const HtmlPlacement& p) {
    if (!owner) {
        dialog.resize(p.width > 0 ? p.width : 800, p.height > 0 ? p.height : 800);
        return;
    }
    // Places are measured from the lower-left corner of the owner's client area.
    const QPoint lowerLeft = owner->mapToGlobal(QPoint(0, owner->height()));
    QPoint origin;
    if (p.fullSize) {
        dialog.resize(owner->size());
        // As large as the main window it belongs to, but where it leaves that window's title,
        // menu and tool bars in sight: beside it where the screen has room, else below its
        // bars.
        if (auto* main = qobject_cast<QMainWindow*>(owner->window())) {
            placeToolWindow(&dialog, main);
            return;
        }
    } else {
        dialog.resize(p.width, p.height);
        origin = QPoint(p.width / 2, p.height / 2);
    }
    dialog.move(lowerLeft.x() + origin.x(), lowerLeft.y() - origin.y() - dialog.frameGeometry().height());
}

}  // namespace

bool showHtml(QWidget* owner, const QString& text, const QString& caption, bool esc,
              bool fileMode, const DlgHtmlFactory& factory, int width, int height) {
    const HtmlPlacement p = htmlPlacement(owner, width, height);
    DlgHtml* dialog = factory ? factory(owner, caption, text, p.width, p.height, esc, fileMode)
                              : new DlgHtml(owner, caption, text, p.width, p.height, esc, fileMode);
    if (!dialog) return false;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->valid()) {
        VS_TRACE(QStringLiteral("invalid oDlg:"), dialog->shownPath());
        delete dialog;
        return false;
    }
    placeHtmlDialog(*dialog, owner, p);
    dialog->showDialog();
    return dialog->positiv();
}

bool confirmHtml(QWidget* owner, const QString& html, const QString& caption) {
    const HtmlPlacement p = htmlPlacement(owner, 0, 0);
    DlgHtml dialog(owner, caption, html, p.width, p.height, true, false);
    if (!dialog.valid()) return false;
    placeHtmlDialog(dialog, owner, p);
    bool confirmed = false;
    QObject::connect(dialog.okButton(), &QPushButton::clicked, &dialog, [&confirmed] { confirmed = true; });
    dialog.exec();
    return confirmed && dialog.positiv();
}

}  // namespace vs
