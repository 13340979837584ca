#include "ui/time_edit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "foundation/texts.h"
#include "ui/meta_access.h"
#include "ui/named_colours.h"
#include "ui/small_controls.h"
#include "ui/ui_settings.h"

namespace vs {

AutoUpdateOwner::~AutoUpdateOwner() = default;

namespace {
QList<TimeZoneEntry>& zoneList() {
    static QList<TimeZoneEntry> zones;
    return zones;
}

// A part of "HH:MM": blanks removed, filled up with "0" on the right to two digits.
int twoDigits(QString part) {
    part.remove(QLatin1Char(' '));
    part = part.left(2).leftJustified(2, QLatin1Char('0'));
    return part.toInt();
}

bool sameOffset(double a, double b) { return std::abs(a - b) < 1e-6; }
}  // namespace

void SleAutoUpdate::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    QString field = objectName();
    field.remove(QStringLiteral("ODC"), Qt::CaseInsensitive);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* owner = dynamic_cast<AutoUpdateOwner*>(w);
        if (!owner) continue;
        const std::optional<QVariant> current = owner->fieldValue(field);
        const std::optional<QVariant> recorded = current ? owner->recordedValue(field) : std::nullopt;
        if (recorded && *current != *recorded) owner->restoreField(field, *recorded, this);
        return;
    }
}

SleTime::SleTime(QWidget* parent) : SleAutoUpdate(parent) {
    setInputMask(QStringLiteral("99:99"));
    setText(QStringLiteral("00:00"));
    timeZones_ = {{QStringLiteral("- auto -"), 99}, {QStringLiteral("- UTC -"), -99}};
    timeZones_ += zoneList();
    std::stable_sort(timeZones_.begin(), timeZones_.end(),
                     [](const TimeZoneEntry& a, const TimeZoneEntry& b) { return a.name < b.name; });
}

void SleTime::setTimeZoneList(const QList<TimeZoneEntry>& zones) { zoneList() = zones; }

QString SleTime::normalised(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString before = colon >= 0 ? text.left(colon) : text;
    const QString after = colon >= 0 ? text.mid(colon + 1) : QString();
    const int hours = std::clamp(twoDigits(before), 0, 23);
    const int minutes = std::clamp(twoDigits(after), 0, 59);
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString SleTime::realTextValue() const { return normalised(text()); }

void SleTime::setSelectedTime(const QString& time) {
    setText((time.isEmpty() ? QStringLiteral("00:00") : time).left(5));
}

QString SleTime::selectedTime() const { return realTextValue().left(5) + QStringLiteral(":00"); }

void SleTime::setNegativ(bool on) {
    negativ_ = on;
    updateBackground(true);
}

void SleTime::setActive(bool on) {
    active_ = on;
    updateBackground(true);
}

void SleTime::setNegativErlaubt(bool on) {
    QString tip = toolTip();
    tip.remove(QStringLiteral("\r\n") + pdbTxt(14003));
    tip.remove(QLatin1Char('\n') + pdbTxt(14003));
    setToolTip(tip);
    if (on) updateBackground(false);
    negativErlaubt_ = on;
}

void SleTime::setTimeZone(double offset, bool summer) {
    if (std::abs(offset) > 24) {
        setText(QStringLiteral("00:00"));
        setNegativ(false);
        setActive(offset < 0);
        return;
    }
    const double f = summer ? offset + 1 : offset;
    const double whole = std::trunc(f);
    int hours = static_cast<int>(std::abs(whole));
    int minutes = static_cast<int>(std::lround(std::abs(f - whole) * 60));
    hours += minutes / 60;
    minutes %= 60;
    setText(QStringLiteral("%1:%2").arg(hours % 24, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0')));
    setActive(true);
    setNegativ(f < 0);
}

QColor SleTime::textColour() const { return palette().color(QPalette::Text); }

void SleTime::updateBackground(bool report) {
    int sign = 0;
    QColor colour;
    if (active_) {
        sign = negativ_ ? -1 : 1;
        colour = negativ_ ? QColor(Qt::red) : colorDarkGreenText();
        const QString t = text();
        const double f = sign * (t.mid(0, 2).toInt() + t.mid(3, 2).toInt() / 60.0);
        QStringList lines{pdbTxt(14000)};
        for (const TimeZoneEntry& z : timeZones_)
            if (sameOffset(z.offset, f)) lines << QStringLiteral("- ") + z.name;
        lines << QString() << pdbTxt(14001);
        for (const TimeZoneEntry& z : timeZones_)
            if (sameOffset(z.offset, f - 1)) lines << QStringLiteral("- ") + z.name;
        setToolTip(lines.join(QLatin1Char('\n')));
    } else {
        setCursorPosition(0);
        deselect();
        // Automatic: the "00:00" disappears into the field.
        colour = palette().color(QPalette::Base);
        if (negativErlaubt_) setToolTip(pdbTxt(14002));
    }
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
    if (!report) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (hasMethod(w, QStringLiteral("fieldPut"), 2)) {
            callMethod(w, QStringLiteral("fieldPut"), {QStringLiteral("UTCOFFSETMODE"), sign});
            return;
        }
    }
}

void SleTime::keyPressEvent(QKeyEvent* event) {
    // Only the minus and the space key have a meaning of their own; no "-" or blank ever
    // reaches the text.
    if (event->key() == Qt::Key_Minus) {
        if (negativErlaubt_) setNegativ(!negativ_);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        if (negativErlaubt_) setActive(!active_);
        event->accept();
        return;
    }
    const bool typed = (!event->text().isEmpty() && event->text().at(0).isPrint()) ||
                       event->key() == Qt::Key_Backspace;
    const int s0 = hasSelectedText() ? selectionStart() : cursorPosition();
    const int e0 = hasSelectedText() ? selectionEnd() : cursorPosition();
    SleAutoUpdate::keyPressEvent(event);
    if (!typed) return;
    setText(realTextValue());
    // The caret steps over the colon after the second hour digit.
    const int step = s0 == 1 ? 2 : 1;
    int s = s0 + step;
    int e = e0 + step;
    if (event->key() == Qt::Key_Backspace) {
        s = std::max(s - 1, 0);
        e = std::max(e - 1, 0);
        if (s == 2) {
            s = 1;
            e = e - 1;
        }
    }
    if (e > s) setSelection(s, e - s);
    else setCursorPosition(s);
}

void SleTime::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Minus || event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    SleAutoUpdate::keyReleaseEvent(event);
}

void SleTime::mousePressEvent(QMouseEvent* event) {
    if (negativErlaubt_ && event->button() == Qt::RightButton) {
        event->accept();
        getTimeZone();
        return;
    }
    SleAutoUpdate::mousePressEvent(event);
}

void SleTime::contextMenuEvent(QContextMenuEvent* event) {
    if (negativErlaubt_) return;  // the right click opened the time-zone list
    SleAutoUpdate::contextMenuEvent(event);
}

void SleTime::focusInEvent(QFocusEvent* event) {
    SleAutoUpdate::focusInEvent(event);
    if (negativErlaubt_) {
        deselect();
        setCursorPosition(0);
    }
}

void SleTime::getTimeZone() {
    QWidget* owner = parentWidget();
    DlgTimeZone dialog(owner);
    const QSize size(7 * width(), 9 * height());
    dialog.resize(size);
    if (owner) {
        // The list hangs down over the control, its top edge one pixel above the control's,
        // its right edge at the control's when it would leave the owner.
        int x = this->x();
        if (x + size.width() > owner->width()) x = this->x() + width() - size.width();
        dialog.move(owner->mapToGlobal(QPoint(x, this->y() - 1)));
    }
    dialog.fillUsing(timeZones_);
    dialog.exec();
    if (const std::optional<double> v = dialog.value()) setTimeZone(*v, dialog.sommerzeit());
}

DlgTimeZone::DlgTimeZone(QWidget* owner)
    : QDialog(owner), list_(new FullListBox(this)), summer_(new QCheckBox(pdbTxt(92803), this)) {
    setWindowTitle(pdbTxt(92804));
}

void DlgTimeZone::fillUsing(const QList<TimeZoneEntry>& zones) {
    zones_ = zones;
    list_->clear();
    for (const TimeZoneEntry& z : zones) list_->addItem(z.name);
    const int remembered = std::max(1, uiSettings().timeZoneSelect());
    if (remembered <= list_->count()) list_->setCurrentRow(remembered - 1);
    summer_->setChecked(uiSettings().timeZoneSelectSz());
}

bool DlgTimeZone::sommerzeit() const { return summer_->isChecked(); }

void DlgTimeZone::done(int result) {
    const int row = list_->currentRow();
    if (result == 1 && row >= 0 && row < zones_.size()) {
        value_ = zones_[row].offset;
        uiSettings().setTimeZoneSelect(row + 1);
        uiSettings().setTimeZoneSelectSz(summer_->isChecked());
    } else {
        value_.reset();
    }
    QDialog::done(result);
}

void DlgTimeZone::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int boxHeight = summer_->sizeHint().height();
    list_->setGeometry(0, 0, width(), height() - boxHeight - 4);
    summer_->setGeometry(4, height() - boxHeight - 2, width() - 8, boxHeight);
}

}  // namespace vs
