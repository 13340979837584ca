#include "mainwindow/print_layouts.h"

namespace vs {

namespace {

QByteArray label(const char* name) {
    return QByteArray("<xsl:value-of select=\"labels/") + name + "\"/>";
}

// The page around a table of the flights: title, source, the table, the counts and the
// totals. Columns name their caption by a label of "out.xml" or, for units, literally
// ("=km").
QByteArray tableLayout(const QList<std::pair<const char*, const char*>>& columns, bool withStats) {
    QByteArray head, cells;
    for (const auto& [caption, element] : columns) {
        head += QByteArray("<th>") + (caption[0] == '=' ? QByteArray(caption + 1) : label(caption)) + "</th>";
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
            "<h3>" + label("statistik") + "</h3>\n<table cellspacing=\"0\" cellpadding=\"2\">\n"
            "<tr><td>" + label("fluege") + "</td><td><xsl:value-of select=\"stats/anzahl\"/></td></tr>\n"
            "<tr><td>" + label("stunden") + "</td><td><xsl:value-of select=\"stats/stunden\"/></td></tr>\n"
            "<tr><td>&gt;= 30 min</td><td><xsl:value-of select=\"stats/anzahllang\"/></td></tr>\n"
            "<tr><td>&gt;= 1 h</td><td><xsl:value-of select=\"stats/anzahl1h\"/></td></tr>\n"
            "<tr><td>&lt;= 3 min</td><td><xsl:value-of select=\"stats/anzahlkurz\"/></td></tr>\n"
            "<tr><td>IGC</td><td><xsl:value-of select=\"stats/anzahlIGC\"/></td></tr>\n"
            "<tr><td>" + label("aussenlandungen") + "</td><td><xsl:value-of select=\"stats/anzahlAussen\"/></td></tr>\n"
            "<tr><td>" + label("schulung") + "</td><td><xsl:value-of select=\"stats/anzahlKurs\"/></td></tr>\n"
            "<tr><td>" + label("winde") + "</td><td><xsl:value-of select=\"stats/anzahlWinde\"/></td></tr>\n"
            "<tr><td>" + label("rueck") + "</td><td><xsl:value-of select=\"stats/anzahlRueck\"/></td></tr>\n"
            "<tr><td>" + label("hang") + "</td><td><xsl:value-of select=\"stats/anzahlHang\"/></td></tr>\n"
            "</table>\n"
            "<h3>" + label("summen") + "</h3>\n<table cellspacing=\"0\" cellpadding=\"2\">\n"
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

const QList<PrintLabel>& printLabels() {
    static const QList<PrintLabel> labels = {
        {"nr", 94962},
        {"datum", 94963},
        {"start", 94964},
        {"landung", 94965},
        {"gebiet", 94966},
        {"startplatz", 94967},
        {"landeplatz", 94968},
        {"geraet", 94969},
        {"bemerkung", 94970},
        {"passagier", 94971},
        {"statistik", 94972},
        {"fluege", 94973},
        {"stunden", 94974},
        {"aussenlandungen", 94975},
        {"schulung", 94976},
        {"winde", 94977},
        {"rueck", 94978},
        {"hang", 94979},
        {"summen", 94980},
    };
    return labels;
}

const QList<PrintLayoutFile>& installedPrintLayouts() {
    static const QList<PrintLayoutFile> layouts = {
        {QStringLiteral("out.xsl"),
         tableLayout({{"nr", "lfdnr"}, {"datum", "flightdate"}, {"start", "timestart"},
                      {"landung", "timeland"}, {"=Min", "minutes"}, {"gebiet", "area"},
                      {"startplatz", "start"}, {"landeplatz", "land"}, {"geraet", "wing"},
                      {"=km", "distance"}, {"bemerkung", "remarks"}},
                     true)},
        {QStringLiteral("out2.xsl"),
         tableLayout({{"nr", "lfdnr"}, {"datum", "flightdate"}, {"start", "timestart"},
                      {"=Min", "minutes"}, {"startplatz", "start"}, {"geraet", "wing"},
                      {"passagier", "passenger"}, {"bemerkung", "remarks"}},
                     false)},
        {QStringLiteral("out3.xsl"),
         tableLayout({{"nr", "lfdnr"}, {"datum", "flightdate"}, {"=Min", "minutes"},
                      {"startplatz", "start"}, {"geraet", "wing"}},
                     true)},
        {QStringLiteral("out4.xsl"), pagesLayout()},
    };
    return layouts;
}

}  // namespace vs
