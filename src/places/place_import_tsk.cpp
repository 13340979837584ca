// Task files of 52-byte records (Skytraxx instruments) as places and route points.

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "places/place_import.h"
#include "places/place_import_common.h"
#include "places/route_point.h"

namespace vs {

namespace {

constexpr int kTextReadingTask = 14322;
constexpr qsizetype kRecordSize = 52;

double floatFromBigEndian(const char* bytes) {
    const quint32 bits = qFromBigEndian<quint32>(bytes);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

QString recordText(const QByteArray& record, int offset, int width) {
    return fromWin1252(record.mid(offset, width)).remove(QChar(0));
}

qint32 radiansToUnits(double radians) {
    return placeimport::roundToInt(radians * 360.0 / (2 * std::numbers::pi) * 100000);
}

}  // namespace

void importSkytraxxTsk(LocationList& list, const QString& file, bool quiet) {
    VS_SCOPE("LOCATIONLIST:IMPORTSKYTRAXXTSK");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    std::unique_ptr<Progress> progress =
        placeimport::startProgress(quiet, {pdbTxt(kTextReadingTask), file});
    for (;;) {
        // A shorter last piece is no record.
        const QByteArray record = f.read(kRecordSize);
        if (record.size() < kRecordSize) break;
        // A record that cannot be taken is left out; the next one is read.
        protect([&] {
            auto place = std::make_shared<Location>();
            place->laenge = radiansToUnits(floatFromBigEndian(record.constData()));
            place->breite = radiansToUnits(floatFromBigEndian(record.constData() + 4));
            place->hoehe = qFromBigEndian<qint16>(record.constData() + 8);
            auto info = std::make_shared<RoutePointInfo>();
            info->cylinder = qFromBigEndian<qint16>(record.constData() + 10);
            place->name = recordText(record, 12, 31);
            place->shortName = recordText(record, 43, 7);
            info->type = recordText(record, 50, 1).toUpper();
            list.addLocation(place, false, true);
            list.addRoutePoint(*place, info, QString());
        });
    }
    if (progress) progress->end();
}

}  // namespace vs
