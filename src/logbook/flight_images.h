#pragma once
// Pictures and other files attached to a flight. They lie in the logbook's flight-file
// folder under names that begin with the flight's ID and a dot, so that they travel with the
// flight: copied pictures ID + ".SUMMIT.800X600.JPG", the small map picture
// ID + ".mapsmall.jpg", and the list of pictures attached by reference ID + ".extimages".
//
//   addImage(*flight, "/home/pilot/Summit.jpg", QSize(800, 600), false);
//   attachedPictureImage(*flight);   // "BMPPHOTOLIGHT"; recounts the files
//
// User-interface thread only.

#include <QSize>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace vs {

class FileList;
class Flight;
class Progress;

// IMAGEREFEXTENSION: ".extimages".
QString imageRefExtension();
// IMAGEREFS: the flight's reference list, loaded from its file on first use (a new empty list
// that knows its file when there is none). Null without a flight-file folder or identity.
std::shared_ptr<FileList> imageRefs(Flight& flight);
// ADDIMAGE: by reference adds the path to the reference list and answers the list's path
// (empty when it held the path already). Otherwise copies the picture, or resized to the
// size's width as JPEG, into the flight-file folder and answers the new path; empty when a
// file of that name exists already.
QString addImage(Flight& flight, const QString& picture, const std::optional<QSize>& size,
                 bool byReference);
// SMALLMAPFILENAME: folder + ID + ".mapsmall.jpg" while the flight's IGC file exists.
QString smallMapFileName(const Flight& flight);
// HASMAPHARDCOPY: the small map picture is larger than 10000 bytes.
bool hasMapHardCopy(const Flight& flight);
// HASIMAGES: a file of the flight other than the small map picture.
bool hasImages(const Flight& flight);
// ATTACHEDPICTUREIMAGE: recounts the attached files (unless the settings say not to) and
// answers the photo column's bitmap name.
QString attachedPictureImage(Flight& flight);
// FORMATTEDFILESIZE: " 3/1.2" for three files of 1.2 MB in all; empty without files.
QString formattedFileSize(const Flight& flight);
// _COPYADDITIONALFILES: the IGC and KML file, and with files a mirror of the flight's
// attached files, from the source folder into the target folder. Failed copies are appended
// to failedCopies as {source, target}.
void copyAdditionalFiles(Flight& flight, const QString& sourceFolder, const QString& targetFolder,
                         bool force, bool withFiles, QVariantList& failedCopies,
                         Progress* progress);

// Adds the properties of this topic to the flight's by-name table.
void registerFlightImageProperties();

}  // namespace vs
