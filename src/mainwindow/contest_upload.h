#pragma once
// Flights submitted to the online contests: the DHV-XC form post (its server runs the
// Leonardo software) and XContest's upload interface. One flight from the flight list, or
// a chosen selection one after the other with all answers on one page.
//
//   registerUploadCommands(mainWindow);       // UploadAll, SetupOLC, a flight's upload form
//   QString answer = uploadSingleFlight(mainWindow, *flight, false, 0);
//
// The servers' addresses are settings (IGCUPLOADURL for DHV-XC: a host name or the whole
// address of the submit page; IGCUPLOADURLXCONTEST). Only HTTPS is spoken (the loopback
// host excepted); the passwords come from the keychain through the settings object and go
// into no trace. Answers of the servers are shown as plain text.

#include <QString>
#include <functional>

#include "online/url_fetch.h"

class QWidget;

namespace vs {

class Config;
class DlgUpload;
class Flight;
class SdiLogbuch;
struct UploadTrack;

// The path of the DHV-XC submit page.
extern const QString kDhvXcSubmitPath;

// The whole address of the submit page for the setting; empty when none may be used.
QString dhvXcSubmitAddress(const QString& setting);

// The form of the DHV-XC post, its pairs in the server's order, every value encoded.
FormRequest dhvXcForm(const Config& config, const Flight& flight, const QString& igcText,
                      const QString& igcFileName, const QString& programVersion);

// TRUE when an XMP file holds a NUL after its glider-type header (such files are refused).
bool refusedGliderType(const QString& igcText);

// The server's answer as safe HTML: the page's body as plain text, escaped.
QString answerAsPlainHtml(const QString& answer);

// SETUPOLC: the upload settings dialog; TRUE when confirmed (the settings file is written
// then). Tests install their own.
using UploadSettingsDialog = std::function<bool(QWidget* owner, bool upload)>;
void setUploadSettingsDialog(UploadSettingsDialog dialog);
bool setupOlc(SdiLogbuch& window, bool upload);

// UPLOADSINGLEFLIGHT: target 0 DHV-XC, 1 XContest. Answers the page (quiet: its body);
// empty when nothing was sent.
QString uploadSingleFlight(SdiLogbuch& window, Flight& flight, bool quiet, int target);
// UPLOADALL: chosen flights with their IGC file to the contest of the settings.
void uploadAll(SdiLogbuch& window);

// DLGUPLOAD over one flight's track: the upload form, modeless over the main window, whose
// OK writes the settings file and uploads the track (uploadTrack).
DlgUpload* openTrackUploadForm(SdiLogbuch& window, const QString& name, const QString& igcText);
// The track's upload to the contest (0 DHV-XC, 1 XContest): the logbook's flight whose IGC
// file carries the name gives the glider, launch kind and remarks; the answer is shown.
// A track whose flight has left the logbook meanwhile is not sent; the pilot is told.
QString uploadTrack(SdiLogbuch& window, const UploadTrack& track, int target);

void registerUploadCommands(SdiLogbuch& window);

}  // namespace vs
