#pragma once
// The flight list's commands on whole flights and their files: split a flight recorded
// with two flights in one IGC file, copy a flight to the list's clipboard, delete flights
// with their files, delete a flight's pictures, open its IGC file, show its contest
// optimisation, set instrument names, recompute a flight from its track, contest points, move the IGC file to the
// next short name, hand a flight to the contest uploads, and open the KML files of the
// marked flights (two to four joined into "flights.kml").
//
//   vs::registerListFlightCommands(listWindow);       // the list window's constructor
//   browser.setFlightHooks(hooks);                    // the program: the main window's part
//
// A flight's files are found by the exact "ID." prefix of their names; a track file another
// flight still names is never touched. User-interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "logbook/flight.h"

namespace vs {

class FlightBrowser;
class FlightListWindow;

// What these commands need of the main window. Empty members: the step is left out (a
// chooser keeps the offered flights, no import, no upload).
struct ListFlightHooks {
    // GETSELECTEDFLIGHTS: the user picks among the offered flights.
    std::function<QList<FlightPtr>(const QString& title, const QList<FlightPtr>& offered)> chooseFlights;
    // IMPORTIGCS without options dialog: files in order, the remark, the template flight;
    // true when every file became a new flight of its own.
    std::function<bool(const QStringList& files, const QString& remark, const FlightPtr& templateFlight)>
        importIgcs;
    // UPLOADSINGLEFLIGHT (target 0 DHV-XC, 1 XContest), not quiet.
    std::function<void(const FlightPtr& flight, int target)> uploadSingleFlight;
    // REFRESHBROWSER: the list read again from the logbook.
    std::function<void()> refreshBrowser;
    // SHOWDLGIMAGES: the pictures window of the current flight.
    std::function<void()> showImages;
    // _REPLACEATTRIBUTESFROMCLIPBOARD of the main window: flights chosen by the user take
    // the clipboard flight's properties.
    std::function<void(const QStringList& properties)> replaceAttributes;
};

// The two IGC texts of a split: each a byte-exact cut of the source with its header, its
// own L record line at the end and no security records.
struct IgcSplit {
    QByteArray first;
    QByteArray second;
};
// Splits at the B record of that UTC time ("hh:mm:ss"); nothing when the text has no B
// record of that second.
std::optional<IgcSplit> splitIgcText(const QByteArray& text, const QString& utcTime, const QString& fileName);

// The KML texts of two or more flights joined into one document: the first without its
// last line, the middle ones without their first three and last lines, the last without
// its first three. Empty lines are dropped; lines end with CR LF.
QByteArray joinKmlTexts(const QList<QByteArray>& texts);

// The context menu's paste-details entries: the command (the menu's event in upper case),
// the properties taken from the copied flight, and the part of its description
// (bufferedFlightInfo) that the entry's caption shows.
struct PasteDetailsEntry {
    QString command;
    QStringList properties;
    QString infoPart;
};
const QList<PasteDetailsEntry>& pasteDetailsEntries();

// The commands, by their names in the list's registry.
void registerListFlightCommands(FlightListWindow& window);

// The commands themselves (tests call them directly).
void pshSplit(FlightBrowser& browser);
void pshFlugKopieren(FlightBrowser& browser);
void pshFlugLoeschen(FlightBrowser& browser);
void replaceAttributesFromClipboard(FlightBrowser& browser, const QStringList& properties);
void onShAltR(FlightBrowser& browser);
void pshShowOptimize(FlightBrowser& browser);
void pshStartIgc(FlightBrowser& browser);
void pshKillImages(FlightBrowser& browser);
void pshCopyDeviceInfo(FlightBrowser& browser);
void pshEnterDeviceInfo(FlightBrowser& browser);
void pshRecalcPoints(FlightBrowser& browser);
void pshIncreaseIgcName(FlightBrowser& browser);
// Alt+R: the measured values recomputed from the IGC file, else from the barogram.
void pshVerwerfeFlugAenderungen(FlightBrowser& browser);
void pshUpload(FlightBrowser& browser, int target);
void leonardoUpload(FlightBrowser& browser);
void pshStartKml(FlightBrowser& browser);

}  // namespace vs
