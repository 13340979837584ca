// The editors' forms made from their tables.

#include "windows/editors/editor_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "foundation/texts.h"
#include "ui/file_name_edit.h"
#include "ui/gui_utilities.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"
#include "ui/whole_texts.h"

namespace vs {

// Turns a form table into live Qt widgets. buildForm() walks the table in order: makeControl()
// creates the widget for an entry's kind, DialogUnits converts its place to pixels, and the
// entry's flags then set fonts, colours, alignment and state. The table order is also the tab
// order. fitCaptions() runs last because it needs the final places of a control's neighbours. The
// parent owns the widgets; the returned list only points to them.
DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The average width of the Latin letters, as dialog templates measure it.
    const double average =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    // A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the
    // font height. With letters 6 pixels wide on average and a height of 16, x(50) is 75 and y(12)
    // is 24. The lower bound of 1 keeps a font without usable metrics from collapsing the form.
    baseX_ = qMax(1.0, average) / 4.0;
    baseY_ = qMax(1.0, metrics.height()) / 8.0;
}

int DialogUnits::x(int units) const {
    return qRound(units * baseX_);
}

int DialogUnits::y(int units) const {
    return qRound(units * baseY_);
}

QRect DialogUnits::toPixels(int x, int y, int w, int h) const {
    // Place and size are rounded separately, so edges can differ by a pixel: at 1.5 pixels a unit,
    // x 1 with width 1 ends at 2 + 2 = 4, while a control at x 2 starts at 3.
    return QRect(this->x(x), this->y(y), this->x(w), this->y(h));
}

QColor formBackground() {
    return QColor(217, 224, 225);
}

namespace {

QString controlCaption(const FormControl& c) {
    if (c.textNumber != 0) {
        // A text the language file lacks reads as "T<number>$": the form's own caption stands.
        const QString text = pdbTxt(c.textNumber);
        if (!text.isEmpty() && text != QStringLiteral("T%1$").arg(c.textNumber)) return text;
    }
    return QString::fromUtf8(c.caption);
}

QFont fontFor(const QFont& base, unsigned flags) {
    QFont f = base;
    // The first matching group wins: a small font ignores the fixed and button flags. A 9 point
    // base becomes 8, never below 6; a base sized in pixels reports -1 and so also gives 6.
    if (flags & (form::kSmallFont | form::kSmallBold)) {
        f.setPointSizeF(qMax(6.0, base.pointSizeF() - 1));
        f.setBold(flags & form::kSmallBold);
    } else if (flags & form::kFixedFont) {
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::TypeWriter);
    } else if (flags & form::kButtonBold) {
        f.setBold(true);
    }
    return f;
}

// With several colour flags the first in this order wins. Without one the colour is invalid, which
// tells buildForm() to leave the palette alone.
QColor textColour(unsigned flags) {
    if (flags & form::kBlue) return Qt::blue;
    if (flags & form::kWine) return QColor(128, 0, 64);
    if (flags & form::kGreen) return QColor(0, 128, 0);
    if (flags & form::kRed) return Qt::red;
    if (flags & form::kGrey) return QColor(128, 128, 128);
    if (flags & form::kBlack) return Qt::black;
    return {};
}

QWidget* makeControl(QWidget& parent, const FormControl& c) {
    switch (c.kind) {
    case FormKind::DatePicker: {
        auto* w = new ColorDateTimePicker(&parent);
        w->setDisplayFormat(QStringLiteral("d.M.yy"));
        w->setCalendarPopup(true);
        return w;
    }
    case FormKind::Time: {
        auto* w = new SleTime(&parent);
        if (c.flags & form::kNegative) w->setNegativErlaubt(true);
        return w;
    }
    case FormKind::AutoEdit:
        return new SleAutoUpdate(&parent);
    case FormKind::Edit:
        return new QLineEdit(&parent);
    case FormKind::Memo: {
        auto* w = new QPlainTextEdit(&parent);
        // Tab moves on to the next field instead of typing a tab character, as in the rest of the
        // form.
        w->setTabChangesFocus(true);
        return w;
    }
    case FormKind::Combo:
    case FormKind::ComboList: {
        auto* w = QString::fromLatin1(c.list).isEmpty() ? new CmbFlat(&parent) : new CmbAutoUpdate(&parent);
        w->setEditable(c.kind == FormKind::Combo);
        // Text typed into an editable combo stays in its field and is not added to the list on
        // Enter.
        w->setInsertPolicy(QComboBox::NoInsert);
        if (c.flags & form::kSorted) w->model()->sort(0);
        return w;
    }
    case FormKind::Check:
        return new QCheckBox(controlCaption(c), &parent);
    case FormKind::Radio:
        return new QRadioButton(controlCaption(c), &parent);
    case FormKind::RadioGroup:
    case FormKind::GroupBox: {
        auto* w = new QGroupBox(controlCaption(c), &parent);
        if (c.kind == FormKind::RadioGroup) w->setFlat(true);
        return w;
    }
    case FormKind::Slider: {
        auto* w = new QSlider(Qt::Horizontal, &parent);
        w->setRange(1, 5);
        w->setTickPosition(QSlider::TicksBelow);
        // Qt's default page step of 10 would throw the handle to an end of this range of five; 1
        // moves it a single step.
        w->setPageStep(1);
        return w;
    }
    case FormKind::FixedText:
        return new QLabel(controlCaption(c), &parent);
    case FormKind::Push: {
        auto* w = new QPushButton(controlCaption(c), &parent);
        // Enter in a field never discards or saves the edits.
        w->setAutoDefault(false);
        w->setDefault(false);
        if (c.flags & form::kFlat) w->setFlat(true);
        return w;
    }
    case FormKind::Totals:
        return new QWidget(&parent);
    case FormKind::IgcFile:
    case FormKind::KmlFile: {
        SleFile* w = c.kind == FormKind::IgcFile ? static_cast<SleFile*>(new SleIgcFile(&parent))
                                                 : static_cast<SleFile*>(new SleKmlFile(&parent));
        // A file's name is told by its start (the date), not by its extension.
        showFromTheStart(w);
        return w;
    }
    case FormKind::Bitmap: {
        auto* w = new QLabel(&parent);
        w->setPixmap(holeBitmap(QString::fromLatin1(c.picture), true));
        w->setScaledContents(true);
        return w;
    }
    }
    return nullptr;
}

}  // namespace

namespace {

// A caption that the font makes longer than its place in the form (another language, a
// larger font) takes room to its right up to the next control of its row, and where that is
// not enough, a smaller font; failing that it is elided in the middle, whole in its tool tip.
void fitCaptions(const QList<QWidget*>& made) {
    for (QWidget* w : made) {
        // Only one-line text labels count: a wrapping label can use more lines, and a picture has
        // no caption to fit.
        const bool label = qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->wordWrap() &&
                           qobject_cast<QLabel*>(w)->pixmap().isNull();
        if (qobject_cast<QPushButton*>(w)) elideCaptionInTheMiddle(w);
        if (!label && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) continue;
        const int wanted = w->sizeHint().width();
        if (wanted <= w->width()) continue;
        // Starts at the right edge the caption wants; neighbours can only pull it in. For x 10,
        // width 40 and a wanted 70 the limit is 80; a neighbour at 61 makes it 60, so the control
        // grows to 50 and the smaller font must do the rest.
        int limit = w->x() + wanted;
        for (QWidget* other : made) {
            if (other == w || other->x() <= w->x() || qobject_cast<QGroupBox*>(other)) continue;
            // Any vertical overlap makes a row. A control at y 20 with height 12 does not share
            // one with a control at y 32, as touching edges do not count.
            const bool sameRow = other->y() < w->y() + w->height() && w->y() < other->y() + other->height();
            if (sameRow) limit = qMin(limit, other->x() - 1);
        }
        if (limit - w->x() > w->width()) w->resize(limit - w->x(), w->height());
        // Where the row has no more room, a slightly smaller font shows the whole caption.
        QFont font = w->font();
        const qreal size = font.pointSizeF();
        // Half-point steps down to 70 percent: 10 points tries 9.5 to 7 and stops at the first
        // that fits. The test on size skips fonts set in pixels, which report -1.
        for (qreal s = size - 0.5; size > 0 && s >= size * 0.7 && w->sizeHint().width() > w->width();
             s -= 0.5) {
            font.setPointSizeF(s);
            w->setFont(font);
        }
        elideCaptionInTheMiddle(w);
    }
}

}  // namespace

QList<QWidget*> buildForm(QWidget& parent, const FormSpec& spec, const DialogUnits& units) {
    QList<QWidget*> made;
    QWidget* previous = nullptr;
    for (const FormControl& c : spec.controls) {
        QWidget* w = makeControl(parent, c);
        if (!w) continue;
        w->setObjectName(QString::fromLatin1(c.name));
        w->setProperty("formId", c.id);
        const QRect r = units.toPixels(c.x, c.y, c.w, c.h);
        if (auto* file = qobject_cast<SleFile*>(w))
            file->setFullGeometry(r);
        else if (qobject_cast<QComboBox*>(w))
            // A combo's height in the form includes its opened list.
            w->setGeometry(r.x(), r.y(), r.width(), units.y(12));
        else
            w->setGeometry(r);
        // Other controls get no font of their own and so keep following the parent's.
        if (c.flags & (form::kSmallFont | form::kSmallBold | form::kFixedFont | form::kButtonBold))
            w->setFont(fontFor(parent.font(), c.flags));
        const QColor text = textColour(c.flags);
        if (text.isValid()) {
            QPalette p = w->palette();
            // Labels, entry fields and buttons draw their text with different palette roles;
            // setting all three serves every kind.
            p.setColor(QPalette::WindowText, text);
            p.setColor(QPalette::Text, text);
            p.setColor(QPalette::ButtonText, text);
            w->setPalette(p);
        }
        if (c.flags & form::kCyan) {
            // The palette is read again from the widget, so a text colour set just above survives.
            QPalette p = w->palette();
            p.setColor(QPalette::Base, Qt::cyan);
            w->setPalette(p);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (c.flags & form::kRight) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.maxLength > 0) edit->setMaxLength(c.maxLength);
            // An input picture such as "999.9" gives the decimals a number is shown with.
            if (*c.picture) edit->setProperty("picture", QString::fromLatin1(c.picture));
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && (c.flags & form::kRight))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c.toolTip != 0) w->setToolTip(pdbTxt(c.toolTip));
        if (c.flags & form::kDisabled) w->setEnabled(false);
        // An explicit hide also keeps the control hidden when the parent is shown later. It still
        // counts as a neighbour in fitCaptions().
        if (c.flags & form::kHidden) w->setVisible(false);
        // Groups lie behind the controls they frame.
        if (c.kind == FormKind::GroupBox || c.kind == FormKind::RadioGroup) w->lower();
        // Labels and frames take no focus and are passed over, so each field is linked to the last
        // one before it that does.
        if (w->focusPolicy() != Qt::NoFocus) {
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
        }
        made.append(w);
    }
    fitCaptions(made);
    return made;
}

}  // namespace vs
