#include "ui/choice_dialog.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "ui/form_texts.h"
#include "ui/geometry.h"
#include "ui/window_snapping.h"

namespace vs {

int auswahl(QWidget* owner, const QString& title, const QStringList& options, int defaultNumber) {
    DlgAuswahl dialog(owner, title, options, defaultNumber);
    dialog.exec();
    return dialog.value();
}

DlgAuswahl::DlgAuswahl(QWidget* owner, const QString& title, const QStringList& options,
                       int defaultNumber)
    : QDialog(owner), ok_(new QPushButton(QStringLiteral("OK"), this)), group_(new QButtonGroup(this)) {
    setWindowTitle(formText(10055, QStringLiteral("Auswahl")));
    value_ = defaultNumber;
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &DlgAuswahl::pshOk);

    const int n = static_cast<int>(options.size());
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(title);
    for (const QString& option : options) w = std::max(w, fm.horizontalAdvance(option));

    QList<QRadioButton*> buttons;
    for (int i = 1; i <= n; ++i) {
        auto* radio = new QRadioButton(options[i - 1], this);
        group_->addButton(radio, i);
        buttons.append(radio);
    }
    auto* label = new QLabel(title, this);

    // The rows are 16 pixels apart, 14 high, in a window 80 % of the widest text plus 50
    // wide; a font that needs more room gets it, so no text is cut.
    int rowHeight = 14;
    int contentWidth = 0;
    for (QRadioButton* radio : buttons) {
        rowHeight = std::max(rowHeight, radio->sizeHint().height());
        contentWidth = std::max(contentWidth, radio->sizeHint().width());
    }
    rowHeight = std::max(rowHeight, label->sizeHint().height());
    contentWidth = std::max(contentWidth, label->sizeHint().width());
    const int pitch = std::max(16, rowHeight + 2);
    const int extra = pitch - 16;
    int width = std::max({static_cast<int>(w * 0.8) + 50, contentWidth + 30, ok_->sizeHint().width() + 30});
    // Never wider than the screen: an option longer than that (a flight named by a long text the
    // pilot typed) is shortened in its middle, whole in its tip.
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (const int room = screen ? screen->availableGeometry().width() - 40 : 0; room > 0 && width > room) {
        width = room;
        for (QRadioButton* radio : buttons) {
            const QString text = radio->text();
            const int indicator = radio->sizeHint().width() - radio->fontMetrics().horizontalAdvance(text);
            const int fits = width - 30 - indicator;
            if (radio->fontMetrics().horizontalAdvance(text) <= fits) continue;
            radio->setToolTip(text);
            radio->setText(radio->fontMetrics().elidedText(text, Qt::ElideMiddle, fits));
        }
        if (label->sizeHint().width() > width - 30) {
            label->setToolTip(title);
            label->setText(label->fontMetrics().elidedText(title, Qt::ElideMiddle, width - 30));
        }
    }
    const int height = (n + 1) * pitch + 80 + 2 * extra;
    setFixedSize(width, height);

    const QSize rowSize(width - 30, rowHeight);
    for (int i = 1; i <= n; ++i)
        buttons[i - 1]->setGeometry(fromYUp(QPoint(15, (n - i) * pitch + 40 + extra), rowSize, height));
    label->setGeometry(fromYUp(QPoint(15, n * pitch + 45 + extra), rowSize, height));
    if (QAbstractButton* preset = group_->button(defaultNumber)) preset->setChecked(true);
    const QSize okSize = ok_->sizeHint();
    ok_->setGeometry(fromYUp(QPoint((width - okSize.width()) / 2, 10), okSize, height));
    winCentre(this);
}

void DlgAuswahl::pshOk() {
    value_ = -std::max(0, group_->checkedId());
    accept();
}

void DlgAuswahl::done(int result) {
    // Only a choice confirmed with OK counts; Escape and the close button answer 0.
    value_ = value_ < 0 ? -value_ : 0;
    QDialog::done(result);
}

}  // namespace vs
