#include "ui/dialog_layout.h"

#include <QGuiApplication>
#include <QScreen>

namespace vs {

QString DialogLayout::asString() const {
    QString line = name.leftJustified(25, QLatin1Char(' ')) +
                   className.leftJustified(22, QLatin1Char(' ')) + QLatin1Char(':') +
                   QStringLiteral("(%1, %2), (%3 x %4)").arg(x).arg(y).arg(width).arg(height);
    if (maximized) line += QStringLiteral(", MAXIMIZED");
    if (docked) line += QStringLiteral(", DOCKED");
    return line;
}

QList<QPair<QString, QVariant>> DialogLayout::storedFields() const {
    return {{QStringLiteral("_SYMNAME"), name},   {QStringLiteral("_SYMCLASS"), className},
            {QStringLiteral("_LDOCKED"), docked}, {QStringLiteral("_NWIDTH"), width},
            {QStringLiteral("_NHEIGHT"), height}, {QStringLiteral("_NX"), x},
            {QStringLiteral("_NY"), y},           {QStringLiteral("_APARAMS"), params},
            {QStringLiteral("_LMAXIMIZED"), maximized}};
}

DialogLayout DialogLayout::fromStoredFields(const QList<QPair<QString, QVariant>>& fields) {
    DialogLayout l;
    for (const auto& [key, value] : fields) {
        const QString k = key.toUpper();
        if (k == QLatin1String("_SYMNAME")) l.name = value.toString();
        else if (k == QLatin1String("_SYMCLASS")) l.className = value.toString().toUpper();
        else if (k == QLatin1String("_LDOCKED")) l.docked = value.toBool();
        else if (k == QLatin1String("_NWIDTH")) l.width = value.toInt();
        else if (k == QLatin1String("_NHEIGHT")) l.height = value.toInt();
        else if (k == QLatin1String("_NX")) l.x = value.toInt();
        else if (k == QLatin1String("_NY")) l.y = value.toInt();
        else if (k == QLatin1String("_APARAMS")) l.params = value.toList();
        else if (k == QLatin1String("_LMAXIMIZED")) l.maximized = value.toBool();
    }
    return l;
}

QString screenKey(const QSize& screen) {
    return QString::number(screen.width()) + QLatin1Char('X') + QString::number(screen.height());
}

QString currentScreenKey() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screenKey(screen->geometry().size()) : screenKey(QSize());
}

}  // namespace vs
