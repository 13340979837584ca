#include "windows/placeviews/place_clipboard.h"

#include <QMimeData>

#include "foundation/named_globals.h"
#include "foundation/value.h"

namespace vs {

namespace {
const QString kClipboardGlobal = QStringLiteral("LOCATIONCLIPBOARD");
}  // namespace

LocationListPtr placeClipboard() {
    return std::dynamic_pointer_cast<LocationList>(toObject(getGlobal(kClipboardGlobal)));
}

void setPlaceClipboard(const LocationListPtr& list) {
    addGlobal(kClipboardGlobal, makeObject(list));
}

QMimeData* placeDragData(const QString& symName) {
    auto* data = new QMimeData;
    const QString names = QLatin1String(kPlaceDragMarker) + QLatin1Char('\n') + symName;
    data->setData(QString::fromLatin1(kPlaceDragMimeType), names.toUtf8());
    return data;
}

std::optional<QString> placeDragSource(const QMimeData& data) {
    const QString type = QString::fromLatin1(kPlaceDragMimeType);
    if (!data.hasFormat(type)) return std::nullopt;
    const QStringList names = QString::fromUtf8(data.data(type)).split(QLatin1Char('\n'));
    if (names.size() != 2 || names.first() != QLatin1String(kPlaceDragMarker)) return std::nullopt;
    return names.last();
}

}  // namespace vs
