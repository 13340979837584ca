#pragma once
// A flight as text: one-line description, status line, caption, glider name without its
// maker, CSV header and record, the print XML element, an export file name, and the list of
// properties that exports and the synchronisation compare.
//
//   asSimpleCsv(flight, true);   // "ID;SERIAL;DEVICE;..."
//   asSimpleCsv(flight, false);  // "'20190714123014155;;..."
//
// None of these changes a value of the flight (reading a time only cuts its stored text).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace vs {

class Flight;

// The settings these forms read; the application core sets them from its settings object.
struct FlightTextSettings {
    bool syncImages = false;  // SYNCIMAGES: attached files count in the export list
};
FlightTextSettings& flightTextSettings();

// Area and take-off joined by the separator; either alone when the other is empty, so a
// flight without an area is described by its take-off, not by a dangling separator.
QString areaAndStart(const QString& area, const QString& start, const QString& separator);

QString infoZeile(Flight& flight);      // INFOZEILE
QString shortInfoText(Flight& flight);  // SHORTINFOTEXT
// The glider without the name of the contest server's maker of that number.
QString wingShortForm(const Flight& flight, int makerNumber);
QString asSimpleCsv(Flight& flight, bool header);
QString propertyAsCsv(const Flight& flight, const QString& fieldName);
QString asSimpleXml(Flight& flight, int runningNumber);
QString propertyAsTag(Flight& flight, const QString& propertyName);
QString exportFileName(Flight& flight);  // EXPORTFILENAME
// _GETEXPORTPROPERTIES: built on the first flight asked and shared by all until SYNCIMAGES
// changes. "_DWFLUG" stands for the flag word.
QStringList getExportProperties(Flight& flight);
// The value of an export property ("_DWFLUG" included).
QVariant exportValue(Flight& flight, const QString& property);

}  // namespace vs
