/*
 * Cuts texts too wide for their widget and keeps the whole text within reach as the tool tip. A
 * combo box gets a shared proxy style that shortens the text while painting, plus an event filter
 * that refreshes tool tip and popup width; its items are never altered. Labels and buttons have
 * their caption itself replaced, once, for the width they have at the call, so they need their
 * final size first. Line edits are only scrolled back to their start.
 */
#include "ui/whole_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>

namespace vs {

namespace {

// The width a combo box gives its current text.
int comboTextWidth(const QComboBox& box) {
    // Example: an edit field of 120 pixels with a 16 pixel icon leaves 120 - 4 - 16 - 4 = 96 for
    // the text. Painting and tool tip both use this figure, so the tip appears just when the text
    // is cut.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    int width = field.width() - 4;
    if (!box.itemIcon(box.currentIndex()).isNull()) width -= box.iconSize().width() + 4;
    return width;
}

// Draws a combo box's current text elided in the middle where it is too wide.
class MiddleElidingStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        const auto* box = qobject_cast<const QComboBox*>(widget);
        if (element == CE_ComboBoxLabel && combo && box && !combo->editable) {
            // The option is const and belongs to the caller, so the shortened text goes into a
            // copy.
            QStyleOptionComboBox elided(*combo);
            elided.currentText =
                box->fontMetrics().elidedText(combo->currentText, Qt::ElideMiddle, comboTextWidth(*box));
            QProxyStyle::drawControl(element, &elided, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QStyle* middleElidingStyle() {
    // QWidget::setStyle takes no ownership, so one instance serves every box and belongs to the
    // application. The QPointer turns null when the application deletes it, and a later call then
    // makes a new one.
    static QPointer<QProxyStyle> style;
    if (!style) {
        style = new MiddleElidingStyle;
        style->setParent(qApp);
    }
    return style;
}

// Keeps a combo box's tool tip and popup width in step with its items and its width.
class ComboFitter : public QObject {
public:
    explicit ComboFitter(QComboBox* box) : QObject(box), box_(box), ownTip_(box->toolTip()) {
        // The name marks the box as already fitted; elideInTheMiddle looks for it.
        setObjectName(QStringLiteral("elideInTheMiddle"));
        box->installEventFilter(this);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { update(); });
        update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            update();
        // The event is only watched; the box must still handle it itself.
        return false;
    }

private:
    void update() {
        const QFontMetrics metrics = box_->fontMetrics();
        const QString text = box_->currentText();
        const bool cut = metrics.horizontalAdvance(text) > comboTextWidth(*box_);
        box_->setToolTip(cut ? text : ownTip_);
        // The cursor stays put while the user is typing in the field.
        if (QLineEdit* edit = box_->lineEdit(); edit && !edit->hasFocus()) edit->setCursorPosition(0);
        int widest = 0;
        for (int i = 0; i < box_->count(); ++i)
            widest = qMax(widest, metrics.horizontalAdvance(box_->itemText(i)));
        // Example: a widest item of 180, icons of 16 and a scroll bar of 15 give 180 + 24 + 15 =
        // 219.
        const int iconRoom = box_->iconSize().width() + 8;
        box_->view()->setMinimumWidth(widest + iconRoom + box_->view()->verticalScrollBar()->sizeHint().width());
    }

    QComboBox* box_;
    QString ownTip_;
};

// The order matters: "S&&R &Log" first has its pair parked as a control character, then loses the
// single "&", and ends as "S&R Log".
QString plainCaption(QString text) {
    // A mnemonic's "&" takes no room; a doubled one is the character itself.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

}  // namespace

void elideInTheMiddle(QComboBox* box) {
    if (!box || box->findChild<QObject*>(QStringLiteral("elideInTheMiddle"), Qt::FindDirectChildrenOnly)) return;
    // An edit field shows its text from the start instead.
    if (!box->isEditable()) box->setStyle(middleElidingStyle());
    // The box owns the fitter, which goes when the box does.
    new ComboFitter(box);
}

bool elideCaptionInTheMiddle(QWidget* control) {
    if (!control) return false;
    const QFontMetrics metrics = control->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text) || !label->pixmap().isNull()) return false;
        // An indent of -1, Qt's default, counts as none.
        const int room = label->contentsRect().width() - qMax(0, label->indent());
        if (metrics.horizontalAdvance(text) <= room) return false;
        if (label->toolTip().isEmpty()) label->setToolTip(text);
        label->setText(metrics.elidedText(text, Qt::ElideMiddle, room));
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty()) return false;
    const QString whole = plainCaption(button->text());
    // What the control needs beside its text: the indicator of a check box, a button's margins.
    const int around = button->sizeHint().width() - metrics.horizontalAdvance(whole);
    // Example: a size hint of 130 with a text of 100 means 30 around it, so a button 100 wide has
    // room for 70.
    const int room = button->width() - around;
    if (button->sizeHint().width() <= button->width() || room <= 0) return false;
    if (button->toolTip().isEmpty()) button->setToolTip(whole);
    QString elided = metrics.elidedText(whole, Qt::ElideMiddle, room);
    // setText reads a single "&" as a mnemonic, so "R&D" must go back as "R&&D". The cut caption
    // carries no mnemonic of its own.
    elided.replace(QLatin1Char('&'), QStringLiteral("&&"));
    button->setText(elided);
    return true;
}

void showFromTheStart(QLineEdit* edit) {
    if (!edit) return;
    const auto follow = [edit](const QString& text) {
        edit->setToolTip(text);
        if (!edit->hasFocus()) edit->setCursorPosition(0);
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, follow);
    // textChanged reports later changes only, so the present text is handled here.
    follow(edit->text());
}

}  // namespace vs
