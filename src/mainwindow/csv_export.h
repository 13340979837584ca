#pragma once
// EXPORTASCSV: chosen flights as a semicolon-separated text for spreadsheets, one header
// line and one line per flight (the flight's own CSV lines), Windows-1252, CR LF.

#include <QList>
#include <QString>

#include "logbook/flight.h"

namespace vs {

class DocumentHost;

// The file name the export writes for a chosen one: without its extension, + ".csv".
QString csvFileName(const QString& chosen);

// Writes the header and one line per flight into the file (replaced as a whole, only once
// every line was written). Reports its own errors; FALSE when nothing was written.
bool writeCsvFile(const QString& path, const QList<FlightPtr>& flights);

// The command: a logbook file must be open; asks for the file (again after No to
// replacing one) and the flights, then writes.
void exportAsCsv(DocumentHost& host);

}  // namespace vs
