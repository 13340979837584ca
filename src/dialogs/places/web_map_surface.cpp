/*
 * Converts places for the web map, builds map addresses and small HTML pages, and drives the
 * browser control that shows them. The control works in two modes, told apart by scripted(). With
 * the program's map page, showMapData hands over text, and bounds and markerText read back what
 * the page reported. With the text browser, showPlaces writes a table and keeps the places and
 * their box, which bounds then returns. Notices and that table both go through showHtml. Positions
 * are degrees in a WebMapPlace and whole 1/100000 degrees in a GeoRectangle.
 */
#include "dialogs/places/web_map_surface.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QUrlQuery>
#include <cmath>

#include "airspace/airspace.h"
#include "app/config.h"
#include "app/startup_tables.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "ui/browser_control.h"

namespace vs {

// Virtual in the class, so deleting a surface through a WebMapSurface pointer also runs the
// derived destructor, which removes the last notice's page file.
WebMapSurface::~WebMapSurface() = default;

// One object for the whole program, made at the first call. The reference can be written to, and
// the next webMapAddress call uses the changed address.
WebMapSettings& webMapSettings() {
    static WebMapSettings settings;
    return settings;
}

WebMapPlace webMapPlace(const Location& place, bool routePoint) {
    WebMapPlace p;
    p.tooltip = place.waypointNameLongComplete();
    p.label = p.tooltip.section(QLatin1Char('\n'), 0, 0).trimmed();
    p.latitude = place.breite / 100000.0;
    p.longitude = place.laenge / 100000.0;
    p.altitude = place.hoehe;
    p.routePoint = routePoint;
    if (place.isAirspace()) {
        p.airspace = true;
        // The outline takes latitude first, the order boxOfPlaces expects in its pairs.
        for (const DegreePair& pair : const_cast<Location&>(place).polygonPointsAsPairs())
            p.outline.append({pair.breite, pair.laenge});
    }
    return p;
}

std::optional<GeoRectangle> boxOfPlaces(const QList<WebMapPlace>& places) {
    if (places.isEmpty()) return std::nullopt;
    // The limits start at the opposite extremes, so the first point taken sets all four. With an
    // empty list they would stay reversed, hence the early return.
    double south = 90, north = -90, west = 180, east = -180;
    auto take = [&](double lat, double lon) {
        south = std::min(south, lat);
        north = std::max(north, lat);
        west = std::min(west, lon);
        east = std::max(east, lon);
    };
    for (const WebMapPlace& p : places) {
        take(p.latitude, p.longitude);
        // An airspace's outline can reach beyond its own position, so each of its points widens
        // the box too.
        for (const auto& point : p.outline) take(point.first, point.second);
    }
    GeoRectangle box;
    box.setBreiteMin(qint32(std::lround(south * 100000)));
    box.setBreiteMax(qint32(std::lround(north * 100000)));
    box.setLaengeMin(qint32(std::lround(west * 100000)));
    box.setLaengeMax(qint32(std::lround(east * 100000)));
    return box;
}

// Without a valid box the starting centre and zoom 5 stay in use, so a usable address comes back
// even when there are no places.
QUrl webMapAddress(const std::optional<GeoRectangle>& box) {
    double lat = 47.772, lon = 11.377;
    int zoom = 5;
    if (box && box->valid()) {
        // 200000 both halves the sum and converts to degrees: (4700000 + 4800000) / 200000 is
        // 47.5.
        lat = (box->breiteMin() + box->breiteMax()) / 200000.0;
        lon = (box->laengeMin() + box->laengeMax()) / 200000.0;
        // The larger side decides. The floor of 0.005 keeps the box of a single point, whose sides
        // are 0, from causing a division by zero below; it leads to zoom 16.
        const double span = std::max({(box->breiteMax() - box->breiteMin()) / 100000.0,
                                      (box->laengeMax() - box->laengeMin()) / 100000.0, 0.005});
        // One tile of zoom z spans 360/2^z degrees; the box should fill about two of them.
        zoom = std::clamp(int(std::floor(std::log2(720.0 / span))) - 1, 2, 16);
    }
    QString address = webMapSettings().mapAddress;
    // QString::number writes a decimal point whatever the system language, as the address needs. A
    // setting without placeholders is used unchanged.
    address.replace(QLatin1String("%1"), QString::number(zoom))
        .replace(QLatin1String("%2"), QString::number(lat, 'f', 5))
        .replace(QLatin1String("%3"), QString::number(lon, 'f', 5));
    return QUrl(address);
}

// For "((47.1, 11.2), (47.9, 12.3))" the steps leave "47.1,11.2|47.9,12.3", giving latitudes
// 4710000 to 4790000 and longitudes 1120000 to 1230000. The empty text of a page that has not
// reported yet gives nothing.
std::optional<GeoRectangle> rectangleFromBoundsText(const QString& input) {
    QString text = input;
    if (text.isEmpty() || !text.startsWith(QLatin1String("((")) || !text.endsWith(QLatin1String("))")))
        return std::nullopt;
    // Blanks must go first, or the "), (" between the corners would not match the next
    // replacement.
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1String("),("), QLatin1String("|"));
    text.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const QStringList corners = text.split(QLatin1Char('|'));
    if (corners.size() != 2) return std::nullopt;
    const QStringList sw = corners[0].split(QLatin1Char(','));
    const QStringList ne = corners[1].split(QLatin1Char(','));
    if (sw.size() != 2 || ne.size() != 2) return std::nullopt;
    bool ok[4] = {};
    const double v[4] = {sw[0].toDouble(&ok[0]), sw[1].toDouble(&ok[1]), ne[0].toDouble(&ok[2]),
                         ne[1].toDouble(&ok[3])};
    for (bool b : ok)
        if (!b) return std::nullopt;
    GeoRectangle box;
    box.setBreiteMin(qint32(std::lround(v[0] * 100000)));
    box.setLaengeMin(qint32(std::lround(v[1] * 100000)));
    box.setBreiteMax(qint32(std::lround(v[2] * 100000)));
    box.setLaengeMax(qint32(std::lround(v[3] * 100000)));
    return box;
}

// Applying it twice does no harm, because the added tags lie within the first 40 characters. The
// table from showPlaces does pass through it twice when it is written to a page file.
QString properHtml(const QString& text) {
    if (text.left(40).toUpper().contains(QLatin1String("<BODY>"))) return text;
    return QStringLiteral("<HTML><BODY>") + text + QStringLiteral("</BODY></HTML>");
}

QString fullUrl(const QString& location, const QString& name, const QString& label) {
    QString where = location;
    QString shown;
    // A location with "@" brings its own label before the first "@" and the place after it; the
    // name and label arguments are then ignored.
    if (location.contains(QLatin1Char('@'))) {
        shown = normStr(location.section(QLatin1Char('@'), 0, 0));
        where = location.section(QLatin1Char('@'), 1);
    } else {
        // Round brackets within a name become square ones, so they cannot be confused with the
        // round pair put around the name.
        auto clean = [](QString text) {
            return normStr(text)
                .replace(QLatin1Char('&'), QLatin1Char(' '))
                .replace(QLatin1Char('('), QLatin1Char('['))
                .replace(QLatin1Char(')'), QLatin1Char(']'));
        };
        const QString enclosed = name.isEmpty() ? QString() : QStringLiteral(" (") + clean(name) + QLatin1Char(')');
        shown = (label.isEmpty() ? where : clean(label)) + QLatin1Char(' ') + enclosed;
        if (enclosed.isEmpty()) shown = shown.trimmed() + QLatin1Char(' ');
    }
    // Names come from place files: they travel as query text, never as address syntax.
    const QByteArray query = QUrl::toPercentEncoding(shown + QLatin1Char('@') + where);
    // There may be no configuration, or one with an empty address; both cases use the built-in
    // base.
    const std::shared_ptr<Config> config = currentConfig();
    const QString base = config && !config->googleMapsUrl.isEmpty() ? config->googleMapsUrl
                                                                    : QStringLiteral("https://www.google.com/maps?q=");
    return base + QString::fromLatin1(query) + QStringLiteral("&ll=") +
           QString::fromLatin1(QUrl::toPercentEncoding(where)) +
           QStringLiteral("&ie=UTF8&spn=0.006773,0.009441&t=k&z=5&output=embed");
}

namespace {
// The inner text is inserted as HTML, so plain text has to be escaped first, as noLocationText
// does.
QString centred(const QString& inner) {
    return QStringLiteral(
               "<table width=\"100%\" height=\"100%\" border=0><tr valign=\"center\"><td align=\"center\">"
               "<font face=\"Arial\">") +
           inner + QStringLiteral("</font></td></tr></table>");
}
}  // namespace

QString offlineText() {
    return centred(pdbTxt(14426));
}

QString noLocationText() {
    return centred(pdbTxt(94990).toHtmlEscaped());
}

// ---- the browser surface ------------------------------------------------------------------

BrowserWebMap::BrowserWebMap(QWidget* parent) : browser_(new Msizul(parent)) {
    browser_->setObjectName(QStringLiteral("MSIZUL"));
    // The handler is looked up at each report, so one set later takes effect at once, and reports
    // without a handler are dropped.
    QObject::connect(browser_, &Msizul::pageReported, browser_, [this](const QString& name) {
        if (reportHandler_) reportHandler_(name);
    });
}

void BrowserWebMap::setReportHandler(std::function<void(const QString& name)> handler) {
    reportHandler_ = std::move(handler);
}

// At most one page file is remembered at a time, because showHtml deletes the previous one when it
// writes the next.
BrowserWebMap::~BrowserWebMap() {
    if (!tempPage_.isEmpty()) QFile::remove(tempPage_);
}

// The text browser runs no scripts, so it counts as not scripted even if the control is embedded.
// The answer is worked out at each call and follows the engine in use.
bool BrowserWebMap::scripted() const {
    return browser_->embedded() && !dynamic_cast<TextBrowserEngine*>(browser_->engine());
}

// Without scripts this is the box from the last showPlaces call; showing a blank page, an address
// or a notice afterwards does not clear it.
std::optional<GeoRectangle> BrowserWebMap::bounds() const {
    if (!scripted()) return bounds_;
    // What the page last reported: read at once, while the page itself may still be busy.
    const QString text = browser_->pageReport(QStringLiteral("result")).value_or(QString());
    VS_TRACE(QStringLiteral("result"), text);
    return rectangleFromBoundsText(text);
}

QString BrowserWebMap::markerText() const {
    if (!scripted()) return {};
    return browser_->pageReport(QStringLiteral("locations")).value_or(QString());
}

// The page is the one mapPage() names or, if that is empty, maps.html in the program folder. The
// stored HTML is cleared because html() stands for text given to showHtml.
void BrowserWebMap::showMapData(const QString& text) {
    html_.clear();
    // The page reads its text from this engine as it loads: it must be there first.
    browser_->setPageData(text);
    // A page of the program's own: shown at once, never held back by a page still loading.
    browser_->navigate(mapPage().isEmpty() ? programFolder() + QStringLiteral("maps.html") : mapPage());
}

void BrowserWebMap::replaceMapData(const QString& text) {
    browser_->setPageData(text);
}

void BrowserWebMap::printPreview() {
    if (BrowserEngine* engine = browser_->engine()) engine->printPreview();
}

QWidget* BrowserWebMap::widget() {
    return browser_;
}

void BrowserWebMap::showBlank() {
    html_.clear();
    browser_->navigate(QStringLiteral("about:blank"));
}

void BrowserWebMap::showAddress(const QUrl& address) {
    html_.clear();
    browser_->setMyVal(address.toString());
}

void BrowserWebMap::showHtml(const QString& html) {
    // Stored before the early returns below, so html() gives the text even when a hidden control
    // shows nothing.
    html_ = html;
    if (auto* engine = dynamic_cast<TextBrowserEngine*>(browser_->engine())) {
        engine->browser()->setHtml(html);
        return;
    }
    // A notice behind the own map is never seen: it does not start the web engine.
    if (browser_->isHidden()) return;
    // The engine shows files: the notice goes to a page file of its own in the private
    // temporary folder; the one before it is deleted.
    for (int attempt = 0; attempt < 11; ++attempt) {
        // The number has up to eight digits and shorter ones are filled with zeros on the right:
        // 1234 becomes 12340000. Different numbers can thus give the same name, which the next
        // check catches.
        const QString name = QString::number(QRandomGenerator::global()->bounded(90000001)).leftJustified(8, QLatin1Char('0'));
        const QString path = tempDirectory() + name + QStringLiteral(".TMP.HTM");
        QFile file(path);
        // NewOnly makes the open fail if the file has appeared since the exists() test, so no
        // existing file is overwritten. Each failure tries another name; after eleven, the
        // previous page stays and its file is kept.
        if (file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
        file.write("\xEF\xBB\xBF");  // UTF-8, said the only way a bare fragment can
        file.write(properHtml(html).toUtf8());
        // Closing writes out the buffered text, so the page is complete on disk before the engine
        // is sent to it.
        file.close();
        browser_->navigate(path);
        if (!tempPage_.isEmpty()) QFile::remove(tempPage_);
        tempPage_ = path;
        return;
    }
}

void BrowserWebMap::showPlaces(const QList<WebMapPlace>& places) {
    // Kept for markers() and bounds(), which answer from these copies and not from the table.
    markers_ = places;
    bounds_ = boxOfPlaces(places);
    // No scripts run here: the places as a list, and the map of their area one click away
    // in the desktop's browser.
    QString html = QStringLiteral("<p><a href=\"%1\">%2</a></p><table cellspacing=2>")
                       .arg(webMapAddress(bounds_).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                            pdbTxt(13493).toHtmlEscaped());
    for (const WebMapPlace& p : places) {
        // All four values go into one arg() call, which fills the places in a single pass. With
        // chained calls a label containing "%3" would be taken for a placeholder.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=right>%4 m</td></tr>")
                    .arg(p.routePoint ? QStringLiteral("&#9873;") : QString(), p.label.toHtmlEscaped(),
                         QStringLiteral("%1, %2").arg(p.latitude, 0, 'f', 5).arg(p.longitude, 0, 'f', 5),
                         QString::number(p.altitude));
    }
    html += QStringLiteral("</table>");
    showHtml(properHtml(html));
}

}  // namespace vs
