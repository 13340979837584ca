#include "ui/status_bar.h"

#include <QMouseEvent>

#include "ui/meta_access.h"

namespace vs {

ExtStatusBar::ExtStatusBar(QWidget* owner) : QStatusBar(owner) {}

QLabel* ExtStatusBar::addItem(const QString& name, const QString& text, int stretch) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name.toUpper());
    addPermanentWidget(label, stretch);
    items_.append(label);
    return label;
}

QLabel* ExtStatusBar::item(const QString& name) const {
    for (QLabel* label : items_)
        if (label->objectName() == name.toUpper()) return label;
    return nullptr;
}

QString ExtStatusBar::getSymbolFromPoint(const QPoint& point) const {
    for (const QLabel* label : items_) {
        if (!label->isVisible()) continue;
        const QRect r = label->geometry();
        // Strictly inside: the border between two items belongs to neither.
        if (r.left() < point.x() && point.x() < r.right() && r.top() < point.y() &&
            point.y() < r.bottom())
            return label->objectName();
    }
    return {};
}

bool ExtStatusBar::onItemClick(const QString& name) {
    const QString method = QStringLiteral("notify") + name + QStringLiteral("click");
    QWidget* owner = parentWidget();
    if (hasMethod(owner, method, 0)) callMethod(owner, method);
    return true;
}

QSize ExtStatusBar::sizeText(const QString& text) const {
    if (!testAttribute(Qt::WA_WState_Created)) return {0, 0};
    return fontMetrics().size(Qt::TextSingleLine, text);
}

void ExtStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QString name = getSymbolFromPoint(event->position().toPoint());
        if (!name.isEmpty()) onItemClick(name);
    }
    QStatusBar::mouseReleaseEvent(event);
}

}  // namespace vs
