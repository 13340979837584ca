#include "foundation/icons_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>

#include "foundation/call_stack.h"
#include "foundation/formats.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value.h"

namespace vs {

namespace {

const QString kIcons = QStringLiteral("ICONS");

QIcon resourceIcon(const QString& name, const QSize&) {
    static const QStringList kSuffixes{QStringLiteral("svg"), QStringLiteral("png"),
                                       QStringLiteral("ico")};
    const QDir folder(QStringLiteral(":/icons"));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files))
        if (entry.completeBaseName().compare(name, Qt::CaseInsensitive) == 0 &&
            kSuffixes.contains(entry.suffix().toLower()))
            return QIcon(entry.filePath());
    return QIcon();
}

IconLoader& loaderRef() {
    static IconLoader loader;
    return loader;
}

CountryCodePicker& pickerRef() {
    static CountryCodePicker picker;
    return picker;
}

int gRememberedImageSize = 4;

std::optional<QString> pickFromTable(const QString& code, const QString& caption) {
    const QList<CountryCodeRow>& table = countryCodeTable();
    if (table.isEmpty()) return ui().askText(caption, caption, code);
    QStringList entries;
    int preselected = 1;
    for (const CountryCodeRow& row : table) {
        if (row.code.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            preselected = static_cast<int>(entries.size()) + 1;
        entries << row.code + QStringLiteral(" (") + row.iso.trimmed() + QLatin1Char(')');
    }
    const int choice = ui().choose(caption, entries, preselected);
    if (choice < 1 || choice > table.size()) return std::nullopt;
    return table.at(choice - 1).code;
}

}  // namespace

void setIconLoader(IconLoader loader) {
    loaderRef() = std::move(loader);
}

QIcon holeIcon(const QString& name, const QSize& size) {
    VS_SCOPE("HOLEICON");
    QString key = name.toUpper();
    if (size.isValid()) key += QLatin1Char('_') + QString::number(size.height());

    QVariantList cache = getGlobal(kIcons).toList();
    for (const QVariant& pair : cache) {
        const QVariantList entry = pair.toList();
        if (entry.size() == 2 && entry[0].value<Symbol>().name == key)
            return entry[1].value<QIcon>();
    }
    const IconLoader& loader = loaderRef();
    const QIcon icon = loader ? loader(name, size) : resourceIcon(name, size);
    if (icon.isNull()) return icon;
    cache << QVariant(QVariantList{makeSymbol(key), QVariant::fromValue(icon)});
    addGlobal(kIcons, cache);
    return icon;
}

std::optional<QSize> getImageDimension() {
    VS_SCOPE("GETIMAGEDIMENSION");
    VS_TRACE(gRememberedImageSize);
    const int previous = gRememberedImageSize;
    const int choice = ui().choose(
        pdbTxt(14224), {pdbTxt(14225), pdbTxt(14226), pdbTxt(14227), pdbTxt(14228)}, previous);
    gRememberedImageSize = choice;
    VS_TRACE(choice);
    switch (choice) {
        case 1:
            return QSize(640, 480);
        case 2:
            return QSize(800, 600);
        case 3:
            return QSize(1024, 768);
        default:
            if (choice < 1 || choice > 4) gRememberedImageSize = previous;
            return std::nullopt;
    }
}

void setCountryCodePicker(CountryCodePicker picker) {
    pickerRef() = std::move(picker);
}

QString getCountryCode(const QString& code, const QString& caption) {
    VS_SCOPE("GETCOUNTRYCODE");
    const CountryCodePicker& picker = pickerRef();
    const std::optional<QString> chosen =
        picker ? picker(code, caption) : pickFromTable(code, caption);
    const QString result = chosen ? chosen->trimmed() : QString();
    VS_TRACE(result);
    return result;
}

}  // namespace vs
