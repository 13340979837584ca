/*
 * Names, stores, counts and mirrors the files attached to a flight. Paths in the logbook's own
 * folder start from filesOf, whose pair is invalid when the folder or the identity is empty; no
 * file is then looked for or written. The flight object carries the shared state: the reference
 * list, which imageRefs keeps after its first call, and the file size and count, which
 * attachedPictureImage refreshes and formattedFileSize only reads, so the size text is as recent
 * as the last recount. copyAdditionalFiles works between two folders named by its caller instead.
 */
#include "logbook/flight_images.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "persistence/file_list.h"
#include "persistence/damaged_file.h"
#include "persistence/object_reader.h"

namespace vs {

namespace {

// A small map picture larger than this is a real hard copy, not an empty map.
constexpr qint64 kMapHardCopyBytes = 10000;

// False for an empty path and for a folder, so callers can pass the empty answer of
// smallMapFileName without a test of their own.
bool isPlainFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The folder and the flight's identity as a file name; either empty when the flight can
// have no files.
struct FlightFiles {
    QString folder;
    QString id;
    bool valid() const { return !folder.isEmpty() && !id.isEmpty(); }
};

FlightFiles filesOf(const Flight& flight) {
    return {flightFileFolder(), bareFileName(flight.id())};
}

// Saves the picture through a temporary file renamed into place.
bool saveJpeg(const QImage& image, const QString& path) {
    // Until commit succeeds, a file already at the path keeps its content; a picture that fails to
    // encode never replaces it.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&out, "JPEG")) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace

QString imageRefExtension() {
    return QStringLiteral(".extimages");
}

std::shared_ptr<FileList> imageRefs(Flight& flight) {
    // The list kept in the flight wins over the file: once loaded, later changes to the file on
    // disk are not seen through this flight object.
    if (const auto list = flight.imageRefsField()) return list;
    const FlightFiles files = filesOf(flight);
    if (!files.valid()) return nullptr;
    const QString path = files.folder + files.id + imageRefExtension();
    std::shared_ptr<FileList> list;
    if (isPlainFile(path)) list = std::dynamic_pointer_cast<FileList>(readUserObjectFile(path));
    // Reached when there is no file, and also when the file yields no object or one that is not a
    // FileList; the flight then starts with an empty list.
    if (!list) {
        list = std::make_shared<FileList>();
        list->init();
    }
    // The list is written back where it was found, whatever path the file recorded.
    list->setFullPath(path);
    flight.setImageRefsField(list);
    return list;
}

// The name of a copy is built from identity, picture name and suffix: identity "ab12",
// "Summit.jpg" and 800 x 600 give "AB12.SUMMIT.800X600.JPG". Without a size the picture keeps its
// own extension, and a name without a dot gets none. Each successful path reports the written file
// to the main logbook, if one is open.
QString addImage(Flight& flight, const QString& picture, const std::optional<QSize>& size,
                 bool byReference) {
    VS_SCOPE("FLIGHT:ADDIMAGE");
    if (byReference) {
        const auto list = imageRefs(flight);
        if (!list || !list->addFile(picture)) return {};
        VS_TRACE(list->asString().value_or(QString()), list->fullPath());
        if (const LogbuchPtr logbook = mainLogbuch()) logbook->writtenForFlight(flight, list->fullPath());
        return list->fullPath();
    }
    const FlightFiles files = filesOf(flight);
    if (!files.valid()) return {};
    const QString fileName = stripDir(picture, true);
    const QString suffix =
        size ? QStringLiteral(".%1x%2.jpg").arg(size->width()).arg(size->height())
             : (fileName.contains(QLatin1Char('.')) ? fileName.mid(fileName.lastIndexOf('.'))
                                                    : QString());
    // Only the file name is upper case: the folder is as it is.
    const QString target =
        files.folder + (files.id + QLatin1Char('.') + ohneExt(fileName) + suffix).toUpper();
    // An existing file is never overwritten: adding the same picture twice in the same size leaves
    // the first copy and answers empty.
    if (QFileInfo::exists(target)) return {};
    if (size) {
        QImageReader reader(picture);
        // Applies the orientation stored in the picture, so that width and height below are those
        // of the upright image.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull() || image.height() == 0 || size->width() <= 0) {
            VS_TRACE(QStringLiteral("picture not loaded"), picture, reader.errorString());
            return target;
        }
        // Only the requested width counts; the height follows from the picture's proportions,
        // while the file name still carries the requested height. A 4000 x 2000 picture asked for
        // as 800 x 600 becomes 800 x 400. For an extremely wide picture the height would round
        // down to 0, which qMax raises to 1.
        const double ratio = static_cast<double>(image.width()) / image.height();
        const int height = static_cast<int>(size->width() / ratio);
        mkDirDeep(files.folder);
        if (!saveJpeg(image.scaled(size->width(), qMax(1, height), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation),
                      target))
            VS_TRACE(QStringLiteral("picture not saved"), target);
    } else {
        fCopy(picture, target);
    }
    if (const LogbuchPtr logbook = mainLogbuch()) logbook->writtenForFlight(flight, target);
    return target;
}

// The path is answered even if the small map itself does not exist yet; only the IGC file must be
// there. Callers that need the picture must test for it, as hasMapHardCopy does.
QString smallMapFileName(const Flight& flight) {
    const FlightFiles files = filesOf(flight);
    const QString igc = bareFileName(flight.igc());
    if (!files.valid() || igc.isEmpty() || !isPlainFile(files.folder + igc)) return {};
    return files.folder + files.id + QStringLiteral(".mapsmall.jpg");
}

bool hasMapHardCopy(const Flight& flight) {
    const QString path = smallMapFileName(flight);
    return isPlainFile(path) && QFileInfo(path).size() > kMapHardCopyBytes;
}

bool hasImages(const Flight& flight) {
    const FlightFiles files = filesOf(flight);
    if (!files.valid()) return false;
    // Compared in upper case, because file names may come back in a different case than the one
    // built here.
    const QString smallMap = (files.id + QStringLiteral(".mapsmall.jpg")).toUpper();
    for (const QString& name : flightFileNames(files.folder, files.id))
        if (name.toUpper() != smallMap) return true;
    return false;
}

// More than a getter: the recount writes size and count into the flight and marks the logbook as
// changed, but only when one of them differs, so that merely showing the list does not make the
// logbook need saving. Without folder or identity both totals become 0.
QString attachedPictureImage(Flight& flight) {
    const bool mapCopy = hasMapHardCopy(flight);
    const bool images = hasImages(flight);
    if (!logbuchSettings().noCheckImageSizes) {
        const FlightFiles files = filesOf(flight);
        double bytes = 0;
        qint64 count = 0;
        if (files.valid())
            for (const QString& name : flightFileNames(files.folder, files.id)) {
                bytes += static_cast<double>(QFileInfo(files.folder + name).size());
                ++count;
            }
        if (bytes != flight.fileSize() || count != flight.fileCount()) {
            flight.setFileSize(bytes);
            flight.setFileCount(count);
            markLogbookChanged(true);
        }
    }
    if (mapCopy && images) return QStringLiteral("BMPPHOTOPLUS");
    if (mapCopy) return QStringLiteral("BMPPHOTO");
    if (images) return QStringLiteral("BMPPHOTOLIGHT");
    return QStringLiteral("BMPNONE");
}

QString formattedFileSize(const Flight& flight) {
    // The test is on the stored size, not the count, so files that are all empty give no text
    // either.
    if (flight.fileSize() == 0) return {};
    return QStringLiteral("%1").arg(flight.fileCount(), 2) + QLatin1Char('/') +
           QString::number(flight.fileSize() / 1048576.0, 'f', 1);
}

// Runs in two steps. The track files are copied when forced or when the target lacks the IGC file;
// the KML file goes only along with it, so a flight without an IGC name copies neither. With
// withFiles the attached files are then mirrored, which also deletes target files that the source
// does not have.
void copyAdditionalFiles(Flight& flight, const QString& sourceFolder, const QString& targetFolder,
                         bool force, bool withFiles, QVariantList& failedCopies,
                         Progress* progress) {
    VS_SCOPE("FLIGHT:_COPYADDITIONALFILES");
    const QString source = checkPath(sourceFolder);
    const QString target = checkPath(targetFolder);
    const QString igc = bareFileName(flight.igc());
    if (!igc.isEmpty() && (force || !isPlainFile(target + igc))) {
        for (const QString& name : {igc, bareFileName(flight.kml())})
            if (!name.isEmpty() && isPlainFile(source + name))
                fCopySafe(source + name, target + name, failedCopies, true);
    }
    if (!withFiles) return;
    const QString id = bareFileName(flight.id());
    // Must come before the mirror step: without an identity no file can be assigned to this
    // flight, neither for copying nor for deletion.
    if (id.isEmpty()) return;
    if (progress) progress->update(flight.copyInfo() + QStringLiteral("; ") + pdbTxt(12206));

    // Attached files of the flight only: names of the identity and a dot, never a mere prefix.
    QHash<QString, std::pair<QString, qint64>> targets;  // upper-case name -> name, size
    // Starts with all the attached files of the target; the loop over the source takes out each
    // one it matches, so what is left exists in the target alone.
    for (const QString& name : flightFileNames(target, id))
        targets.insert(name.toUpper(), {name, QFileInfo(target + name).size()});
    QStringList toCopy;
    for (const QString& name : flightFileNames(source, id)) {
        const auto it = targets.constFind(name.toUpper());
        if (it == targets.constEnd()) {
            toCopy.append(name);
            continue;
        }
        // Size alone decides whether a file has changed. The comparison must precede the erase,
        // which invalidates the iterator.
        if (it->second != QFileInfo(source + name).size()) toCopy.append(name);
        targets.erase(it);
    }
    // Iterates over the values, which keep the name as found in the folder; the upper-case key
    // might not name a file where case matters.
    for (const auto& [name, bytes] : std::as_const(targets)) {
        Q_UNUSED(bytes);
        if (!QFile::remove(target + name)) VS_TRACE(QStringLiteral("not deleted"), target + name);
    }
    for (const QString& name : toCopy) fCopySafe(source + name, target + name, failedCopies);
}

// Reading by name has the same side effects as the calls: IMAGEREFS loads and keeps the list, and
// ATTACHEDPICTUREIMAGE may mark the logbook as changed.
void registerFlightImageProperties() {
    Flight::registerProperty(
        QStringLiteral("IMAGEREFEXTENSION"),
        [](Flight&) -> QVariant { return imageRefExtension(); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("IMAGEREFS"),
        [](Flight& f) -> QVariant {
            const auto list = imageRefs(f);
            return list ? makeObject(std::static_pointer_cast<Object>(list)) : QVariant();
        },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("SMALLMAPFILENAME"),
        [](Flight& f) -> QVariant { return smallMapFileName(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("HASMAPHARDCOPY"), [](Flight& f) -> QVariant { return hasMapHardCopy(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("HASIMAGES"), [](Flight& f) -> QVariant { return hasImages(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("ATTACHEDPICTUREIMAGE"),
        [](Flight& f) { return makeSymbol(attachedPictureImage(f)); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("FORMATTEDFILESIZE"),
        [](Flight& f) -> QVariant { return formattedFileSize(f); }, nullptr);
}

}  // namespace vs
