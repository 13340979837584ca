// The place list's files: its stored form with the KMZ copy, and the file writers of the
// export formats, each in the encoding its format declares or expects.

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <utility>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "places/export_text.h"
#include "places/location_list.h"

namespace vs {

namespace {

constexpr int kTextFormatQuestion = 14310;
constexpr int kTextFormatCaption = 14311;
constexpr int kTextShortNames = 13682;
constexpr int kTextLongNames = 13683;

// The folder of the file is made, then the bytes written in one piece.
bool writeBytes(const QString& file, const QByteArray& bytes) {
    if (file.isEmpty() || bytes.isEmpty()) return false;
    mkDirDeep(stripDir(file, false));
    return string2File(bytes, file);
}

// The file name without folder and extension.
QString baseNameOf(const QString& file) {
    return ohneExt(stripDir(file, true));
}

// The name form of the OziExplorer and CompeGPS files: TRUE for long names.
bool askLongNames() {
    const QStringList options{pdbTxt(kTextShortNames), pdbTxt(kTextLongNames)};
    const auto& choose = placesServices().choose;
    const int choice = choose ? choose(QStringLiteral("Format"), options, 1)
                              : ui().choose(QStringLiteral("Format"), options, 1);
    return choice == 2;
}

}  // namespace

QString LocationList::id8Name(const QString& file) {
    QString name = baseNameOf(file).toUpper().trimmed();
    // A name without letters gives the program's own, so the doubling below ends.
    if (name.isEmpty()) name = QStringLiteral("VOLATISCRIPTOR");
    while (name.size() < 30) name += name;
    QString digits;
    for (const QChar c : name) digits += QString::number(c.unicode());
    QString id;
    for (qsizetype i = 1; i <= digits.size() / 6.0; ++i) id += digits.at((i - 1) * 6);
    return id.left(8).leftJustified(8, QLatin1Char('0'));
}

bool LocationList::writeToFile(const QString& target, bool) {
    VS_SCOPE("LOCATIONLIST:WRITETOFILE");
    const bool kmz = target.right(4).toUpper() == QLatin1String(".KMZ");
    version = placesSettings().versionText;
    int format = -1;
    if (placesSettings().supportOldAirspaceFormat)
        format = zulJaNeinBox(pdbTxt(kTextFormatQuestion), pdbTxt(kTextFormatCaption),
                              QStringLiteral("LOCATIONS_FORMAT_NEW"))
                     ? -1
                     : 1;
    setAirspaceStorageFormat(format);
    const QString file = target.isEmpty() ? fullPath() : target;
    mkDirDeep(stripDir(file, false));
    calcRoute();
    bool ok = kmz;
    if (!kmz) {
        // Degrees and other decimals are stored with five places, not the usual two.
        const int decimals = decimalCount();
        setDecimalCount(5);
        ok = SerializableBusinessObject::writeToFile(file, false);
        setDecimalCount(decimals);
    }
    if (ok && (kmz || placesSettings().locationsAsKml)) {
        const QString kml = toKml();
        bool archived = false;
        if (!kml.isEmpty()) {
            // The archive's one entry is "doc.kml", the name viewers open first; it is made in
            // a folder of its own that goes away with whatever is left in it.
            QTemporaryDir temp;
            const QString entry = temp.path() + QStringLiteral("/doc.kml");
            // A KMZ target is written under its name as given; beside the stored form the
            // archive takes the document's name.
            const QString archive = kmz ? file : ohneExt(file) + QStringLiteral(".KMZ");
            archived = temp.isValid() && string2File(kml.toUtf8(), entry) &&
                       createZip(archive, temp.path(), {QVariant(QVariantList{entry, 0})});
            if (!archived) VS_TRACE(QStringLiteral("KMZ not written: ") + archive);
        }
        // A KMZ target is written only when its archive is.
        if (kmz) ok = archived;
    }
    if (ok && !kmz && file == fullPath()) exportKmlOfKeptEdits();
    return ok;
}

void LocationList::exportKmlWhenKept(const LocationPtr& place) {
    if (place) kmlWhenKept_.append(place);
}

void LocationList::exportKmlOfKeptEdits() {
    const QList<std::weak_ptr<Location>> edited = std::exchange(kmlWhenKept_, {});
    if (edited.isEmpty()) return;
    const QHash<const Location*, QString> names = kmlFileNames();
    for (const std::weak_ptr<Location>& held : edited)
        if (const LocationPtr place = held.lock(); place && names.contains(place.get()))
            place->exportKml(names.value(place.get()));
}

QHash<const Location*, QString> LocationList::kmlFileNames(const LocationPtrList& places) {
    QHash<const Location*, QString> names;
    // Upper-cased: a folder on a stick or a share may not tell the letter cases apart.
    QSet<QString> taken;
    for (const LocationPtr& p : places) {
        if (!p) continue;
        const QString plain = p->kmlFileName();
        if (plain.isEmpty()) continue;
        QString name = plain;
        const QString stem = ohneExt(plain);
        const QString ending = plain.mid(stem.size());
        for (int n = 2; taken.contains(name.toUpper()); ++n) name = stem + QLatin1Char('_') + QString::number(n) + ending;
        taken.insert(name.toUpper());
        names.insert(p.get(), name);
    }
    return names;
}

bool LocationList::writeToCup(const QString& file) {
    if (file.isEmpty()) return false;
    return writeBytes(file, toWin1252(toCup()));
}

bool LocationList::writeToOpenAir(const QString& file, bool thermals, bool airspaces, bool fai) {
    if (file.isEmpty()) return false;
    return writeBytes(file, toWin1252(toOpenAir(thermals, airspaces, fai)));
}

bool LocationList::writeToGpx(const QString& file, bool withAirspaces, const QString& routeName) {
    if (file.isEmpty()) return false;
    QString text = toGpx(withAirspaces);
    if (text.isEmpty()) return false;
    text.replace(QStringLiteral("{ROUTENAME}"),
                 xmlText(routeName.isEmpty() ? baseNameOf(file) : routeName));
    return writeBytes(file, latin1XmlBytes(text));
}

bool LocationList::writeToMp(const QString& file) {
    if (file.isEmpty()) return false;
    QString text = toMp();
    if (text.isEmpty()) return false;
    text.replace(QStringLiteral("{ROUTENAME}"), lineField(baseNameOf(file).toUpper()));
    text.replace(QStringLiteral("{ID8NAME}"), id8Name(file));
    return writeBytes(file, toWin1252(text));
}

bool LocationList::writeToWpt(const QString& file, int thermalMode, bool compact) {
    if (file.isEmpty()) return false;
    return writeBytes(file, toWin1252(toWpt(thermalMode, askLongNames(), compact)));
}

bool LocationList::writeToOzi(const QString& file, int thermalMode, bool thermalsOnly, bool all) {
    if (file.isEmpty()) return false;
    return writeBytes(file, toWin1252(toOzi(thermalsOnly, all, thermalMode, askLongNames())));
}

bool LocationList::writeToGpsDump(const QString& file, int thermalMode) {
    if (file.isEmpty()) return false;
    return writeBytes(file, toWin1252(toGpsDump(thermalMode)));
}

bool LocationList::writeToSkytraxxTsk(const QString& file) {
    if (file.isEmpty()) return false;
    return writeBytes(file, toSkytraxxTsk());
}

namespace {

// A print of the places and route points as they are stored, less the ids the map gives
// places it shows: equal prints, equal content.
QByteArray contentPrint(const LocationList& list) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](const LocationPtrList& places) {
        hash.addData(QByteArrayView("\f"));
        for (const LocationPtr& p : places) hash.addData(p ? p->storedFormWithoutMapId().toUtf8() : QByteArray("-"));
    };
    add(list.locations);
    if (list.routePoints) add(list.routePoints->locations);
    return hash.result();
}

}  // namespace

void LocationList::keepAsInFile(const QString& file) {
    inFile_ = file;
    inFilePrint_ = file.isEmpty() ? QByteArray() : contentPrint(*this);
}

bool LocationList::asInFile() const {
    return !inFile_.isEmpty() && contentPrint(*this) == inFilePrint_;
}

bool LocationList::writeToOverlay(const QString& file) {
    QString text;
    for (const LocationPtr& p : locations)
        if (p) text += p->asOverlayHeader() + p->asOverlayCsv() + QStringLiteral("\r\n");
    return writeBytes(file, toWin1252(text));
}

}  // namespace vs
