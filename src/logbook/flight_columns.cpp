#include "logbook/flight_columns.h"

#include <QFileInfo>

#include "foundation/formats.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/value.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "logbook/logbuch.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

namespace {

QVariant pictureSymbol(const QString& name) {
    return makeSymbol(name);
}

bool fileInFolder(const QString& name) {
    const QString bare = bareFileName(name);
    if (bare.isEmpty()) return false;
    const QString folder = flightFileFolder();
    return !folder.isEmpty() && QFileInfo(folder + bare).isFile();
}

// A computed picture read by name, so that a topic not built yet shows the empty picture.
QVariant pictureByName(Flight& f, const char* property) {
    const QString name = QString::fromLatin1(property);
    if (!f.hasReadAccess(name)) return pictureSymbol(QStringLiteral("BMPNONE"));
    return f.property(name);
}

QVariant propertyByName(Flight& f, const char* property) {
    return f.property(QString::fromLatin1(property));
}

ColumnDefinition column(const QString& caption, const char* type, int length, int decimals,
                        const char* symbol, const QString& description, const char* property,
                        ColumnValue value) {
    ColumnDefinition c;
    c.descriptor = {caption, QString::fromLatin1(type), length, decimals,
                    QString::fromLatin1(symbol), description};
    c.property = QString::fromLatin1(property);
    c.value = std::move(value);
    return c;
}

// A column whose cell is the property of the same name as its property symbol.
ColumnValue prop(const char* property) {
    return [name = QString::fromLatin1(property)](Flight& f) { return f.property(name); };
}

QString txt(int number) {
    return pdbTxt(number);
}

ColumnValue igcPicture() {
    return [](Flight& f) { return pictureSymbol(igcFileBitmap(f)); };
}
ColumnValue kmlPicture() {
    return [](Flight& f) { return pictureSymbol(kmlFileBitmap(f)); };
}
ColumnValue plotPicture() {
    return [](Flight& f) { return propertyByName(f, "SIZEDEPENDABLEPLOTIMAGE"); };
}
ColumnValue photoPicture() {
    return [](Flight& f) { return pictureSymbol(attachedPictureImage(f)); };
}
ColumnValue geoPicture() {
    return [](Flight& f) { return pictureByName(f, "LOCATIONDEPENDABLEGEOIMAGE"); };
}
ColumnValue favoritePicture() {
    return [](Flight& f) { return pictureSymbol(dynamicFavoriteBitmap(f)); };
}
ColumnValue igcShortName() {
    return [](Flight& f) -> QVariant { return ohneExt(f.igc()).toUpper(); };
}
ColumnValue flightItself() {
    return [](Flight& f) -> QVariant {
        const auto self = f.weak_from_this().lock();
        return self ? makeObject(self) : QVariant();
    };
}

struct ColumnState {
    QList<ColumnDefinition> standard;
    QList<ColumnDefinition> jar;
    BrowserColumns ordered;
    bool built = false;
    QVariantList layout;
    bool layoutChanged = false;
};

ColumnState& columnState() {
    static ColumnState s;
    return s;
}

void appendColumn(BrowserColumns& set, const ColumnDefinition& c) {
    const ColumnDescriptor& d = c.descriptor;
    set.cols.append({d.caption, d.fieldType, d.length, d.decimals});
    set.controls.append(c.property);
    set.values.append(c.value);
    set.symCols.append(d.fieldSymbol);
    set.descriptions.append(d.description.isEmpty() ? d.caption : d.description);
}

// The symbol of a layout entry {field symbol, width}; empty when the entry holds none.
QString layoutSymbol(const QVariant& entry) {
    if (kindOf(entry) != Kind::Array) return {};
    const QVariantList pair = entry.toList();
    if (pair.isEmpty() || kindOf(pair.first()) != Kind::Symbol) return {};
    return pair.first().value<Symbol>().name;
}

}  // namespace

QList<ColumnDefinition> browserColumnsStandard() {
    const QString none;
    return {
        column(txt(98069), "N", 4, 0, "NR", txt(202), "INDEX", prop("INDEX")),
        column("bmpFAVORITEOFF", "O", 1, 0, "FAVORITEBITMAP", txt(232), "", favoritePicture()),
        column(txt(110), "D", 8, 0, "FLIGHTDATE", txt(201), "FLIGHTDATE", prop("FLIGHTDATE")),
        column(txt(100), "M", 12, 0, "AREA", txt(13344), "AREA", prop("AREA")),
        column(txt(129), "O", 1, 0, "NATIONBITMAP", none, "",
               [](Flight& f) { return pictureByName(f, "DYNAMICNATIONBITMAP"); }),
        column("bmpIGC", "O", 1, 0, "IGCBITMAP", txt(204), "", igcPicture()),
        column("bmpEarth", "O", 1, 0, "EARTHBITMAP", txt(205), "", kmlPicture()),
        column("bmpPlot", "O", 1, 0, "PLOTBITMAP", txt(206), "", plotPicture()),
        column("bmpAirspaceFilter", "O", 1, 0, "BMPAIRSPACEFILTER", txt(95506), "",
               [](Flight& f) { return pictureByName(f, "DYNAMICAIRSPACEBITMAP"); }),
        column("bmpPhoto", "O", 1, 0, "PHOTOBITMAP", txt(207), "", photoPicture()),
        column(txt(98903), "C", 7, 0, "PICTURESIZE", txt(208), "",
               [](Flight& f) -> QVariant { return formattedFileSize(f); }),
        column("bmpGEO", "O", 1, 0, "GEOBITMAP", txt(209), "", geoPicture()),
        column(txt(112), "M", 20, 0, "START", txt(210), "START", prop("START")),
        column("S-" + txt(131), "N", 5, 0, "ALTSTART", txt(200), "ALTSTART", prop("ALTSTART")),
        column("bmpTANDEM", "O", 1, 0, "TANDEMBITMAP", "Tandem/Biplace", "",
               [](Flight& f) { return pictureSymbol(dynamicTandemBitmap(f)); }),
        column("bmpWF", "O", 1, 0, "WFBITMAP", txt(98055), "",
               [](Flight& f) { return pictureSymbol(dynamicWfBitmap(f)); }),
        column(txt(10037), "C", 5, 0, "TYPE", txt(211), "TYP",
               [](Flight& f) -> QVariant { return kindLetters(f); }),
        column(txt(98070), "C", 1, 0, "STARTART", txt(212), "STARTART", prop("STARTART")),
        column(txt(10035), "C", 5, 0, "FROM", txt(203), "", prop("TIMESTARTEFF")),
        column(txt(10036), "C", 5, 0, "TO", txt(213), "", prop("TIMELANDEFF")),
        column(txt(114), "C", 8, 0, "DURATION", txt(214), "", prop("DAUER")),
        column(txt(131), "N", 5, 0, "MAXA1", txt(215), "MAXA1", prop("MAXA1")),
        column(txt(134), "N", 5, 0, "MAXA2", txt(216), "UEBERHOEHUNG", prop("UEBERHOEHUNG")),
        column("AGL", "N", 5, 0, "MAXAGL", txt(217), "MAXAGL", prop("MAXAGL")),
        column("bmpFST", "O", 1, 0, "XCBITMAP", txt(218), "",
               [](Flight& f) { return pictureSymbol(xcModeImage(f)); }),
        column(txt(135), "N", 5, 1, "XCPOINTS", txt(219), "XCPUNKTE", prop("XCPUNKTE")),
        column("km", "N", 5, 1, "XCKM", txt(220), "XCKM", prop("XCKM")),
        column("max", "N", 5, 1, "DISTANCE", txt(221), "DISTANCE", prop("DISTANCE")),
        column(txt(132), "N", 5, 1, "ASCENT", none, "MAXASCENT", prop("MAXASCENT")),
        column(txt(133), "N", 5, 1, "DESCENT", none, "MAXDESCENT", prop("MAXDESCENT")),
        column("GMax", "N", 4, 1, "MAXG", none, "MAXG", prop("MAXG")),
        column("Vmax", "N", 4, 0, "VMAX", txt(222), "VMAX", prop("VMAX")),
        column(txt(10030), "N", 5, 0, "GAIN", txt(223), "GEWINN", prop("GEWINN")),
        column(txt(98167), "N", 5, 0, "GAIN", txt(98055), "AHF", prop("ALTWALKANDFLY")),
        column(txt(113), "M", 20, 0, "LAND", txt(224), "LAND", prop("LAND")),
        column("L-" + txt(131), "N", 5, 0, "ALTLAND", txt(225), "ALTLAND", prop("ALTLAND")),
        column(txt(136), "M", 25, 0, "REMARKS", none, "REMARKS", prop("REMARKS")),
        column(txt(98), "M", 25, 0, "PASSENGER", none, "PASSENGER", prop("PASSENGER")),
        column(txt(98072), "M", 10, 0, "WING", txt(226), "WING", prop("WING")),
        column(txt(149), "M", 10, 0, "HARNESS", txt(149), "HARNESS", prop("HARNESS")),
        column(txt(13347), "M", 10, 0, "PILOT", none, "PILOT", prop("PILOT")),
        column(txt(98017), "M", 10, 0, "WIND", none, "",
               [](Flight& f) -> QVariant { return windText(f); }),
        column("ext", "L", 1, 0, "EXT", txt(228), "",
               [](Flight& f) -> QVariant { return externalData(f); }),
        column("IGC", "C", 16, 0, "IGCNAME", none, "IGCNAME", igcShortName()),
        column(txt(137), "M", 30, 0, "DEVICE", txt(229), "",
               [](Flight& f) -> QVariant { return deviceInfo(f); }),
        column("Nat", "C", 3, 0, "NATION", txt(231), "COUNTRYCODE", prop("COUNTRYCODE")),
        column(txt(98074), "C", 1, 0, "FLIGHT", none, "", flightItself()),
    };
}

QList<ColumnDefinition> browserColumnsFlightJar() {
    const QString none;
    return {
        column(txt(98069), "N", 4, 0, "NR", txt(201), "INDEX", prop("INDEX")),
        column("bmpFAVORITE", "O", 1, 0, "FAVORITEBITMAP", none, "", favoritePicture()),
        column(txt(110), "D", 8, 0, "FLIGHTDATE", txt(201), "FLIGHTDATE", prop("FLIGHTDATE")),
        column(txt(138), "C", 7, 0, "REGISTRATION", none, "REGISTRATION", prop("REGISTRATION")),
        column("bmpIGC", "O", 1, 0, "IGCBITMAP", txt(204), "", igcPicture()),
        column("bmpEarth", "O", 1, 0, "EARTHBITMAP", txt(205), "", kmlPicture()),
        column("bmpPlot", "O", 1, 0, "PLOTBITMAP", txt(206), "", plotPicture()),
        column("bmpPhoto", "O", 1, 0, "PHOTOBITMAP", txt(207), "", photoPicture()),
        column(txt(98903), "N", 5, 1, "PICTURESIZE", txt(208), "", prop("FILESIZE")),
        column("bmpGeo", "O", 1, 0, "GEOBITMAP", txt(209), "", geoPicture()),
        column(txt(98023), "C", 10, 0, "WING", txt(227), "WING", prop("WING")),
        column(txt(112), "M", 20, 0, "START", txt(210), "START", prop("START")),
        column(txt(10035), "C", 5, 0, "FROM", txt(203), "", prop("TIMESTARTEFF")),
        column(txt(113), "M", 20, 0, "LAND", none, "LAND", prop("LAND")),
        column(txt(10036), "C", 5, 0, "TO", txt(213), "", prop("TIMELANDEFF")),
        column(txt(114), "C", 8, 0, "DURATION", txt(214), "", prop("DAUER")),
        column(txt(13347), "M", 10, 0, "PILOT", none, "PILOT", prop("PILOT")),
        column(txt(98030), "M", 10, 0, "PILOT2", none, "PILOT2", prop("PILOT2")),
        column(txt(136), "M", 25, 0, "REMARKS", none, "REMARKS", prop("REMARKS")),
        column(txt(98073), "N", 5, 0, "LANDINGS", txt(230), "LANDUNGEN", prop("LANDUNGEN")),
        column("ext", "L", 1, 0, "EXT", txt(228), "",
               [](Flight& f) -> QVariant { return externalData(f); }),
        column("IGC", "C", 8, 0, "IGCNAME", none, "IGCNAME", igcShortName()),
        column(txt(98074), "C", 1, 0, "FLIGHT", none, "", flightItself()),
    };
}

void flightBrowserUpdateLayout(const QVariantList& layout) {
    columnState().layout = layout;
    columnState().layoutChanged = true;
}

const BrowserColumns& browserColumns() {
    ColumnState& s = columnState();
    if (s.standard.isEmpty() || s.layoutChanged) s.standard = browserColumnsStandard();
    if (s.jar.isEmpty() || s.layoutChanged) s.jar = browserColumnsFlightJar();
    if (!s.layoutChanged && s.built) return s.ordered;

    const LogbuchPtr main = mainLogbuch();
    const bool jar = main && main->flightClass() == QLatin1String("FLIGHTJAR");
    QList<ColumnDefinition> rest = jar ? s.jar : s.standard;
    BrowserColumns set;
    // Number, favourite and date always lead.
    for (int i = 0; i < 3 && !rest.isEmpty(); ++i) appendColumn(set, rest.takeFirst());
    for (const QVariant& entry : std::as_const(s.layout)) {
        const QString symbol = layoutSymbol(entry);
        if (symbol.isEmpty()) continue;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (rest[i].descriptor.fieldSymbol != symbol) continue;
            appendColumn(set, rest.takeAt(i));
            break;
        }
    }
    for (const ColumnDefinition& c : std::as_const(rest)) appendColumn(set, c);
    s.ordered = set;
    s.built = true;
    s.layoutChanged = false;
    return s.ordered;
}

QVariantList asRow(Flight& flight) {
    // A copy: a value block may not change the shared set, but a language switch may.
    const QList<ColumnValue> values = browserColumns().values;
    QVariantList row;
    row.reserve(values.size());
    for (const ColumnValue& value : values) row.append(value ? value(flight) : QVariant());
    return row;
}

QString dynamicFavoriteBitmap(const Flight& f) {
    return f.favorite() ? QStringLiteral("BMPFAVORITE") : QStringLiteral("BMPNONE");
}

QString dynamicTandemBitmap(const Flight& f) {
    return f.tandem() ? QStringLiteral("BMPTANDEM") : QStringLiteral("BMPNONE");
}

QString dynamicWfBitmap(const Flight& f) {
    return f.walkAndFly() ? QStringLiteral("BMPWF") : QStringLiteral("BMPNONE");
}

QString dynamicDoaramaBitmap(const Flight& f) {
    return f.doaramaId().isEmpty() ? QStringLiteral("BMPNONE") : QStringLiteral("BMPVIDEO");
}

QString xcModeImage(const Flight& f) {
    const QString mode = f.xcModeAsSymbol();
    return mode.isEmpty() ? QStringLiteral("BMPNONE") : mode;
}

QString igcFileBitmap(const Flight& f) {
    return fileInFolder(f.igc()) ? QStringLiteral("BMPIGC") : QStringLiteral("BMPNONE");
}

QString kmlFileBitmap(const Flight& f) {
    return fileInFolder(f.kml()) ? QStringLiteral("BMPEARTH") : QStringLiteral("BMPNONE");
}

bool externalData(Flight& f) {
    if (fileInFolder(f.igc())) return true;
    if (fileInFolder(f.kml())) return true;
    return hasFlightBaro(f);
}

QString kindLetters(const Flight& f) {
    QString s;
    s += f.tandem() ? QLatin1Char('T') : QLatin1Char('-');
    s += f.kurs() ? QLatin1Char('K') : QLatin1Char('-');
    s += f.sicherheitsflug() ? QLatin1Char('S') : QLatin1Char('-');
    s += f.walkAndFly() ? QLatin1Char('W') : QLatin1Char('-');
    s += f.flatLand() ? QLatin1Char('F') : QLatin1Char('-');
    return s;
}

QString windText(const Flight& f) {
    if (f.windSpeed() == 0) return {};
    return bearing2String(f.windBearing()) + QLatin1Char(' ') + QString::number(f.windSpeed()) +
           QStringLiteral(" km/h");
}

QVariantList presets(Flight& f) {
    const auto baro = flightBaro(f);
    const bool speedData =
        (baro && baro->vMax() != 0) || f.rawFlightAs<RawFlightFromIgc>() != nullptr;
    auto series = [](std::initializer_list<const char*> names) {
        QVariantList list;
        for (const char* n : names) list.append(makeSymbol(QString::fromLatin1(n)));
        return list;
    };
    auto preset = [](const QString& caption, const QVariantList& list) {
        return QVariant(QVariantList{caption, list});
    };
    QVariantList out;
    out.append(preset(pdbTxt(10022), speedData ? series({"SPEED", "VARIO", "MSL"})
                                               : series({"VARIO", "MSL"})));
    out.append(preset(pdbTxt(11002), series({"MSL"})));
    out.append(preset(pdbTxt(11003), series({"VARIO"})));
    if (speedData) {
        out.append(preset(pdbTxt(11004), series({"SPEED"})));
        out.append(preset(pdbTxt(11005), series({"DISTANCE", "MSL"})));
    }
    out.append(preset(pdbTxt(11012), speedData ? series({"SPEED", "GLIDERATIO", "MSL"})
                                               : series({"MSL", "GLIDERATIO"})));
    out.append(preset(QStringLiteral("GForce"), series({"MSL", "VARIO", "GFORCE"})));
    return out;
}

void registerFlightColumnProperties() {
    const auto picture = [](QString (*fn)(const Flight&)) {
        return [fn](Flight& f) { return makeSymbol(fn(f)); };
    };
    Flight::registerProperty(QStringLiteral("DYNAMICFAVORITEBITMAP"),
                             picture(dynamicFavoriteBitmap), nullptr);
    Flight::registerProperty(QStringLiteral("DYNAMICTANDEMBITMAP"), picture(dynamicTandemBitmap),
                             nullptr);
    Flight::registerProperty(QStringLiteral("DYNAMICWFBITMAP"), picture(dynamicWfBitmap), nullptr);
    Flight::registerProperty(QStringLiteral("DYNAMICDOARAMABITMAP"), picture(dynamicDoaramaBitmap),
                             nullptr);
    Flight::registerProperty(QStringLiteral("XCMODEIMAGE"), picture(xcModeImage), nullptr);
    Flight::registerProperty(
        QStringLiteral("PRESETS"), [](Flight& f) -> QVariant { return presets(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("ASROW"), [](Flight& f) -> QVariant { return asRow(f); }, nullptr);
    const auto texts = [](QStringList BrowserColumns::*member) {
        return [member](Flight&) -> QVariant {
            QVariantList list;
            for (const QString& s : browserColumns().*member) list.append(s);
            return list;
        };
    };
    Flight::registerProperty(QStringLiteral("ASCONTROLS"), texts(&BrowserColumns::controls),
                             nullptr);
    Flight::registerProperty(QStringLiteral("SYMCOLS"), texts(&BrowserColumns::symCols), nullptr);
    Flight::registerProperty(QStringLiteral("ASDESCRIPTIONS"),
                             texts(&BrowserColumns::descriptions), nullptr);
    Flight::registerProperty(
        QStringLiteral("COLS"),
        [](Flight&) -> QVariant {
            QVariantList list;
            for (const ColumnField& c : browserColumns().cols)
                list.append(QVariant(QVariantList{c.caption, c.fieldType, c.length, c.decimals}));
            return list;
        },
        nullptr);
}

}  // namespace vs
