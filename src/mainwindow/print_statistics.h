#pragma once
// PRINT: the chosen flights with counts and totals as the print file "out.xml", turned into
// a page by the chosen layout's stylesheet (from the data folder) and shown in the program's
// HTML window, whose print button prints it. Neither the print file nor the page stays
// behind: the page lives in the program's temporary folder while its window is open.
//
// "out.xml" is read by the layouts: its element names are fixed. It is ISO-8859-1 as its
// declaration says; a character outside that set is written as a character reference. Each
// flight carries the number the flight list shows ("lfdnr").

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "logbook/flight.h"

namespace vs {

class Logbuch;
class SdiLogbuch;

// Entries 1..5 the installed layouts, then each "*.xsl" of the folder whose lower-cased
// name holds no "out", by its name without extension.
QStringList printLayouts(const QString& dataFolder);

// The stylesheet file a choice (from 1) writes into "out.xml".
QString printStylesheet(int choice, const QStringList& layouts);
// The flights a choice keeps, in their order.
QList<FlightPtr> printFilter(int choice, const QList<FlightPtr>& flights, const QDate& today);

struct PrintInput {
    QString title;       // the layout entry's text
    QString stylesheet;  // file name beside "out.xml"
    QString source;      // "Volatiscriptor <version> <logbook path>"
    QList<FlightPtr> flights;
    int logbookCount = 0;
    QString extDataDir;  // where the flights' IGC files are
    QString filter;      // the flight list's filter text
    QDate today;
};
// The file's bytes.
QByteArray printXml(const PrintInput& input);

// The installed layouts written into the folder where they are missing (a layout the user
// changed is kept).
void installPrintLayouts(const QString& dataFolder);

// The page the stylesheet named in the print file's processing instruction makes of it, the
// stylesheet's name taken in the folder (libxslt; the stylesheet may neither write files nor
// reach the network). Empty with error set when it fails.
QByteArray renderPrintXml(const QByteArray& xml, const QString& folder, QString& error);

// The command. Answers the page shown (a temporary file that goes with its window), empty
// when none.
QString printFlights(SdiLogbuch& window);

}  // namespace vs
