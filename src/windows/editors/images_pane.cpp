// The pictures of one flight, listed from the flight-file folder and the reference list.

#include "windows/editors/images_pane.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

#include "foundation/file_kinds.h"
#include "foundation/file_spec.h"
#include "foundation/icons_choice.h"
#include "foundation/message_boxes.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_images.h"
#include "logbook/logbuch.h"
#include "persistence/file_list.h"
#include "ui/gui_utilities.h"
#include "ui/menus/command_registry.h"
#include "ui/window_snapping.h"

namespace vs {

namespace {

// "No pictures of the flight of %1"
constexpr int kTextNoPictures = 99501;

// The flight as the pilot names it: its date, take-off and landing time, and area.
QString flightInWords(Flight& flight) {
    // The date is the only unconditional part: the landing time appears only behind a take-off
    // time, and the area only if something is left after trimming. With every value present the
    // result reads like "13.08.2022, 12:27 - 15:56 (area)".
    QString text = flightvalues::valueText(flight.property(QStringLiteral("FLIGHTDATE")));
    const QString start = flight.property(QStringLiteral("TIMESTART")).toString().trimmed();
    const QString land = flight.property(QStringLiteral("TIMELAND")).toString().trimmed();
    if (!start.isEmpty()) text += QStringLiteral(", ") + start + (land.isEmpty() ? QString() : QStringLiteral(" - ") + land);
    const QString area = flight.area().trimmed();
    if (!area.isEmpty()) text += QStringLiteral(" (") + area + QLatin1Char(')');
    return text;
}

}  // namespace

namespace {

constexpr int kSpacing = 15;
constexpr int kRedrawDelayMs = 500;

// The local static is built on the first call, so actions can be installed before any pane exists.
// The buttons look them up at each click, which lets a later change reach panes that are already
// open.
ImageActions& actionsRef() {
    static ImageActions actions;
    return actions;
}

QString folderOfFlights() { return flightFileFolder(); }

void desktopView(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// The desktop knows no "edit" verb: a picture editor found on the path gets the file as its
// one argument (no shell between), else the desktop opens it.
void desktopEdit(const QString& path) {
    // The order of the names is the order of preference. A program that is found but does not
    // start leaves the loop running, and the next one is tried.
    for (const char* program : {"gimp", "krita", "pinta"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {path}, folderOfFlights())) return;
    }
    desktopView(path);
}

void desktopPrint(const QString& path, QWidget* owner) {
    QImageReader reader(path);
    // The orientation must be switched on before read(); otherwise the pixels come back as stored
    // and a rotated photo would print on its side.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file ends here, before the pilot is asked to choose a printer.
    if (image.isNull()) return;
    QPrinter printer;
    printer.setDocName(QFileInfo(path).fileName());
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // The picture grows or shrinks until one side meets the page and starts in the top left
    // corner. On a page of 4800 x 6800 dots, 4000 x 3000 pixels become 4800 x 3600.
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
}

QString decimalText(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// The whole set is replaced, not merged: installing only a view action puts edit and print back to
// the desktop functions.
void setImageActions(ImageActions actions) { actionsRef() = std::move(actions); }

ImagesPane::ImagesPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DTAIMAGES"));
    setAcceptDrops(true);
    setAutoFillBackground(false);
    if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
    // Kept in the order the row is laid out from the right: next first, previous last.
    addButton(QStringLiteral("PSHNEXT"), QStringLiteral(">>"), pdbTxt(14034), QStringLiteral("BMPNEXT"));
    addButton(QStringLiteral("PSHPRINT"), pdbTxt(14035), {}, QStringLiteral("BMPPRINT"));
    addButton(QStringLiteral("PSHDEL"), pdbTxt(14036), {}, QStringLiteral("BMPTRAY"));
    addButton(QStringLiteral("PSHSTART"), pdbTxt(14038), {}, QStringLiteral("BMPEDIT"));
    addButton(QStringLiteral("PSHVIEW"), pdbTxt(14040), pdbTxt(14041), QStringLiteral("BMPVIEW"));
    addButton(QStringLiteral("PSHPREV"), QStringLiteral("<<"), pdbTxt(14042), QStringLiteral("BMPPREV"));
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(kRedrawDelayMs);
    connect(&resizeTimer_, &QTimer::timeout, this, [this] {
        // Without this flag layoutPicture would return at once and keep the rectangle worked out
        // for the old size.
        redraw_ = true;
        layoutPicture();
        update();
    });
    // The two closing calls need all six buttons: adjust places them, and updateCaptions fetches
    // PSHSTART, PSHDEL and PSHPRINT by name and uses the pointers directly.
    adjust();
    updateCaptions();
}

ImagesPane::~ImagesPane() = default;

QToolButton* ImagesPane::addButton(const QString& name, const QString& caption, const QString& tip,
                                   const QString& bitmap) {
    // The pane is the Qt parent and deletes the button; buttons_ only refers to it.
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    const QPixmap pixmap = holeBitmap(bitmap, true);
    if (!pixmap.isNull()) {
        b->setIcon(QIcon(pixmap));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFixedSize(20, 20);
    } else {
        // Without a bitmap the width has to make room for the caption. The height stays 20 in both
        // branches, because drawingArea measures only the first button and takes it for the whole
        // row.
        b->setFixedSize(name == QLatin1String("PSHNEXT") || name == QLatin1String("PSHPREV") ? 30
                        : name == QLatin1String("PSHPRINT")                                  ? 120
                                                                                             : 60,
                        20);
    }
    // The button's name is the pane's operation it runs.
    connect(b, &QToolButton::clicked, this, [this, name] {
        if (name == QLatin1String("PSHNEXT")) pshNext();
        else if (name == QLatin1String("PSHPREV")) pshPrev();
        else if (name == QLatin1String("PSHVIEW")) pshView();
        else if (name == QLatin1String("PSHSTART")) pshStart();
        else if (name == QLatin1String("PSHPRINT")) pshPrint();
        else if (name == QLatin1String("PSHDEL")) pshDel();
    });
    buttons_.append(b);
    return b;
}

QToolButton* ImagesPane::button(const QString& name) const {
    for (QToolButton* b : buttons_)
        if (b->objectName() == name) return b;
    return nullptr;
}

// The row is centred on the lower edge, 4 pixels above it, and runs from right to left in
// the buttons' order.
void ImagesPane::adjust() {
    int total = 0;
    bool first = true;
    for (QToolButton* b : buttons_) {
        // A child that has not been shown yet also reports isHidden(), as it does when the
        // constructor calls this method. Only an explicit hide takes a button out of the total.
        if (b->isHidden() && b->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        total += b->width() + (first ? 0 : kSpacing);
        first = false;
    }
    int x = 0;
    for (int i = 0; i < buttons_.size(); ++i) {
        QToolButton* b = buttons_[i];
        // Six icon buttons of 20 pixels with five gaps of 15 make a total of 195. In a pane 800
        // wide the first lands at 497 - 20 = 477, the next at 442, and the sixth at 302.
        x = i == 0 ? (width() + total) / 2 - b->width() : x - b->width() - kSpacing;
        b->move(x, height() - 4 - b->height());
    }
}

QRect ImagesPane::drawingArea() const {
    // The picture gets what the button row leaves: a pane 521 pixels high with buttons of 20 gives
    // an area 500 high. In a very low pane the height stops at 0.
    const int h = buttons_.isEmpty() ? 0 : buttons_.first()->height();
    return QRect(0, 0, width(), qMax(0, height() - (h + 1)));
}

void ImagesPane::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    reread(true);
    // reread keeps the place of a picture whose path is found again. Going back to 0 makes pshNext
    // land on 1, the first picture; with an empty list it stays 0 and the display is cleared.
    count_ = 0;
    pshNext();
}

void ImagesPane::reread(bool refresh) {
    // The picture on display is remembered by path, not by number, since files added or removed in
    // the folder shift the numbers. This has to happen before the list is cleared.
    const QString remembered =
        count_ > 0 && count_ <= files_.size() ? files_[count_ - 1].path : QString();
    files_.clear();
    const QString folder = folderOfFlights();
    // Without an identity the folder pattern would take every file of the folder.
    if (flight_ && !flight_->id().isEmpty() && !folder.isEmpty()) {
        const auto refs = imageRefs(*flight_);
        const QString refExtension = imageRefExtension().toLower();
        for (const QString& name : flightFileNames(folder, flight_->id())) {
            if (!QFileInfo(folder + name).isFile()) continue;
            if (name.toLower().contains(refExtension)) {
                // The reference list counts from 1. A reference whose target does not exist at the
                // moment is left out here but stays in the list, so it turns up again on a later
                // reread once the file is back.
                for (int i = 1; refs && i <= refs->count(); ++i) {
                    const auto spec = refs->getFileSpec(i);
                    if (!spec || !isImageFile(spec->extension())) continue;
                    const QFileInfo info(spec->fullPath());
                    if (info.isFile()) files_.append({spec->fullPath(), info.size(), true});
                }
            } else if (isImageFile(name)) {
                files_.append({folder + name, QFileInfo(folder + name).size(), false});
            }
        }
    }
    // The first picture is the fallback when the remembered path is no longer listed.
    count_ = files_.isEmpty() ? 0 : 1;
    for (int i = 0; i < files_.size(); ++i)
        if (!remembered.isEmpty() && files_[i].path == remembered) {
            count_ = i + 1;
            break;
        }
    // dropFiles passes false because it picks the picture to show itself; refreshing here would
    // decode one that is replaced right away.
    if (refresh) refreshCurrent();
    updateCaptions();
}

void ImagesPane::refreshCurrent() {
    // A count_ outside 1 to the list's size gives an empty path, which blanks the picture. Callers
    // can therefore change the list first and refresh afterwards.
    setText(count_ > 0 && count_ <= files_.size() ? files_[count_ - 1].path : QString());
}

bool ImagesPane::setText(const QString& path) {
    // The path is not compared with the old one, so setting the same path reads the file again.
    file_ = path;
    redraw_ = true;
    layoutPicture();
    update();
    return true;
}

QString ImagesPane::currentFile() const {
    // The disk is asked on each call: a picture deleted by another program since the last reread
    // counts as none, and the buttons that act on the current file then do nothing.
    if (count_ <= 0 || count_ > files_.size()) return {};
    const QString path = files_[count_ - 1].path;
    return QFileInfo(path).isFile() ? path : QString();
}

bool ImagesPane::byRef() const { return count_ > 0 && count_ <= files_.size() && files_[count_ - 1].byRef; }

// This goes by the path on display, not by count_. The two part in pshDel, where file_ is emptied
// while count_ still points at the entry to be deleted.
bool ImagesPane::valid() const { return !file_.isEmpty() && QFileInfo(file_).isFile(); }

QString ImagesPane::updateCaptions() {
    const QString current = currentFile();
    // Only the flight's own files count towards the megabytes, while the number of pictures
    // includes the references. Own files of 1310720 bytes give 1310720 / 1048576 = "1.25".
    qint64 own = 0;
    for (const Entry& e : files_)
        if (!e.byRef) own += e.size;
    QString caption;
    if (flight_) {
        const int n = static_cast<int>(files_.size());
        const QString which = flightInWords(*flight_);
        if (n == 0)
            caption = pdbTxt1(kTextNoPictures, which);
        else
            caption = pdbTxt2(n == 1 ? 98042 : 98043, QString::number(n), which) + QStringLiteral(" (") +
                      decimalText(static_cast<double>(own) / 1048576.0, 2) + QLatin1Char(' ') + pdbTxt(98903) +
                      QLatin1Char(')');
    }
    // An empty pane says so instead of staying black.
    const QString empty = files_.isEmpty() ? caption : QString();
    if (empty != emptyText_) {
        emptyText_ = empty;
        update();
    }
    QToolButton* start = button(QStringLiteral("PSHSTART"));
    QToolButton* del = button(QStringLiteral("PSHDEL"));
    QToolButton* print = button(QStringLiteral("PSHPRINT"));
    if (current.isEmpty()) {
        // This is more than a caption update: with no usable current file the position falls back
        // to 0, from where pshNext goes to the first picture and pshPrev to the last.
        count_ = 0;
        start->setToolTip({});
        del->setToolTip({});
        print->setToolTip({});
    } else {
        start->setToolTip(pdbTxt1(14048, current));
        del->setToolTip(pdbTxt1(byRef() ? 14049 : 14050, current));
        print->setToolTip(pdbTxt1(14051, current));
    }
    if (flight_) emit captionChanged(caption);
    return caption;
}

void ImagesPane::pshNext() {
    // The round closes at the end: with three pictures, 3 is followed by 1. An empty list leaves
    // count_ alone, and the refresh shows nothing.
    if (!files_.isEmpty()) count_ = count_ + 1 > files_.size() ? 1 : count_ + 1;
    refreshCurrent();
    updateCaptions();
}

void ImagesPane::pshPrev() {
    // From 1, and also from 0, the step back goes to the last picture.
    if (!files_.isEmpty()) count_ = count_ - 1 < 1 ? static_cast<int>(files_.size()) : count_ - 1;
    refreshCurrent();
    updateCaptions();
}

void ImagesPane::pshView() {
    const QString f = currentFile();
    if (f.isEmpty()) return;
    if (actionsRef().view) actionsRef().view(f);
    else desktopView(f);
}

void ImagesPane::pshStart() {
    const QString f = currentFile();
    if (f.isEmpty()) return;
    if (actionsRef().edit) actionsRef().edit(f);
    else desktopEdit(f);
}

void ImagesPane::pshPrint() {
    const QString f = currentFile();
    if (f.isEmpty()) return;
    if (actionsRef().print) actionsRef().print(f, this);
    else desktopPrint(f, this);
}

void ImagesPane::pshDel() {
    // Both keys are read before or instead of the question, while the pilot still holds them from
    // the click. Ctrl means every picture of the flight, Shift skips the question.
    const bool all = ctrlPressed();
    const QString current = currentFile();
    if (current.isEmpty()) return;
    if (!shiftPressed()) {
        const QString question =
            all ? pdbTxt(14043) : pdbTxt2(14046, pdbTxt(byRef() ? 14044 : 14045), current);
        if (!zulJaNeinBox(question, pdbTxt(14047))) return;
    }
    VS_TRACE(QStringLiteral("del ") + current);
    setText(QString());  // the picture is not held open while its file goes
    if (all) {
        // Referenced pictures belong to the pilot elsewhere: only the list forgets them.
        for (const Entry& e : files_)
            if (!e.byRef) QFile::remove(e.path);
        if (flight_)
            if (const auto refs = imageRefs(*flight_)) {
                refs->clear();
                refs->flush();
            }
        // The list is rebuilt from the folder, not just emptied, so an own file that could not be
        // removed appears again.
        reread(true);
        refreshCurrent();
        if (rowRefresh_) rowRefresh_();
    } else {
        // currentFile() returned a path, so count_ lies within the list and the index is valid.
        const int index = count_ - 1;
        bool done = false;
        if (files_[index].byRef) {
            const auto refs = flight_ ? imageRefs(*flight_) : nullptr;
            // The steps depend on each other: the list is written only if the entry was taken out,
            // and the deletion counts only if the writing succeeded.
            done = refs && refs->removeFile(current) && refs->flush();
        } else {
            QFile::remove(current);
            // The result is judged by the file being gone, so one that had already disappeared
            // also leaves the list.
            done = !QFileInfo::exists(current);
        }
        if (done) {
            files_.removeAt(index);
            // The number stays, so the following picture moves up into view. Only at the end does
            // it step back: after deleting 3 of 3, count_ becomes 2.
            if (!files_.isEmpty()) count_ = qMin(static_cast<int>(files_.size()), count_);
            refreshCurrent();
            if (rowRefresh_) rowRefresh_();
        }
    }
    updateCaptions();
}

void ImagesPane::dropFiles(const QStringList& paths, bool copy) {
    if (paths.isEmpty() || !flight_) return;
    std::optional<QSize> size;
    std::unique_ptr<Progress> progress;
    if (copy) {
        // The size is asked for once, before the loop, and holds for all copies of this drop.
        // References leave the files as they are and need neither size nor progress.
        size = getImageDimension();
        ProgressSpec spec;
        spec.lines = {pdbTxt(14033)};
        spec.steps = paths.size();
        progress = ui().startProgress(spec);
    }
    bool rowChanged = false;
    bool refsChanged = false;
    QString shown;
    for (const QString& path : paths) {
        // The progress moves before the picture test, because steps counts every dropped path,
        // including those skipped as no picture.
        if (progress) progress->update(QFileInfo(path).fileName());
        if (!isImageFile(QFileInfo(path).suffix())) continue;
        const QString added = addImage(*flight_, path, copy ? size : std::nullopt, !copy);
        if (!added.isEmpty()) {
            // This must match the path the list will hold: a copy is looked up under the path
            // addImage returned, a reference under the place it was dropped from.
            shown = copy ? added : path;
            rowChanged = true;
            refsChanged = refsChanged || !copy;
        }
    }
    if (progress) progress->end();
    // The reference list is written once after the loop, and before reread looks at the folder
    // again.
    if (refsChanged)
        if (const auto refs = imageRefs(*flight_)) refs->flush();
    if (rowChanged && rowRefresh_) rowRefresh_();
    const int before = static_cast<int>(files_.size());
    reread(false);
    if (files_.size() > before) {
        // The list is in name order: the picture just added is shown wherever it landed.
        count_ = before + 1;
        for (int i = 0; i < files_.size(); ++i)
            if (files_[i].path.compare(shown, Qt::CaseInsensitive) == 0) count_ = i + 1;
        setText(files_[count_ - 1].path);
    }
}

// ---- drawing ------------------------------------------------------------------------------

// The picture is read once per file and its place worked out once per size: painting only
// draws what is ready.
void ImagesPane::layoutPicture() {
    // setText, the resize timer and showEvent raise the flag; other calls cost nothing. It is
    // lowered even if the pane is hidden, which is why showEvent raises it again.
    if (!redraw_) return;
    redraw_ = false;
    image_ = QImage();
    info_.clear();
    pictureRect_ = QRect();
    if (!isVisible() || !valid()) return;
    QImageReader reader(file_);
    reader.setAutoTransform(true);
    image_ = reader.read();
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) {
        VS_TRACE(QStringLiteral("picture not read"), file_, reader.errorString());
        image_ = QImage();
        return;
    }
    const QRect area = drawingArea();
    const double w = image_.width();
    const double h = image_.height();
    // The smaller quotient decides, so both sides fit. For 4000 x 3000 pixels in an area of 800 x
    // 500 these are 0.18 and 0.15; 0.15 gives a picture of 600 x 450.
    const double s = qMin(0.9 * area.width() / w, 0.9 * area.height() / h);
    const double pixels = w * h;
    // Small pictures keep one decimal, as whole numbers would show many of them as 0: 640 x 480
    // gives 0.3, while 4000 x 3000 gives 11.
    const QString mega = pixels < 1048576.0 ? decimalText(pixels / 1048576.0, 1)
                                            : QString::number(qRound(pixels / 1048576.0));
    info_ = pdbTxt2(98044, QString::number(image_.width()), QString::number(image_.height()))
                .replace(QStringLiteral("%3"), mega)
                .replace(QStringLiteral("%4"), QString::number(QFileInfo(file_).size() / 1024));
    const QSize drawn(qRound(w * s), qRound(h * s));
    // QRect::center() rounds down, hence the 1: in the area of 800 x 500 it is (399, 249), and the
    // 600 x 450 picture starts at (100, 25).
    pictureRect_ = QRect(QPoint(area.center().x() + 1 - drawn.width() / 2,
                                area.center().y() + 1 - drawn.height() / 2),
                         drawn);
    // The line sits in the free band between the picture and the buttons.
    const int t = static_cast<int>((area.height() - h * s) / 4);
    infoPoint_ = QPoint(area.width() / 2, area.bottom() - t + 2);
}

void ImagesPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!emptyText_.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
    }
    // Stays black, apart from the empty text, when there is no picture or it could not be read.
    if (pictureRect_.isEmpty() || image_.isNull()) return;
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    // A pale yellow line marks a referenced picture, white one of the flight's own.
    p.setPen(byRef() ? QColor(255, 255, 128) : QColor(Qt::white));
    const QFontMetrics fm(font);
    const int tw = fm.horizontalAdvance(info_);
    p.drawText(QRect(infoPoint_.x() - tw / 2 - 2, infoPoint_.y() - fm.height() / 2, tw + 4, fm.height()),
               Qt::AlignCenter, info_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pictureRect_, image_);
}

void ImagesPane::resizeEvent(QResizeEvent* event) {
    // The buttons follow the new size at once; only the costly decoding waits for the timer, which
    // each further start() sets back to the full delay.
    QWidget::resizeEvent(event);
    adjust();
    // A series of size changes redraws once, after the last.
    resizeTimer_.start();
}

void ImagesPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw_ = true;
    layoutPicture();
}

void ImagesPane::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL lets the drag in; dropEvent sorts out the local files and dropFiles the pictures.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ImagesPane::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ImagesPane::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    // Shift is read now and captured by value, so the choice made at the drop holds even if the
    // key is released before the work runs.
    const bool copy = shiftPressed() || event->modifiers().testFlag(Qt::ShiftModifier);
    if (paths.isEmpty()) return;
    // Through the gate of the pilot's choices: refused while work is in hand, which may work
    // on the very flight the pictures go to, and then not taken from the drag.
    if (WorkInHand::runChoice(this, [this, paths, copy] { dropFiles(paths, copy); }))
        event->acceptProposedAction();
}

}  // namespace vs
