#include "ui/dialog_group.h"

#include <QMetaObject>

#include "ui/dialog_window.h"

namespace vs {

QString registryClassName(const QObject* object) {
    if (!object) return {};
    if (const auto* dialog = qobject_cast<const DialogWindowAbstract*>(object)) return dialog->registryClass();
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    if (colons >= 0) name = name.mid(colons + 2);
    return name.toUpper();
}

DialogGroup::DialogGroup(std::function<bool(const QWidget*)> isDocked)
    : isDocked_(std::move(isDocked)) {}

DialogGroup::Entry DialogGroup::entryOf(const Item& item) const {
    // The class name is read when asked: a dialog registers from its base class's
    // constructor, before its own class is in place.
    const QString cls = registryClassName(item.window.data());
    return {item.name.isEmpty() ? cls : item.name, item.window.data(), cls, item.docked};
}

void DialogGroup::updateWindow(const QString& name, QWidget* window) {
    const QString wanted = name.toUpper();
    for (Item& item : items_) {
        if (!item.window) continue;
        const bool sameName = !wanted.isEmpty() && entryOf(item).name == wanted;
        if (sameName || item.window == window) {
            auto* dialog = qobject_cast<DialogWindowAbstract*>(window);
            if (!dialog) break;
            if (!wanted.isEmpty()) item.name = wanted;
            item.window = dialog;
            recalc();
            return;
        }
    }
    if (auto* dialog = qobject_cast<DialogWindowAbstract*>(window))
        items_.append({wanted, dialog, false});
    recalc();
}

void DialogGroup::removeWindow(const QWidget* window) {
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].window == window) {
            items_.removeAt(i);
            break;
        }
    }
    recalc();
}

DialogWindowAbstract* DialogGroup::getWindow(const QString& name) const {
    const QString wanted = name.toUpper();
    for (const Item& item : items_)
        if (item.window && entryOf(item).name == wanted) return item.window;
    return nullptr;
}

DialogWindowAbstract* DialogGroup::getWindowByIndex(int n) const {
    if (n < 1 || n > count()) return nullptr;
    return items_[n - 1].window;
}

int DialogGroup::count() const { return static_cast<int>(items_.size()); }

void DialogGroup::recalc() {
    // A dialog destroyed without leaving (never expected) must not stay behind as a hole.
    items_.removeIf([](const Item& item) { return item.window.isNull(); });
    for (Item& item : items_) item.docked = isDocked_ && isDocked_(item.window);
}

QList<DialogGroup::Entry> DialogGroup::restorableDialogs() {
    recalc();
    QList<Entry> result;
    for (const Item& item : items_)
        if (item.window->restorable()) result.append(entryOf(item));
    return result;
}

void DialogGroup::closeAllRestorables() {
    // Backwards: each ended dialog leaves the list.
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
        if (i >= items_.size()) continue;
        DialogWindowAbstract* dialog = items_[i].window;
        if (dialog && dialog->restorable()) dialog->endDialog(0);
    }
    recalc();
}

void DialogGroup::clear() { items_.clear(); }

QList<DialogGroup::Entry> DialogGroup::entries() const {
    QList<Entry> result;
    for (const Item& item : items_)
        if (item.window) result.append(entryOf(item));
    return result;
}

}  // namespace vs
