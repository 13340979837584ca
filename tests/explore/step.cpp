#include "step.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QWidget>

namespace vs::explore {

namespace {

QString textOf(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return plainText(button->text());
    return {};
}

// The parts of the window alike to this one (class, object name, text), shown, in the
// window's order.
QList<QWidget*> alike(QWidget* window, const QString& className, const QString& name, const QString& text) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == className && w->objectName() == name &&
            textOf(w) == text)
            found << w;
    return found;
}

}  // namespace

QString plainText(const QString& text) {
    QString plain = text;
    plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return plain.section(QLatin1Char('\t'), 0, 0);
}

QJsonObject Step::toJson() const {
    QJsonObject json{{"n", number}, {"run", run}, {"ms", atMs}, {"do", kind}};
    if (!window.isEmpty()) json["win"] = window;
    if (!target.isEmpty()) json["at"] = target;
    if (!path.isEmpty()) json["path"] = QJsonArray::fromStringList(path);
    if (!keys.isEmpty()) json["keys"] = keys;
    if (!modifiers.isEmpty()) json["mods"] = modifiers;
    if (row >= 0) json["row"] = row;
    if (item >= 0) json["item"] = item;
    if (at != QPointF(0.5, 0.5)) json["pos"] = QJsonArray{at.x(), at.y()};
    if (right) json["right"] = true;
    if (twice) json["twice"] = true;
    if (enter) json["enter"] = true;
    if (waitMs > 0) json["wait"] = waitMs;
    if (!then.isEmpty()) json["then"] = then;
    if (!note.isEmpty()) json["note"] = note;
    return json;
}

Step Step::fromJson(const QJsonObject& json) {
    Step s;
    s.number = json["n"].toInt();
    s.run = json["run"].toInt();
    s.atMs = json["ms"].toInteger();
    s.kind = json["do"].toString();
    s.window = json["win"].toString();
    s.target = json["at"].toString();
    for (const QJsonValue& v : json["path"].toArray()) s.path << v.toString();
    s.keys = json["keys"].toString();
    s.modifiers = json["mods"].toString();
    s.row = json["row"].toInt(-1);
    s.item = json["item"].toInt(-1);
    if (json.contains("pos")) s.at = QPointF(json["pos"].toArray().at(0).toDouble(), json["pos"].toArray().at(1).toDouble());
    s.right = json["right"].toBool();
    s.twice = json["twice"].toBool();
    s.enter = json["enter"].toBool();
    s.waitMs = json["wait"].toInt();
    s.then = json["then"].toString();
    s.note = json["note"].toString();
    return s;
}

QString Step::describe() const {
    QString text = QStringLiteral("%1 %2").arg(number).arg(kind);
    if (!note.isEmpty()) text += QStringLiteral(" \"%1\"").arg(note);
    if (!modifiers.isEmpty()) text += QStringLiteral(" with ") + modifiers;
    if (right) text += QStringLiteral(" (right button)");
    if (twice) text += QStringLiteral(" (double click)");
    if (!keys.isEmpty()) text += QStringLiteral(" [%1]").arg(keys);
    if (!then.isEmpty()) text += QStringLiteral(", then [%1] in the main window during the work").arg(then);
    if (row >= 0) text += QStringLiteral(" row %1").arg(row);
    if (!window.isEmpty()) text += QStringLiteral(" in ") + window;
    return text;
}

QString windowKey(const QWidget* window) {
    if (!window) return {};
    return QLatin1String(window->metaObject()->className()) + QLatin1Char('|') + window->windowTitle();
}

QWidget* findWindow(const QString& key) {
    const QString className = key.section(QLatin1Char('|'), 0, 0);
    QWidget* sameClass = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || QLatin1String(w->metaObject()->className()) != className) continue;
        if (windowKey(w) == key) return w;
        if (!sameClass) sameClass = w;
    }
    return sameClass;
}

QString widgetKey(const QWidget* widget) {
    if (!widget) return {};
    QWidget* window = widget->window();
    const QString className = QLatin1String(widget->metaObject()->className());
    const QList<QWidget*> same = alike(window, className, widget->objectName(), textOf(widget));
    return className + QLatin1Char('|') + widget->objectName() + QLatin1Char('|') + textOf(widget) + QLatin1Char('|') +
           QString::number(qMax<qsizetype>(0, same.indexOf(const_cast<QWidget*>(widget))));
}

QWidget* findWidget(QWidget* window, const QString& key) {
    if (!window) return nullptr;
    const QStringList parts = key.split(QLatin1Char('|'));
    if (parts.size() < 4) return nullptr;
    const QList<QWidget*> same = alike(window, parts[0], parts[1], parts[2]);
    const int index = parts[3].toInt();
    if (same.isEmpty()) return nullptr;
    return same.value(index, same.first());
}

}  // namespace vs::explore
