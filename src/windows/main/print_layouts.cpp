#include "windows/main/print_layouts.h"

namespace vs {

namespace {

// The page around a table of the flights: title, source, the table, the counts and the
// totals.
QByteArray tableLayout(const QList<std::pair<const char*, const char*>>& columns, bool withStats) {
    QByteArray head, cells;
    for (const auto& [caption, element] : columns) {
        head += QByteArray("<th>") + caption + "</th>";
        cells += QByteArray("<td><xsl:value-of select=\"") + element + "\"/></td>";
    }
    QByteArray xsl =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
        "<xsl:template match=\"/flightlist\">\n"
        "<html><head><title><xsl:value-of select=\"titel\"/></title></head>\n"
        "<body style=\"font-family: sans-serif; font-size: 9pt\">\n"
        "<h2><xsl:value-of select=\"titel\"/></h2>\n"
        "<p><xsl:value-of select=\"stats/stand\"/> - <xsl:value-of select=\"quelle\"/>"
        "<xsl:if test=\"string(filter)\"> - <xsl:value-of select=\"filter\"/></xsl:if></p>\n"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">\n<tr>" + head + "</tr>\n"
        "<xsl:for-each select=\"flight\"><tr>" + cells + "</tr></xsl:for-each>\n</table>\n";
    if (withStats)
        xsl +=
            "<h3>Statistik</h3>\n<table cellspacing=\"0\" cellpadding=\"2\">\n"
            "<tr><td>Flüge</td><td><xsl:value-of select=\"stats/anzahl\"/></td></tr>\n"
            "<tr><td>Stunden</td><td><xsl:value-of select=\"stats/stunden\"/></td></tr>\n"
            "<tr><td>&gt;= 30 min</td><td><xsl:value-of select=\"stats/anzahllang\"/></td></tr>\n"
            "<tr><td>&gt;= 1 h</td><td><xsl:value-of select=\"stats/anzahl1h\"/></td></tr>\n"
            "<tr><td>&lt;= 3 min</td><td><xsl:value-of select=\"stats/anzahlkurz\"/></td></tr>\n"
            "<tr><td>IGC</td><td><xsl:value-of select=\"stats/anzahlIGC\"/></td></tr>\n"
            "<tr><td>Außenlandungen</td><td><xsl:value-of select=\"stats/anzahlAussen\"/></td></tr>\n"
            "<tr><td>Schulung</td><td><xsl:value-of select=\"stats/anzahlKurs\"/></td></tr>\n"
            "<tr><td>Winde</td><td><xsl:value-of select=\"stats/anzahlWinde\"/></td></tr>\n"
            "<tr><td>Rückwärts</td><td><xsl:value-of select=\"stats/anzahlRueck\"/></td></tr>\n"
            "<tr><td>Hang</td><td><xsl:value-of select=\"stats/anzahlHang\"/></td></tr>\n"
            "</table>\n"
            "<h3>Summen</h3>\n<table cellspacing=\"0\" cellpadding=\"2\">\n"
            "<xsl:for-each select=\"typedependantstats/*[substring(name(), string-length(name()) - 6) = 'caption']\">"
            "<tr><td><xsl:value-of select=\".\"/></td><td><xsl:value-of select=\"following-sibling::*[1]\"/></td></tr>"
            "</xsl:for-each>\n</table>\n";
    xsl += "</body></html>\n</xsl:template>\n</xsl:stylesheet>\n";
    return xsl;
}

// One block per flight, as a page of a paper logbook.
QByteArray pagesLayout() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
           "<xsl:template match=\"/flightlist\">\n"
           "<html><head><title><xsl:value-of select=\"titel\"/></title></head>\n"
           "<body style=\"font-family: serif; font-size: 10pt\">\n"
           "<h2><xsl:value-of select=\"titel\"/></h2>\n"
           "<xsl:for-each select=\"flight\">\n"
           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
           "<tr><td width=\"8%\"><b><xsl:value-of select=\"lfdnr\"/></b></td>"
           "<td width=\"16%\"><xsl:value-of select=\"flightdate\"/></td>"
           "<td width=\"20%\"><xsl:value-of select=\"timestart\"/> - <xsl:value-of select=\"timeland\"/>"
           " (<xsl:value-of select=\"minutes\"/> min)</td>"
           "<td><xsl:value-of select=\"area\"/>: <xsl:value-of select=\"start\"/> - <xsl:value-of select=\"land\"/></td></tr>"
           "<tr><td colspan=\"2\"><xsl:value-of select=\"wing\"/></td>"
           "<td><xsl:value-of select=\"distance\"/> km</td>"
           "<td><xsl:value-of select=\"remarks\"/></td></tr></table><br/>\n"
           "</xsl:for-each>\n"
           "<p><xsl:value-of select=\"stats/anzahl\"/> - <xsl:value-of select=\"stats/stunden\"/> h</p>\n"
           "</body></html>\n</xsl:template>\n</xsl:stylesheet>\n";
}

}  // namespace

const QList<PrintLayoutFile>& installedPrintLayouts() {
    static const QList<PrintLayoutFile> layouts = {
        {QStringLiteral("out.xsl"),
         tableLayout({{"Nr", "lfdnr"}, {"Datum", "flightdate"}, {"Start", "timestart"},
                      {"Landung", "timeland"}, {"Min", "minutes"}, {"Gebiet", "area"},
                      {"Startplatz", "start"}, {"Landeplatz", "land"}, {"Gerät", "wing"},
                      {"km", "distance"}, {"Bemerkung", "remarks"}},
                     true)},
        {QStringLiteral("out2.xsl"),
         tableLayout({{"Nr", "lfdnr"}, {"Datum", "flightdate"}, {"Start", "timestart"},
                      {"Min", "minutes"}, {"Startplatz", "start"}, {"Gerät", "wing"},
                      {"Passagier", "passenger"}, {"Bemerkung", "remarks"}},
                     false)},
        {QStringLiteral("out3.xsl"),
         tableLayout({{"Nr", "lfdnr"}, {"Datum", "flightdate"}, {"Min", "minutes"},
                      {"Startplatz", "start"}, {"Gerät", "wing"}},
                     true)},
        {QStringLiteral("out4.xsl"), pagesLayout()},
    };
    return layouts;
}

}  // namespace vs
