// OpenAir airspace files as airspaces of a place list.

#include "airspace/openair_import.h"

#include <QSet>
#include <algorithm>
#include <QStringList>
#include <cmath>

#include "airspace/airspace.h"
#include "foundation/call_stack.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "geo/distance.h"
#include "places/location_list.h"
#include "places/place_import_common.h"

namespace vs {

namespace {

constexpr int kTextReadingAirspaces = 14334;
constexpr int kTextSkippedLine = 96006;
constexpr int kTextSkippedAirspace = 96007;
constexpr int kTextNoOutlineOrName = 96008;
constexpr int kTextNoArea = 98820;
constexpr double kMetresPerMile = 1852.216;

// Records that carry nothing the place list keeps: read past without a trace.
const QSet<QString>& knownRecords() {
    static const QSet<QString> known{
        QStringLiteral("AT"), QStringLiteral("AY"), QStringLiteral("AI"), QStringLiteral("AF"),
        QStringLiteral("AG"), QStringLiteral("AR"), QStringLiteral("AA"), QStringLiteral("SP"),
        QStringLiteral("SB"), QStringLiteral("DY"), QStringLiteral("TC"),
        QStringLiteral("TO"), QStringLiteral("*W")};
    return known;
}

// The line as the records are matched: comments emptied, commas spaced, TABs and runs of
// blanks made single blanks, and a hemisphere letter written against its number
// ("119:46.1W") set apart from it. Names and limits are not taken from it (writtenText).
QString normalised(const QString& raw) {
    QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('*')) && !line.startsWith(QLatin1String("*W N="))) return {};
    line.replace(QLatin1Char(','), QStringLiteral(" , "));
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QString out;
    out.reserve(line.size() + 8);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' '))) continue;
        if ((c == QLatin1Char('N') || c == QLatin1Char('S') || c == QLatin1Char('E') || c == QLatin1Char('W')) &&
            i > 0 && line[i - 1].isDigit() && (i + 1 == line.size() || !line[i + 1].isLetterOrNumber()))
            out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

// The text of a record from that position of the line on, as the file writes it: only the
// blanks and TABs around it go. A name keeps its letters against digits ("R131E"), its runs
// of blanks and its commas, so that it is found and written back as the pilot knows it.
QString writtenText(const QString& raw, qsizetype from) {
    return raw.trimmed().mid(from).trimmed();
}

// A number group as degrees, minutes and seconds: "39:29.7" (decimal minutes) becomes
// "39:29:42", "39.495" (decimal degrees) "39.495:0:0"; whole groups stay as they are.
QString dmsGroup(const QString& group) {
    const QStringList parts = group.split(QLatin1Char(':'));
    if (parts.size() == 1) return group + QStringLiteral(":0:0");
    if (parts.size() != 2) return group;
    const double minutes = placeimport::numberOf(parts[1]);
    const double whole = std::floor(minutes);
    return parts[0] + QLatin1Char(':') + QString::number(whole, 'f', 0) + QLatin1Char(':') +
           QString::number((minutes - whole) * 60, 'f', 3);
}

AirspacePointPtr pointOf(const QString& latGroup, const QString& latLetter, const QString& lonGroup,
                         const QString& lonLetter) {
    return AirspacePoint::fromTexts(dmsGroup(latGroup) + QLatin1Char(' ') + latLetter,
                                    dmsGroup(lonGroup) + QLatin1Char(' ') + lonLetter);
}

// The pair read at character positions of the line (the fixed layout of older files).
AirspacePointPtr pointAt(const QString& line, int latFrom, int latLength, int lonFrom, int lonLength) {
    return AirspacePoint::fromTexts(line.mid(latFrom, latLength), line.mid(lonFrom, lonLength));
}

// The key an airspace is known by in a list: its short name without trailing blanks.
QString airspaceKey(const QString& shortName) {
    qsizetype n = shortName.size();
    while (n > 0 && shortName.at(n - 1) == QLatin1Char(' ')) --n;
    return shortName.left(n);
}

class OpenAirReader {
public:
    explicit OpenAirReader(LocationList& list) : list_(list) {
        for (const LocationPtr& p : list.locations)
            if (p && p->isAirspace()) keys_.insert(airspaceKey(p->shortName));
    }
    void readLine(const QString& raw);
    void finish();
    std::shared_ptr<AirspaceArc> newArc() const;
    // What was skipped: records not read and airspaces not taken, in file order.
    const QStringList& skipped() const { return skipped_; }

private:
    QPair<QString, QString> uniqueName(const QString& base);
    // A record that cannot be read is passed over (and said); the airspace keeps the rest.
    void skipRecord(const QString& raw);
    // The record makes the airspace's outline unknown: the airspace is not taken.
    void spoil(const QString& record);

    qsizetype lineNo_ = 0;
    qsizetype startLine_ = 0;  // of the airspace being read
    QString spoiledBy_;        // the first record that spoiled it, with its line
    bool terrain_ = false;     // within a terrain outline (TC, TO)
    QStringList skipped_;

    LocationList& list_;
    std::shared_ptr<Airspace> current_;
    // The centre and direction of the airspace's arcs: a "V" line holds until the next one
    // or the next airspace, so several arcs may share one centre.
    AirspacePointPtr centre_;
    qint32 direction_ = 1;
    QSet<QString> names_;
    QSet<QString> keys_;  // of the airspaces in the list
    qint64 added_ = 0;
    qint64 updated_ = 0;
};

QPair<QString, QString> OpenAirReader::uniqueName(const QString& base) {
    QString name = base;
    for (int n = 1; names_.contains(name) && n <= 26; ++n)
        name = base + QLatin1Char(' ') + QChar(64 + n);
    names_.insert(name);
    return {name, normStr(name, false).toUpper()};
}

// Every point of the outline lies on the earth: a coordinate such as "999:00:00 N", or a
// circle of a radius the earth cannot hold, makes the airspace unreadable.
bool outlineOnEarth(const AirspacePointList& outline) {
    return std::all_of(outline.begin(), outline.end(), [](const AirspacePointPtr& p) {
        return p && placeimport::onEarth(p->breite, p->laenge);
    });
}

// The outline's points at different positions (a closing point repeats the first).
qsizetype distinctPoints(const AirspacePointList& outline) {
    QSet<QPair<double, double>> seen;
    for (const AirspacePointPtr& p : outline)
        if (p) seen.insert({p->breite, p->laenge});
    return seen.size();
}

void OpenAirReader::skipRecord(const QString& raw) {
    VS_TRACE(QStringLiteral("OpenAir record not read: ") + raw.left(80));
    skipped_.append(pdbTxt2(kTextSkippedLine, QString::number(lineNo_), raw.trimmed().left(60)));
}

void OpenAirReader::spoil(const QString& record) {
    VS_TRACE(QStringLiteral("OpenAir airspace not taken: ") + current_->name + QStringLiteral(", ") + record);
    if (spoiledBy_.isEmpty()) spoiledBy_ = pdbTxt2(kTextSkippedLine, QString::number(lineNo_), record.left(60));
}

void OpenAirReader::finish() {
    const AirspacePointList outline = current_ ? current_->polygonPoints() : AirspacePointList();
    const bool complete = current_ && spoiledBy_.isEmpty() && !outline.isEmpty() && !current_->invalid &&
                          !current_->name.isEmpty() && outlineOnEarth(outline);
    // A dot or a line encloses nothing: drawn as an airspace, it would be checked as one.
    const bool area = distinctPoints(outline) >= 3;
    if (current_ && (!complete || !area)) {
        // Said, not passed over: the pilot would otherwise trust a map without it.
        const QString name = current_->name.isEmpty() ? QStringLiteral("?") : current_->name;
        const QString reason = !spoiledBy_.isEmpty() ? spoiledBy_
                               : complete            ? pdbTxt(kTextNoArea)
                                                     : pdbTxt(kTextNoOutlineOrName);
        skipped_.append(pdbTxt3(kTextSkippedAirspace, QString::number(startLine_), name, reason));
    }
    spoiledBy_.clear();
    if (complete && area) {
        const QString key = airspaceKey(current_->shortName);
        if (keys_.contains(key)) {
            list_.addAirspace(current_, added_, updated_);
        } else {
            // A key the list does not hold yet is appended at once: searching the list for
            // each of a country's 20,000 airspaces would take seconds.
            current_->recalc();
            list_.addLocationDirect(current_, false);
            keys_.insert(key);
            ++added_;
        }
    }
    current_.reset();
    centre_.reset();
    direction_ = 1;
}

std::shared_ptr<AirspaceArc> OpenAirReader::newArc() const {
    auto arc = std::make_shared<AirspaceArc>();
    arc->zentrum = centre_;
    arc->drehrichtung = direction_;
    return arc;
}

// The point at a course from the centre, in the same flat measure the arc's support
// points are computed in, so the arc runs exactly through it.
AirspacePointPtr pointOnArc(const AirspacePoint& centre, double radiusMetres, double courseDegrees) {
    const double r = radiusMetres / 111000.0;
    const double f = distBtwn(0, 0, 1, 0, kDistGreatCircle) /
                     distBtwn(0, centre.breite, 1, centre.breite, kDistGreatCircle);
    const double a = qDegreesToRadians(courseDegrees);
    return std::make_shared<AirspacePoint>(centre.breite + std::cos(a) * r,
                                           centre.laenge + std::sin(a) * r * f);
}

void OpenAirReader::readLine(const QString& raw) {
    ++lineNo_;
    const QString line = normalised(raw);
    if (line.isEmpty()) return;
    const auto rest = [&line] { return line.mid(3).trimmed(); };
    if (line.startsWith(QLatin1String("AC "))) {
        finish();
        terrain_ = false;
        startLine_ = lineNo_;
        current_ = std::make_shared<Airspace>();
        QString klasse = rest();
        // A comment behind the class code is not part of it.
        const qsizetype comment = klasse.indexOf(QStringLiteral(" *"));
        if (comment >= 0) klasse = klasse.left(comment).trimmed();
        current_->setKlasse(klasse);
        return;
    }
    if (line.startsWith(QLatin1String("*W "))) {
        const qsizetype at = raw.trimmed().indexOf(QStringLiteral("N="));
        if (!current_ || at < 0) return;
        const auto [name, key] = uniqueName(writtenText(raw, at + 2));
        current_->name += QStringLiteral(" (") + name + QLatin1Char(')');
        current_->shortName += QStringLiteral(" (") + key + QLatin1Char(')');
        VS_TRACE(current_->name, current_->shortName);
        return;
    }
    if (line.startsWith(QLatin1String("TC ")) || line.startsWith(QLatin1String("TO "))) {
        // A terrain outline: its points belong to no airspace, least of all the one before.
        finish();
        terrain_ = true;
        return;
    }
    if (!current_) {
        // Drawing settings and a terrain outline's lines are not read; anything else here
        // belongs to no airspace.
        if (!terrain_ && !knownRecords().contains(line.left(2)) && !line.startsWith(QLatin1String("V ")))
            skipRecord(raw);
        return;
    }
    if (line.startsWith(QLatin1String("AN "))) {
        const auto [name, key] = uniqueName(writtenText(raw, 2));
        VS_TRACE(name, key);
        current_->name = name;
        current_->shortName = key;
    } else if (line.startsWith(QLatin1String("V "))) {
        if (line.mid(2, 2) == QLatin1String("X=")) {
            const QStringList f = getToken(line, QStringLiteral("VX=, "), false);
            centre_ = f.size() >= 4 ? pointOf(f[0], f[1], f[2], f[3]) : pointAt(line, 4, 10, 15, 11);
        } else if (line.mid(2, 2) == QLatin1String("D=")) {
            direction_ = line.mid(4, 1) == QLatin1String("-") ? -1 : 1;
        }
    } else if (line.startsWith(QLatin1String("DA "))) {
        // An arc by radius and courses: "DA radius, start, end" (miles, degrees).
        const QStringList f = line.mid(3).split(QLatin1Char(','));
        if (!centre_ || f.size() < 3) {
            skipRecord(raw);  // an arc without centre or courses
            return;
        }
        const double radius = placeimport::numberOf(f[0].trimmed()) * kMetresPerMile;
        if (!(radius > 0) || radius > 2.0e6) {
            skipRecord(raw);  // a radius the earth cannot hold
            return;
        }
        auto arc = newArc();
        const AirspacePointPtr start =
            pointOnArc(*centre_, radius, placeimport::numberOf(f[1].trimmed()));
        arc->breite = start->breite;
        arc->laenge = start->laenge;
        arc->endpunkt = pointOnArc(*centre_, radius, placeimport::numberOf(f[2].trimmed()));
        current_->addPoint(arc);
    } else if (line.startsWith(QLatin1String("DB "))) {
        if (!centre_) {
            skipRecord(raw);
            return;
        }
        auto arc = newArc();
        const QStringList f = getToken(line, QStringLiteral("DB, "), false);
        AirspacePointPtr start;
        AirspacePointPtr end;
        if (f.size() >= 8) {
            start = pointOf(f[0], f[1], f[2], f[3]);
            end = pointOf(f[4], f[5], f[6], f[7]);
        } else {
            start = pointAt(line, 3, 10, 14, 11);
            end = pointAt(line, 28, 10, 39, 11);
        }
        arc->breite = start->breite;
        arc->laenge = start->laenge;
        arc->endpunkt = end;
        current_->addPoint(arc);
    } else if (line.startsWith(QLatin1String("DC "))) {
        if (!centre_) {
            // A circle without its centre spoils this airspace only; the file goes on.
            spoil(raw.trimmed());
            return;
        }
        auto arc = newArc();
        arc->radius = placeimport::roundToInt(placeimport::numberOf(line.mid(2)) * kMetresPerMile);
        const double offset = arc->radius / 111000.0;
        arc->breite = arc->zentrum->breite + (arc->zentrum->breite > 0 ? offset : -offset);
        arc->laenge = arc->zentrum->laenge;
        arc->endpunkt = std::make_shared<AirspacePoint>(arc->breite, arc->laenge);
        current_->addPoint(arc);
    } else if (line.startsWith(QLatin1String("AL "))) {
        // As written, as names are: a spaced comma would part "1,500FT" into two numbers.
        current_->setFloor(writtenText(raw, 2));
    } else if (line.startsWith(QLatin1String("AH "))) {
        current_->setCeiling(writtenText(raw, 2));
    } else if (line.startsWith(QLatin1String("DP "))) {
        const QStringList f = getToken(line, QStringLiteral("DP "), false);
        if (f.size() >= 4)
            current_->addPoint(pointOf(f[0], f[1], f[2], f[3]));
        else
            skipRecord(raw);
    } else if (!knownRecords().contains(line.left(2))) {
        skipRecord(raw);
    }
}

}  // namespace

QStringList importOpenAirspaceFile(LocationList& list, const QString& file, bool quiet) {
    VS_SCOPE("LOCATIONLIST:IMPORTOPENAIRSPACEFILE");
    const QString text = placeimport::decodeText(file2String(file));
    if (text.isEmpty()) return {};
    std::unique_ptr<Progress> progress =
        placeimport::startProgress(quiet, {pdbTxt(kTextReadingAirspaces), file}, text.size());
    OpenAirReader reader(list);
    // Lines end at LF when there is one anywhere, else at CR.
    const QChar lineEnd = text.contains(QLatin1Char('\n')) ? QLatin1Char('\n') : QLatin1Char('\r');
    qsizetype start = 0;
    qsizetype lines = 0;
    qsizetype shown = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(lineEnd, start);
        if (end < 0) end = text.size();
        QString line = text.mid(start, end - start);
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        reader.readLine(line);
        if (progress && ++lines % 1000 == 0) {
            progress->advance(end - shown);
            shown = end;
        }
        start = end + 1;
    }
    reader.finish();
    if (progress) progress->end();
    return reader.skipped();
}

}  // namespace vs
