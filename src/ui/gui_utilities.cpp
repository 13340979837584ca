#include "ui/gui_utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QVariantList>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "foundation/named_globals.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"

namespace vs {

namespace {
const QString kBitmaps = QStringLiteral("BITMAPS");

QHash<QString, BitmapFactory>& classes() {
    static QHash<QString, BitmapFactory> table;
    return table;
}

// The program's pictures by upper-case name, read once they are there: they are built into the
// program and never change while it runs, and a window's tool bar asks for dozens of names, most
// of them twice (its own picture first, then the command's), which listing the folders each time
// made take seconds. Asked before the pictures were installed, it looks again next time.
QString resourcePath(const QString& className) {
    static QHash<QString, QString> index;
    if (index.isEmpty()) {
        static const QStringList kSuffixes{QStringLiteral("svg"), QStringLiteral("png"), QStringLiteral("bmp")};
        // The first folder's picture of a name wins, and within a folder the first by name.
        for (const QString& folder : {QStringLiteral(":/bitmaps"), QStringLiteral(":/icons")})
            for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files)) {
                const QString name = entry.completeBaseName().toUpper();
                if (kSuffixes.contains(entry.suffix().toLower()) && !index.contains(name))
                    index.insert(name, entry.filePath());
            }
    }
    return index.value(className.toUpper());
}

QPixmap fromFile(const QString& path, const QSize& size) {
    QImageReader reader(path);
    if (size.isValid()) {
        if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
            return QIcon(path).pixmap(size);
        }
        reader.setScaledSize(size);
    }
    return QPixmap::fromImage(reader.read());
}

QPixmap cached(const QString& key) {
    for (const QVariant& pair : getGlobal(kBitmaps).toList()) {
        const QVariantList entry = pair.toList();
        if (entry.size() == 2 && entry[0].value<Symbol>().name == key) return entry[1].value<QPixmap>();
    }
    return {};
}

void keep(const QString& key, const QPixmap& picture) {
    QVariantList cache = getGlobal(kBitmaps).toList();
    cache << QVariant(QVariantList{makeSymbol(key), QVariant::fromValue(picture)});
    addGlobal(kBitmaps, cache);
}
}  // namespace

void registerBitmapClass(const QString& name, BitmapFactory factory) {
    classes().insert(name.toUpper(), std::move(factory));
}

QPixmap holeBitmap(const QString& name, bool silent, const QString& file, const QSize& size) {
    QString key = name.toUpper();
    if (size.isValid()) key += QLatin1Char('_') + QString::number(size.height());
    QString className = name.toUpper();
    const qsizetype variant = className.indexOf(QStringLiteral("___"));
    if (variant >= 0) className = className.left(variant);

    if (const QPixmap found = cached(key); !found.isNull()) return found;

    QPixmap picture;
    if (const auto it = classes().constFind(className); it != classes().constEnd()) {
        picture = (*it)(size);
    } else if (const QString resource = resourcePath(className); !resource.isEmpty()) {
        picture = fromFile(resource, size);
    } else if (!file.isEmpty() && QFileInfo(file).isFile()) {
        // A picture file is kept under its plain name, whatever size it was made at.
        if (const QPixmap plain = cached(name.toUpper()); !plain.isNull()) return plain;
        picture = fromFile(file, size);
        if (!picture.isNull()) keep(name.toUpper(), picture);
        return picture;
    } else {
        if (!silent) VS_TRACE(QStringLiteral("BITMAP ") + className + QLatin1Char(' ') + pdbTxt(10025));
        return {};
    }
    if (!picture.isNull()) keep(key, picture);
    return picture;
}

namespace {
// The keys the menus name, as the keyboards of the program's languages label them ("Entf",
// "Suppr"); letters and function keys are the same in each.
QString keyName(const QString& key) {
    static const QHash<QString, int> named{{QStringLiteral("DEL"), 97222},  {QStringLiteral("INS"), 97223},
                                           {QStringLiteral("LEFT"), 97224}, {QStringLiteral("RIGHT"), 97225},
                                           {QStringLiteral("SPACE"), 97226}};
    const auto it = named.constFind(key.toUpper());
    // A table without the name leaves the key as the menu description writes it.
    return it == named.constEnd() || !currentTexts().contains(*it) ? key : pdbTxt(*it);
}
}  // namespace

QString acceleratorString(const QString& accelerator) {
    const QStringList parts = string2Array(accelerator, QStringLiteral(";"));
    const QString flags = parts.value(0);
    const QString key = parts.value(1);
    QString prefix;
    if (flags.contains(QStringLiteral("SHIFT"))) prefix += pdbTxt(20006) + QLatin1Char('+');
    if (flags.contains(QStringLiteral("ALT"))) prefix += pdbTxt(20007) + QLatin1Char('+');
    if (flags.contains(QStringLiteral("CONTROL"))) prefix += pdbTxt(20008) + QLatin1Char('+');
    if (flags.startsWith(QLatin1Char('F'))) return prefix + keyName(key.mid(key.lastIndexOf(QLatin1Char('_')) + 1));
    return prefix + key;
}

int titleBarWidth(const QWidget& window) {
    // Beside the title the title bar holds the window's icon and buttons, some 140 pixels.
    constexpr int kTitleBarExtras = 140;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    int wanted = QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarExtras;
    if (const QScreen* screen = window.screen()) wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
    return wanted;
}

}  // namespace vs
