/*
 * Adapts standard Qt widgets to what forms need: colours, captions and pictures that follow a
 * state, keys and clicks that are swallowed or turned into a dialog result, and fields for a date
 * or a dotted address. Much of this sits in overridden event handlers, where calling the base
 * handler first, last or not at all decides the behaviour. Two pieces of state are shared by the
 * whole program: the port lister, which must be installed before a port box is filled or the box
 * ends up empty, and the counter behind the pointer's show() and hide().
 */
#include "ui/small_controls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <algorithm>

#include "ui/geometry.h"
#include "ui/gui_utilities.h"
#include "ui/meta_access.h"

namespace vs {

namespace {
// rgb() leaves out the alpha value, so a translucent white counts as white too; comparing the
// QColor objects themselves would also compare alpha and colour model.
bool isWhiteColour(const QColor& c) { return c.isValid() && c.rgb() == QColor(Qt::white).rgb(); }

// Sets three palette roles because widgets paint from different ones: entry fields from Base,
// buttons from Button, plain areas from Window.
void setBackgroundColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A static inside the function exists from the first call on, so a lister can be installed at any
// point of start-up.
PortComboBox::PortLister& portLister() {
    static PortComboBox::PortLister lister;
    return lister;
}

// One count for all AniPointer objects; 0 or more means the pointer is visible.
int gPointerCounter = 0;
}  // namespace

ColorDateTimePicker::ColorDateTimePicker(QWidget* parent) : QDateEdit(parent) {
    // The lowest date stands for "none" and reads as a blank.
    setSpecialValueText(QStringLiteral(" "));
}

// The minimum date doubles as the mark for "none", so that one day cannot be stored as a real
// date: dateOrNone() reports it as invalid.
void ColorDateTimePicker::setDateOrNone(const QDate& date) {
    setDate(date.isValid() ? date : minimumDate());
}

QDate ColorDateTimePicker::dateOrNone() const {
    return date() == minimumDate() ? QDate() : date();
}

// The blank state is read before the base class handles the press, as that may change the date.
// Without the page change a blank field's calendar would open at the minimum date, far from today.
void ColorDateTimePicker::mousePressEvent(QMouseEvent* event) {
    const bool none = !dateOrNone().isValid();
    QDateEdit::mousePressEvent(event);
    if (none && calendarPopup() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

// On a blank field the step count is ignored: stepBy(-3) gives today, and only the next step
// counts from there.
void ColorDateTimePicker::stepBy(int steps) {
    if (!dateOrNone().isValid()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void ColorDateTimePicker::setBackground(const QColor& colour) {
    setBackgroundColour(this, colour);
    // Read again after the helper has run, so that the text colour is added to the new background
    // roles instead of replacing them.
    QPalette p = palette();
    p.setColor(QPalette::Text, isWhiteColour(colour) ? QColor(Qt::black) : QColor(Qt::red));
    setPalette(p);
}

QColor CmbFlat::setBackground(const QColor& colour) {
    setBackgroundColour(this, colour);
    if (!label_) return colour;
    const QColor labelColour =
        isWhiteColour(colour) && parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                : colour;
    QPalette p = label_->palette();
    p.setColor(QPalette::Window, labelColour);
    label_->setPalette(p);
    label_->setAutoFillBackground(true);
    return labelColour;
}

QColor CmbFlat::background() const {
    if (label_ && parentWidget()) return parentWidget()->palette().color(QPalette::Window);
    return palette().color(QPalette::Base);
}

void FullListBox::keyPressEvent(QKeyEvent* event) {
    // The dialog ends on the key's release, not on its press.
    switch (event->key()) {
        // Accepting the press keeps it from reaching the QDialog, which would itself act on Enter
        // and Escape at once.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: event->accept(); return;
        default: QListWidget::keyPressEvent(event);
    }
}

void FullListBox::keyReleaseEvent(QKeyEvent* event) {
    QListWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) endDialog(1);
    else if (event->key() == Qt::Key_Escape) endDialog(0);
}

void FullListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    endDialog(1);
}

// Goes by window(), not the parent, so the list may sit inside nested widgets; in a window that is
// no QDialog nothing happens.
void FullListBox::endDialog(int result) {
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(result);
}

// The labels are children of the owner, since they stand outside the slider's own rectangle.
// Moving the slider therefore needs place(); setGeometry() alone would leave them behind.
ExtSlider::ExtSlider(QWidget* owner, const QPoint& origin, const QSize& size)
    : QSlider(Qt::Horizontal, owner) {
    QFont small = font();
    small.setPixelSize(9);
    auto makeLabel = [&](Qt::Alignment align) {
        auto* label = new QLabel(owner);
        label->setFont(small);
        label->setAlignment(align | Qt::AlignVCenter);
        label->show();
        return label;
    };
    min_ = makeLabel(Qt::AlignLeft);
    max_ = makeLabel(Qt::AlignRight);
    value_ = makeLabel(Qt::AlignHCenter);
    QPalette p = value_->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    value_->setPalette(p);
    value_->setAutoFillBackground(true);
    place(origin, size);
    value_->setText(QString::number(value()));
    // A drag by the pilot shows its value too, not only a value set by the program.
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (value_) value_->setText(QString::number(value));
    });
}

// Heights count upwards from the parent's bottom edge. With origin (0, 1), size 150 x 40 and a
// parent 41 high, the slider covers heights 14 to 41 and the labels 0 to 11; across, they span 10
// to 50, 60 to 100 and 120 to 160. The parent's height enters the result, so a change of it calls
// for placing anew.
void ExtSlider::place(const QPoint& origin, const QSize& size) {
    const int canvas = parentWidget() ? parentWidget()->height() : 0;
    const QPoint o(origin.x(), origin.y() + 13);
    setGeometry(fromYUp(o, QSize(size.width(), size.height() - 13), canvas));
    const auto put = [&](QLabel* label, int x) {
        if (label) label->setGeometry(fromYUp(QPoint(x, o.y() - 14), QSize(40, 11), canvas));
    };
    put(min_, o.x() + 10);
    put(max_, o.x() + size.width() - 30);
    put(value_, o.x() + size.width() / 2 - 15);
}

ExtSliderField::ExtSliderField(QWidget* parent) : QWidget(parent) {
    // 40 pixels for the slider and its strip, one more: its labels reach a pixel below.
    setFixedHeight(41);
    setMinimumWidth(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider_ = new ExtSlider(this, QPoint(0, 1), QSize(width() - 10, 40));
}

void ExtSliderField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The maximum label reaches 10 pixels past the slider's right end.
    slider_->place(QPoint(0, 1), QSize(width() - 10, 40));
}

// Hides QSlider's non-virtual slot, so a call through a QSlider pointer bypasses it; the label
// then relies on valueChanged, which is not sent when the value stays the same.
void ExtSlider::setValue(int value) {
    QSlider::setValue(value);
    if (value_) value_->setText(QString::number(value));
}

void ExtSlider::setRange(int minimum, int maximum) {
    QSlider::setRange(minimum, maximum);
    if (min_) {
        min_->setText(QString::number(minimum));
        max_->setText(QString::number(maximum));
    }
}

// The base handler is left out on purpose: it is what would start the caret.
void SingleLineEditRo::focusInEvent(QFocusEvent*) {}
void SingleLineEditRo::keyPressEvent(QKeyEvent* event) { event->accept(); }
void SingleLineEditRo::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void SingleLineEditRo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) event->accept();
    else QLineEdit::mousePressEvent(event);
}
void SingleLineEditRo::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) event->accept();
    else QLineEdit::mouseReleaseEvent(event);
}
void SingleLineEditRo::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
// The owner's method runs first, then the usual double-click handling of the line edit.
void SingleLineEditRo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (QWidget* owner = parentWidget(); hasMethod(owner, QStringLiteral("mouseButtonDoubleClick"), 0))
        callMethod(owner, QStringLiteral("mouseButtonDoubleClick"));
    QLineEdit::mouseDoubleClickEvent(event);
}

// An accepted event goes no further, so the parent does not see these keys and clicks either.
void SleReadOnly::keyPressEvent(QKeyEvent* event) { event->accept(); }
void SleReadOnly::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void SleReadOnly::mousePressEvent(QMouseEvent* event) { event->accept(); }
void SleReadOnly::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void SleReadOnly::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CheckBox2ImgState::setImage(const QString& bitmapName) {
    unchecked_ = holeBitmap(bitmapName, true);
    const QPixmap checked = holeBitmap(bitmapName + QStringLiteral("CHECKED"), true);
    checked_ = checked.isNull() ? unchecked_ : checked;
    update();
}

// Scales the picture to the largest size that keeps its proportions and centres it: 20 x 10 in a
// 40 x 40 control is drawn 40 x 20, starting 10 down. With no picture the ordinary check box
// appears.
void CheckBox2ImgState::paintEvent(QPaintEvent* event) {
    const QPixmap& picture = isChecked() ? checked_ : unchecked_;
    if (picture.isNull()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QSize s = picture.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s),
                       picture);
}

ToggleButton::ToggleButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), caption_(caption), upper_(caption.toUpper()) {
    setCheckable(true);
    // Makes Qt send the hover events that event() reacts to, also while no mouse button is held.
    setAttribute(Qt::WA_Hover);
}

// The base class goes first, so isChecked() already reflects what this event did. A setChecked()
// by the program shows in the caption only at the next such mouse event.
bool ToggleButton::event(QEvent* e) {
    const bool result = QPushButton::event(e);
    switch (e->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::MouseMove: setText(isChecked() ? upper_ : caption_); break;
        default: break;
    }
    return result;
}

void PortComboBox::setPortLister(PortLister lister) { portLister() = std::move(lister); }

// The shown text is saved first because clear() drops it. Sorting is by port name, then device
// name; the device name travels as the item's data.
PortComboBox* PortComboBox::fillUsing() {
    const QString old = currentText();
    QList<QPair<QString, QString>> ports = portLister() ? portLister()() : QList<QPair<QString, QString>>();
    std::sort(ports.begin(), ports.end());
    clear();
    for (const auto& [port, device] : ports) addItem(port, device);
    const int kept = findText(old);
    if (!old.isEmpty() && kept >= 0) setCurrentIndex(kept);
    else if (count() > 0) setCurrentIndex(0);
    return this;
}

AniPointer::AniPointer(const QString& fileName) : cursor_(Qt::BusyCursor) {
    const QPixmap picture(fileName);
    if (!picture.isNull()) cursor_ = QCursor(picture);
}

// Only the step from -1 to 0 restores the pointer, matching the single override set by hide() on
// the step from 0 to -1. After two hides (-2), one show (-1) still leaves it hidden.
int AniPointer::show() {
    if (++gPointerCounter == 0) QApplication::restoreOverrideCursor();
    return gPointerCounter;
}

int AniPointer::hide() {
    if (--gPointerCounter == -1) QApplication::setOverrideCursor(Qt::BlankCursor);
    return gPointerCounter;
}

IpAddressEdit::IpAddressEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d{1,3})(\\.\\d{1,3}){0,3}$")), this));
    setText(QStringLiteral("0.0.0.0"));
}

// Fields count from 1; one that the text lacks reads as 0, so field(3) of "10.1" is 0.
int IpAddressEdit::field(int n) const {
    const QStringList parts = text().split(QLatin1Char('.'));
    return n >= 1 && n <= parts.size() ? parts[n - 1].toInt() : 0;
}

void IpAddressEdit::setField(int n, int value) {
    if (n < 1 || n > 4) return;
    QStringList parts = text().split(QLatin1Char('.'));
    while (parts.size() < 4) parts.append(QStringLiteral("0"));
    parts[n - 1] = QString::number(std::clamp(value, 0, 255));
    setText(parts.mid(0, 4).join(QLatin1Char('.')));
}

void IpAddressEdit::setValue(const QString& text) {
    if (text.isEmpty()) return;
    const QStringList parts = text.split(QLatin1Char('.'));
    // Goes through setField(), so each part is limited as well; parts after the fourth are
    // dropped, and "192.168" leaves the last two fields as they were.
    for (int i = 0; i < std::min<qsizetype>(4, parts.size()); ++i) setField(i + 1, parts[i].toInt());
}

}  // namespace vs
