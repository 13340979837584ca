/*
 * Loads the list of reference flights at start-up into one static list that callers share and may
 * change through the reference. The file name is empty until setupDhvReferenceFlights() has run.
 * That call reads the array file and, if need be, converts its rows in memory and writes them
 * back.
 */
#include "app/reference_flights.h"

#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "persistence/object_writer.h"
#include "persistence/xml_parser3.h"

namespace vs {

namespace {

constexpr int kColumns = 10;
constexpr unsigned kSizeFactor = 20;

QString& fileNameStore() {
    static QString name;
    return name;
}

// The rows stored in the array file; an error when the file is no complete document.
QVariantList readArrayFile(const QString& path) {
    XmlParser3 parser;
    setupParser(parser, kSizeFactor, false, false, nullptr);
    if (!parser.loadFile(path)) throw Error(QStringLiteral("Not readable: ") + path);
    return parser.getElements(nullptr);
}

// The older layout: the first column is dropped, the next ten are kept.
void convertRows(QVariantList& rows) {
    for (QVariant& row : rows) {
        if (kindOf(row) != Kind::Array) continue;
        QVariantList columns = row.toList();
        // A row of 12 columns loses the first and is then cut from 11 to 10.
        if (!columns.isEmpty()) columns.removeFirst();
        if (columns.size() > kColumns) columns = columns.mid(0, kColumns);
        row = columns;
    }
}

}  // namespace

QString referenceFlightsFileName() {
    return fileNameStore();
}

QVariantList& referenceFlights() {
    static QVariantList flights;
    return flights;
}

void setupDhvReferenceFlights() {
    VS_SCOPE("APP:_SETUPDHVREFERENCEFLIGHTS");
    const QString folder = dataDir() + QStringLiteral("REFERENCES/");
    fileNameStore() = folder + QStringLiteral("ReferenceFlights.XML");
    mkDirDeep(folder);
    QVariantList& flights = referenceFlights();
    flights.clear();
    const QString path = fileNameStore();
    protect(
        [&] {
            // Having no file is normal and leaves the list empty; the return leaves only the
            // lambda.
            if (!QFileInfo(path).isFile()) return;
            flights = readArrayFile(path);
            // The first row decides for the whole list. Rows written back have at most 10 columns,
            // so the next start stops here and does not drop a further column.
            if (flights.isEmpty() || kindOf(flights.first()) != Kind::Array ||
                flights.first().toList().size() <= kColumns)
                return;
            convertRows(flights);
            arrayToXmlSerializedFile(flights, path, true, false, false, kSizeFactor, false, false);
            zulMessageBox(pdbTxt(99636), pdbTxt(99637));
        },
        [&](const Error&) {
            // Also discards rows already loaded when a later step throws.
            flights.clear();
            zulErrorBox(pdbTxt1(12612, path), pdbTxt(12613));
        });
    VS_TRACE(path, flights.size());
}

}  // namespace vs
