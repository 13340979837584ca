#include "mainwindow/print_statistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdarg>
#include <cstdio>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "app/debug_flags.h"
#include "app/application.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "ui/html_dialog.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "mainwindow/print_layouts.h"

namespace vs {

namespace {

const QString kXmlLineEnd = QStringLiteral("\r\n");

QString escaped(QString text) {
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

// ISO-8859-1 bytes; what that set lacks becomes a character reference, which every XML
// reader turns back into the character.
QByteArray latin1WithReferences(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x100)
            bytes.append(static_cast<char>(c));
        else
            bytes.append("&#" + QByteArray::number(static_cast<uint>(c)) + ';');
    }
    return bytes;
}

QString percent(int count, int n) {
    return QString::number(n > 0 ? count * 100.0 / n : 0.0, 'f', 1).rightJustified(5, QLatin1Char(' '));
}

QString element(const QString& name, const QString& value) {
    return QStringLiteral("    <") + name + QLatin1Char('>') + value + QStringLiteral("</") + name +
           QLatin1Char('>') + kXmlLineEnd;
}

// Messages of the XML and XSLT readers of one rendering.
thread_local QString* collected = nullptr;

void collect(void*, const char* format, ...) {
    if (!collected) return;
    va_list args;
    va_start(args, format);
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *collected += QString::fromLocal8Bit(buffer);
}

}  // namespace

QStringList printLayouts(const QString& dataFolder) {
    QStringList layouts;
    for (int number = 12016; number <= 12020; ++number) layouts << pdbTxt(number);
    const QFileInfoList files = QDir(dataFolder).entryInfoList(QStringList{QStringLiteral("*.xsl")}, QDir::Files);
    for (const QFileInfo& file : files) {
        if (file.fileName().toLower().contains(QLatin1String("out"))) continue;
        layouts << file.completeBaseName();
    }
    return layouts;
}

QString printStylesheet(int choice, const QStringList& layouts) {
    switch (choice) {
    case 1: return QStringLiteral("out.xsl");
    case 2:
    case 3: return QStringLiteral("out2.xsl");
    case 4: return QStringLiteral("out3.xsl");
    case 5: return QStringLiteral("out4.xsl");
    default: return layouts.value(choice - 1) + QStringLiteral(".xsl");
    }
}

QList<FlightPtr> printFilter(int choice, const QList<FlightPtr>& flights, const QDate& today) {
    QList<FlightPtr> kept;
    for (const FlightPtr& f : flights) {
        if (!f) continue;
        bool keep = true;
        if (choice == 2) keep = f->isValidCheckflug(today) || f->isValidTandem(today);
        if (choice == 3) keep = f->tandem();
        if (choice == 4 || choice == 5) keep = f->minutes() > 5;
        if (keep) kept << f;
    }
    return kept;
}

QByteArray printXml(const PrintInput& input) {
    const int n = static_cast<int>(input.flights.size());
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + kXmlLineEnd +
                   QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"") +
                   escaped(input.stylesheet) + QStringLiteral("\" ?>") + kXmlLineEnd +
                   QStringLiteral("<flightlist>") + kXmlLineEnd +
                   element(QStringLiteral("titel"), escaped(input.title)) +
                   element(QStringLiteral("quelle"), escaped(input.source));
    int longFlights = 0, hourFlights = 0, shortFlights = 0, igc = 0, outlandings = 0, course = 0;
    int winch = 0, reverse = 0, check = 0, tandem = 0;
    qint64 minutes = 0;
    for (const FlightPtr& f : input.flights) {
        // The number the flight list shows: a row's place in the selection would give two
        // flights of one day and take-off each other's.
        text += asSimpleXml(*f, static_cast<int>(f->index())) + kXmlLineEnd;
        const int m = f->minutes();
        if (m >= 30) ++longFlights;
        if (m >= 60) ++hourFlights;
        if (m <= 3) ++shortFlights;
        if (!f->igc().isEmpty() && QFileInfo(input.extDataDir + f->igc()).isFile()) ++igc;
        if (f->aussen()) ++outlandings;
        if (f->kurs()) ++course;
        if (f->startArt().startsWith(QLatin1Char('W'))) ++winch;
        if (f->startArt().startsWith(QLatin1Char('R'))) ++reverse;
        if (f->isValidCheckflug(input.today)) ++check;
        if (f->isValidTandem(input.today)) ++tandem;
        minutes += m;
    }
    auto withPercent = [&](int count) {
        return QString::number(count) + QStringLiteral(" (") + percent(count, n) + QStringLiteral(" %)");
    };
    text += QStringLiteral("<stats>") + kXmlLineEnd +
            element(QStringLiteral("stand"), input.today.toString(QStringLiteral("dd.MM.yyyy"))) +
            element(QStringLiteral("anzahl"), QString::number(n) + QStringLiteral(" / ") +
                                                  QString::number(input.logbookCount)) +
            element(QStringLiteral("anzahllang"), QString::number(longFlights)) +
            element(QStringLiteral("anzahl1h"), QString::number(hourFlights)) +
            element(QStringLiteral("anzahlkurz"), QString::number(shortFlights)) +
            element(QStringLiteral("anzahlIGC"), QString::number(igc)) +
            element(QStringLiteral("anzahlAussen"), QString::number(outlandings)) +
            element(QStringLiteral("anzahlKurs"), QString::number(course)) +
            element(QStringLiteral("anzahlWinde"), withPercent(winch)) +
            element(QStringLiteral("anzahlRueck"), withPercent(reverse)) +
            element(QStringLiteral("anzahlHang"), withPercent(n - winch - reverse)) +
            element(QStringLiteral("anzahlCheck3"), QString::number(check)) +
            element(QStringLiteral("anzahlTandem90"), QString::number(tandem)) +
            element(QStringLiteral("stunden"), flightTimeText(minutes / 60.0)) +
            QStringLiteral("</stats>") + kXmlLineEnd + QStringLiteral("<typedependantstats>") +
            kXmlLineEnd;
    const FlightSet set(input.flights);
    for (const TotalsResult& row : set.getTotals({}, false)) {
        const QString key = row.key.toLower();
        text += element(key + QStringLiteral("caption"), escaped(row.caption)) + element(key, escaped(row.value));
    }
    text += QStringLiteral("</typedependantstats>") + kXmlLineEnd + QStringLiteral("<filter>") +
            escaped(input.filter) + QStringLiteral("</filter>") + kXmlLineEnd;
    // The layouts' captions in the pilot's language.
    text += QStringLiteral("<labels>");
    for (const PrintLabel& label : printLabels())
        text += element(QString::fromLatin1(label.element), escaped(pdbTxt(label.text)));
    text +=
        QStringLiteral("</labels>") + kXmlLineEnd + QStringLiteral("</flightlist>") + kXmlLineEnd;
    return latin1WithReferences(text);
}

void installPrintLayouts(const QString& dataFolder) {
    for (const PrintLayoutFile& layout : installedPrintLayouts()) {
        const QString path = dataFolder + layout.name;
        if (QFileInfo::exists(path)) continue;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(layout.text) != layout.text.size() || !file.commit())
            VS_TRACE(QStringLiteral("print layout not written: ") + path);
    }
}

QByteArray renderPrintXml(const QByteArray& xml, const QString& folder, QString& error) {
    error.clear();
    collected = &error;
    xmlSetGenericErrorFunc(nullptr, collect);
    xsltSetGenericErrorFunc(nullptr, collect);
    QByteArray page;
    // Read as if it lay in the folder: the stylesheet's name is looked up there.
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("out.xml")));
    // A layout is a file anyone may pass around: it may read, but never write or reach the
    // network, neither while it is loaded (xsl:import, xsl:include, DTDs) nor while it runs.
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    const xsltSecurityPrefsPtr previousPrefs = xsltGetDefaultSecurityPrefs();
    xsltSetDefaultSecurityPrefs(prefs);
    const xmlExternalEntityLoader previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), path.constData(), nullptr,
                                  XML_PARSE_NONET);
    if (doc) {
        xsltStylesheetPtr style = xsltLoadStylesheetPI(doc);
        if (style) {
            xsltTransformContextPtr context = xsltNewTransformContext(style, doc);
            if (context) {
                xmlDocPtr result = xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, context);
                if (result && context->state == XSLT_STATE_OK) {
                    xmlChar* bytes = nullptr;
                    int size = 0;
                    if (xsltSaveResultToString(&bytes, &size, result, style) == 0 && bytes)
                        page = QByteArray(reinterpret_cast<const char*>(bytes), size);
                    xmlFree(bytes);
                }
                if (result) xmlFreeDoc(result);
                xsltFreeTransformContext(context);
            }
            xsltFreeStylesheet(style);  // frees the document it was read from within doc
        } else if (error.isEmpty()) {
            error = QStringLiteral("no stylesheet");
        }
        xmlFreeDoc(doc);
    }
    xmlSetExternalEntityLoader(previousLoader);
    xsltSetDefaultSecurityPrefs(previousPrefs);
    xsltFreeSecurityPrefs(prefs);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    collected = nullptr;
    if (page.isEmpty() && error.isEmpty()) error = QStringLiteral("no page");
    if (!page.isEmpty()) error.clear();
    return page;
}

namespace {

// "The page to print could not be written to %1: %2"
constexpr int kTextPrintPageNotWritten = 99459;

// The page the stylesheet makes of the print file, shown in the HTML window from a file of
// the program's temporary folder that goes with the window; empty when the stylesheet failed
// (reported) or the page could not be written.
QString showPrintPage(QWidget& window, const QByteArray& xml, const QString& folder, const QString& stylesheet) {
    QString error;
    const QByteArray page = renderPrintXml(xml, folder, error);
    if (page.isEmpty()) {
        zulErrorBox(pdbTxt(93806) + QStringLiteral("\r\n") + stylesheet + QStringLiteral("\r\n") + error,
                    properPdbTxt(10066));
        return {};
    }
    QTemporaryFile html(QDir(tempDirectory()).filePath(QStringLiteral("print-XXXXXX.html")));
    html.setAutoRemove(false);
    if (!html.open() || html.write(page) != page.size() || !html.flush()) {
        // A full disk or a temporary folder gone: the pilot hears why nothing is shown.
        const QString where = html.fileName().isEmpty() ? tempDirectory() : html.fileName();
        zulErrorBox(pdbTxt2(kTextPrintPageNotWritten, QDir::toNativeSeparators(where), html.errorString()),
                    properPdbTxt(10066));
        if (!html.fileName().isEmpty()) html.remove();
        return {};
    }
    html.close();
    const QString pagePath = html.fileName();
    const QString suffix = QStringLiteral(" - ") + pdbTxt(10066) + QLatin1Char(' ') + pdbTxt(10038);
    QString caption = window.windowTitle();
    if (caption.endsWith(suffix)) caption.chop(suffix.size());
    window.setWindowTitle(caption + suffix);
    const QList<DlgHtml*> before = window.findChildren<DlgHtml*>();
    showHtml(&window, pagePath, properPdbTxt(10038), false, true);
    DlgHtml* shown = nullptr;
    for (DlgHtml* dialog : window.findChildren<DlgHtml*>())
        if (!before.contains(dialog)) shown = dialog;
    // The caption tells what the window shows while the page is open.
    if (shown) {
        // The page is the printout's own temporary file: it goes with its window.
        QObject::connect(shown, &QObject::destroyed, &window, [&window, caption, pagePath] {
            window.setWindowTitle(caption);
            QFile::remove(pagePath);
        });
    } else {
        window.setWindowTitle(caption);
        // Not shown: the printout's own temporary page goes at once.
        QFile::remove(pagePath);
    }
    return pagePath;
}

}  // namespace

QString printFlights(SdiLogbuch& window) {
    VS_SCOPE("SDILOGBUCH:PRINT");
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook) return {};
    logbook->recalc(false, true);
    const FlightSet set = window.getSelectedFlights(pdbTxt(12015), true, false, false, true);
    if (set.count() == 0) return {};
    const QString folder = dataDir();
    const QStringList layouts = printLayouts(folder);
    const int choice = ui().choose(pdbTxt(12021), layouts, 1);
    // Closing the choice prints nothing.
    if (choice < 1 || choice > layouts.size()) return {};
    PrintInput input;
    input.today = QDate::currentDate();
    input.flights = printFilter(choice, set.flights(), input.today);
    if (input.flights.isEmpty()) {
        zulMessageBox(pdbTxt(10058), properPdbTxt(10066));
        return {};
    }
    input.title = layouts.at(choice - 1);
    input.stylesheet = printStylesheet(choice, layouts);
    input.source = QStringLiteral("Volatiscriptor ") + versionText() + QLatin1Char(' ') + logbook->actualPath();
    input.logbookCount = logbook->count();
    input.extDataDir = logbook->extDataDir(nullptr);
    if (FlightListPane* list = window.browser()) input.filter = list->filter();

    installPrintLayouts(folder);
    ProgressSpec spec;
    spec.lines = {pdbTxt(98119)};
    spec.steps = input.flights.size();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    const QByteArray xml = printXml(input);
    progress->end();
    beepOk();

    QString pagePath = showPrintPage(window, xml, folder, input.stylesheet);
    if (pagePath.isEmpty()) return {};
    // The print test: a stylesheet edited meanwhile is tried again at once.
    if (runFlags().printTrace)
        while (zulJaNeinBox(pdbTxt(10067) + QLatin1Char('?'), properPdbTxt(10066))) {
            const QString again = showPrintPage(window, xml, folder, input.stylesheet);
            if (again.isEmpty()) break;
            pagePath = again;
        }
    return pagePath;
}

}  // namespace vs
