#pragma once
// The DHV-XC contest server (Leonardo server software) as the program reads it: addresses of
// flight pages turned into the addresses of their IGC files, the local names of downloaded
// IGC files, and the server's flight-list page read into reference rows.
//
// The server's hosts and the constants of its download check value are settings
// (onlineSettings()); without them nothing is converted or fetched. A host setting may
// carry its scheme ("http://host:port"); a bare host is reached over HTTPS.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace vs {

// The path of the server's flight-list page, after its host.
inline constexpr char kFlightListPath[] =
    "/xc/modules/leonardo/index.php?name=leonardo&op=list_flights";

// ISDHVFLIGHTLISTURL: TRUE when the text (any letter case) contains "//" + the contest host
// + the flight-list page.
bool isDhvFlightListUrl(const QString& text);

// The address of the IGC file of a flight number on the download host, with its check
// value; empty without a download host or a flight number of digits.
QString dhvIgcDownloadUrl(const QString& flightNumber);

// PROCESSIGCDOWNLOADURL: leaves in the text the address to fetch an IGC file from, or
// nothing. A web address ("http://" or "https://", any case) that contains ".igc" stays as
// it is; a flight page ("op=show_flight&" with "flightid=" and its number) becomes the
// address of its IGC file; a web address of the server's flight-list page stays as it is;
// anything else is emptied. Blanks and line ends around the text are dropped.
void processIgcDownloadUrl(QString& text);

// TEMPFILEFROMURL: the folder (data folder + "TMP~/" when none is given; a window's own
// download folder, ending in "/") + a file name for the address (creating the folder): for a web address ending in ".igc" its last part, else the text after
// "flightid=" up to the next "&" + ".IGC"; empty when the address gives no name. Characters
// other than letters, digits, ".", "_" and "-" become "_", so the name is always one plain
// file inside that folder.
QString tempFileFromUrl(const QString& address, const QString& folder = QString());

// One row of the flight-list page in the reference-row layout: FLIGHTDATE (date), PILOT,
// STARTPLATZ, LAND ("?"), DAUER ("hh:mm"), MINUTES (number), ICON (contest type symbol
// BMPFST, BMPFLD, BMPFAI or empty), XC (points), XCKM (km), IDKRYPT (the flight number
// scrambled with the reference key).
// The rows of a flight-list page, in page order; rows without a flight number are left
// out and a malformed page gives fewer rows or none, never made-up ones.
QList<QVariantList> parseDhvFlightList(const QString& page);

// GETDHVFLIGHTSELECTIONASARRAY: fetches the flight-list page at the address behind a
// progress dialog of its own and answers its rows; empty when nothing could be read. Only
// addresses of the contest host's flight list are fetched.
QList<QVariantList> getDhvFlightSelectionAsArray(const QString& address);

}  // namespace vs
