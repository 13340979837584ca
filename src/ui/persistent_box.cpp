#include "ui/persistent_box.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "foundation/message_boxes.h"
#include "foundation/registry.h"
#include "foundation/ui_services.h"
#include "ui/geometry.h"
#include "ui/ui_settings.h"

namespace vs {

QString persistentBoxKey(const QString& boxName) {
    return QStringLiteral("vsr__") + boxName.toUpper();
}

bool persistentBox(const QString& text, const QString& title, const QString& boxName,
                   int boxType, bool reset) {
    const bool wasOpen = boxOpen();
    setBoxOpen(true);
    if (boxType != 36 && boxType != 0 && boxType != 16) boxType = 0;

    int answer = 0;
    if (boxName.isEmpty()) {
        answer = messageBoxRaw(text, title, boxType);
    } else {
        const QString key = persistentBoxKey(boxName);
        QVariantList pairs = uiSettings().messageBoxes();
        qsizetype found = -1;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const QVariantList pair = pairs[i].toList();
            if (pair.size() >= 2 && pair[0].toString() == key) {
                found = i;
                break;
            }
        }
        int defaultAnswer = found >= 0 ? pairs[found].toList()[1].toInt() : 0;
        if (defaultAnswer == 0) defaultAnswer = mb::kIdYes;
        bool changed = false;
        if (reset) {
            if (found >= 0) {
                pairs.removeAt(found);
                found = -1;
                changed = true;
            }
            deleteRegistryValue(HKEY_CURRENT_USER, kDontShowAgainKey, key);
        }
        answer = askWithDontShowAgain(text, title, boxType, defaultAnswer, key);
        // The answer is kept after a reset too: a box switched off right then must answer
        // what the user gave, not the old default. A box that could not be shown (0)
        // changes nothing.
        if (answer != 0) {
            if (found < 0) {
                pairs.append(QVariant(QVariantList{key, answer}));
                changed = true;
            } else if (answer != defaultAnswer) {
                pairs[found] = QVariantList{key, answer};
                changed = true;
            }
        }
        if (changed) {
            uiSettings().setMessageBoxes(pairs);
            uiSettings().writeToFile();
        }
    }
    setBoxOpen(wasOpen);
    return answer == mb::kIdYes;
}

DlgFixedFont::DlgFixedFont(QWidget* owner)
    : QDialog(owner), ok_(new QPushButton(QStringLiteral("OK"), this)), text_(new QPlainTextEdit(this)) {
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setFrameShadow(QFrame::Sunken);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(ok_, &QPushButton::clicked, this, &DlgFixedFont::pshOk);
    // The form "dlgFixedFont_VO", 473 x 207 dialog units.
    resize(dluToPixelsX(473, font()), dluToPixelsY(207, font()));
}

void DlgFixedFont::setText(const QString& text) { text_->setPlainText(text); }

QString DlgFixedFont::text() const { return text_->toPlainText(); }

void DlgFixedFont::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The text fills the window above a strip along the bottom in which OK stands at the
    // right, 2 pixels above the bottom; the strip is 20 pixels, or what OK needs.
    const QSize okSize = ok_->sizeHint().expandedTo(QSize(dluToPixelsX(53, font()), 0));
    const int strip = std::max(20, okSize.height() + 4);
    const int w = width();
    const int h = height();
    text_->setGeometry(fromYUp(QPoint(0, strip), QSize(w, h - strip), h));
    ok_->setGeometry(fromYUp(QPoint(w - okSize.width() - 4, 2), okSize, h));
}

void showFixedFontBox(QWidget* owner, const QString& caption, const QString& text) {
    DlgFixedFont dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setText(text);
    dialog.exec();
}

}  // namespace vs
