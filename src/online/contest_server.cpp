#include "online/contest_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/scrambler.h"
#include "foundation/secrets.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "online/http.h"
#include "online/online_settings.h"
#include "online/url_fetch.h"

namespace vs {

namespace {

const QString kDownloadPath = QStringLiteral("/xc/modules/leonardo/GUI_EXT_download_igc.php");

// A host setting: its scheme (HTTPS unless it names one) and host with port.
struct HostSetting {
    QString scheme;
    QString host;
};

HostSetting hostSetting(const QString& setting) {
    QString text = setting.trimmed();
    HostSetting result{QStringLiteral("https"), {}};
    if (const qsizetype at = text.indexOf(QStringLiteral("://")); at >= 0) {
        result.scheme = text.left(at).toLower();
        text = text.mid(at + 3);
    }
    result.host = text.section(QLatin1Char('/'), 0, 0);
    return result;
}

bool isWebAddress(const QString& lower) {
    return lower.startsWith(QStringLiteral("http://")) ||
           lower.startsWith(QStringLiteral("https://"));
}

QString digitsAfter(const QString& text, const QString& lowerKey) {
    const qsizetype at = text.toLower().indexOf(lowerKey);
    if (at < 0) return {};
    QString digits;
    for (qsizetype i = at + lowerKey.size();
         i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        digits += text.at(i);
    return digits;
}

// Plain file name: letters, digits, ".", "_" and "-" only.
QString plainFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-');
        out += plain ? c : QLatin1Char('_');
    }
    out = out.left(120);
    const QString base = out.section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty() || out.count(QLatin1Char('.')) == out.size()) return {};
    return out;
}

// ---- the flight-list page ----

// The named character references of Latin-1, for the codes 160 to 255 in order.
const char* const kLatin1Entities[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

QString namedEntity(const QString& name) {
    if (name == QStringLiteral("amp")) return QStringLiteral("&");
    if (name == QStringLiteral("lt")) return QStringLiteral("<");
    if (name == QStringLiteral("gt")) return QStringLiteral(">");
    if (name == QStringLiteral("quot")) return QStringLiteral("\"");
    if (name == QStringLiteral("apos")) return QStringLiteral("'");
    if (name == QStringLiteral("nbsp")) return QStringLiteral(" ");
    for (int i = 0; i < 96; ++i)
        if (name == QLatin1String(kLatin1Entities[i])) return QString(QChar(160 + i));
    return {};
}

QString decodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i) : -1;
        if (semi < 0 || semi - i > 10) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString decoded = namedEntity(name);
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            const char32_t character = code;
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                decoded = QString::fromUcs4(&character, 1);
        }
        if (decoded.isNull()) {
            out += c;
            continue;
        }
        out += decoded;
        i = semi;
    }
    return out;
}

// The text of a piece of markup: tags dropped, entities decoded, blanks simplified.
QString plainText(const QString& markup) {
    QString out;
    out.reserve(markup.size());
    bool inTag = false;
    for (const QChar c : markup) {
        if (c == QLatin1Char('<'))
            inTag = true;
        else if (c == QLatin1Char('>') && inTag) {
            inTag = false;
            out += QLatin1Char(' ');
        } else if (!inTag)
            out += c;
    }
    return decodeEntities(out).simplified();
}

struct Cell {
    QString attributes;
    QString inner;
    QString text;
};

QList<Cell> cellsOf(const QString& row) {
    QList<Cell> cells;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = row.indexOf(QStringLiteral("<td"), pos, Qt::CaseInsensitive);
        if (open < 0) break;
        const qsizetype close = row.indexOf(QLatin1Char('>'), open);
        if (close < 0) break;
        qsizetype end = row.indexOf(QStringLiteral("</td"), close, Qt::CaseInsensitive);
        const qsizetype nextOpen = row.indexOf(QStringLiteral("<td"), close, Qt::CaseInsensitive);
        if (end < 0 || (nextOpen >= 0 && nextOpen < end))
            end = nextOpen < 0 ? row.size() : nextOpen;
        Cell cell;
        cell.attributes = row.mid(open + 3, close - open - 3);
        cell.inner = row.mid(close + 1, end - close - 1);
        cell.text = plainText(cell.inner);
        cells << cell;
        pos = end;
    }
    return cells;
}

// The text of the element that carries the class name (up to its closing "</div").
QString classText(const QString& row, const QString& className) {
    const qsizetype at = row.indexOf(className, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype start = row.indexOf(QLatin1Char('>'), at);
    if (start < 0) return {};
    qsizetype end = row.indexOf(QStringLiteral("</div"), start, Qt::CaseInsensitive);
    if (end < 0) end = row.size();
    return plainText(row.mid(start + 1, end - start - 1));
}

QDate dateIn(const QString& text) {
    static const QRegularExpression re(QStringLiteral("(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2,4})"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year >= 70 ? 1900 : 2000;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

double numberIn(const QString& text) {
    static const QRegularExpression re(QStringLiteral("(\\d{1,9}(?:[.,]\\d{1,9})?)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()
                        : 0.0;
}

QString contestSymbol(const QString& markup) {
    const QString lower = markup.toLower();
    if (lower.contains(QStringLiteral("icon_triangle_fai"))) return QStringLiteral("BMPFAI");
    if (lower.contains(QStringLiteral("icon_triangle_free"))) return QStringLiteral("BMPFLD");
    if (lower.contains(QStringLiteral("icon_turnpoints"))) return QStringLiteral("BMPFST");
    return {};
}

// Where each row of a table starts: "<tr" followed by a blank or ">".
QList<qsizetype> rowStarts(const QString& page) {
    QList<qsizetype> starts;
    qsizetype pos = 0;
    while ((pos = page.indexOf(QStringLiteral("<tr"), pos, Qt::CaseInsensitive)) >= 0) {
        const QChar next = pos + 3 < page.size() ? page.at(pos + 3) : QChar();
        if (next == QLatin1Char('>') || next.isSpace()) starts << pos;
        pos += 3;
    }
    return starts;
}

// Follows a page download in the progress dialog; its cancel button stops the transfer.
class ProgressFollower : public HttpProgressReceiver {
public:
    explicit ProgressFollower(Progress* progress) : progress_(progress) {}
    bool advance(const QByteArray& chunk) override {
        if (!progress_) return true;
        progress_->advance(chunk.size());
        return !progress_->cancelled();
    }

private:
    Progress* progress_;
};

}  // namespace

bool isDhvFlightListUrl(const QString& text) {
    const QString host = hostSetting(onlineSettings().contestHost).host.toLower();
    if (host.isEmpty()) return false;
    return text.toLower().contains(QStringLiteral("//") + host +
                                   QString::fromLatin1(kFlightListPath));
}

QString dhvIgcDownloadUrl(const QString& flightNumber) {
    const OnlineSettings& s = onlineSettings();
    const HostSetting server = hostSetting(s.contestDownloadHost);
    if (server.host.isEmpty() || flightNumber.isEmpty()) return {};
    for (const QChar c : flightNumber)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    const QByteArray check =
        QCryptographicHash::hash(
            (s.contestCheckPrefix + flightNumber + s.contestCheckSuffix).toUtf8(),
            QCryptographicHash::Md5)
            .toHex();
    QUrl url;
    url.setScheme(server.scheme);
    url.setAuthority(server.host);
    url.setPath(kDownloadPath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("flightID"), flightNumber);
    query.addQueryItem(QStringLiteral("cs"), QString::fromLatin1(check));
    url.setQuery(query);
    return url.toString();
}

void processIgcDownloadUrl(QString& text) {
    const QString address = text.trimmed();
    const QString lower = address.toLower();
    if (isWebAddress(lower) && (lower.contains(QStringLiteral(".igc")) ||
                                lower.contains(QStringLiteral("op=show_flight&")))) {
        if (lower.contains(QStringLiteral("op=show_flight&")) &&
            lower.contains(QStringLiteral("flightid="))) {
            text = dhvIgcDownloadUrl(digitsAfter(address, QStringLiteral("flightid=")));
            return;
        }
        text = address;
        return;
    }
    text = isWebAddress(lower) && isDhvFlightListUrl(address) ? address : QString();
}

QString tempFileFromUrl(const QString& address, const QString& folderGiven) {
    const QString lower = address.trimmed().toLower();
    QString name;
    if (isWebAddress(lower) && lower.endsWith(QStringLiteral(".igc"))) {
        const QString trimmed = address.trimmed();
        name = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    } else if (const qsizetype at = lower.indexOf(QStringLiteral("flightid=")); at >= 0) {
        const QString id = address.trimmed().mid(at + 9).section(QLatin1Char('&'), 0, 0);
        if (id.isEmpty()) return {};
        name = id + QStringLiteral(".IGC");
    }
    name = plainFileName(name);
    if (name.isEmpty()) return {};
    const QString folder = folderGiven.isEmpty() ? dataDir() + QStringLiteral("TMP~/") : folderGiven;
    QDir().mkpath(folder);
    return folder + name;
}

QList<QVariantList> parseDhvFlightList(const QString& page) {
    static const QRegularExpression idPattern(
        QStringLiteral("op=show_flight(?:&|&amp;)flightid=(\\d{1,12})"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression durationPattern(
        QStringLiteral("^(\\d{1,3}):([0-5]\\d)(?::[0-5]\\d)?$"));
    QList<QVariantList> rows;
    const QList<qsizetype> starts = rowStarts(page);
    QDate lastDate;
    for (qsizetype r = 0; r < starts.size(); ++r) {
        const qsizetype end = r + 1 < starts.size() ? starts[r + 1] : page.size();
        const QString row = page.mid(starts[r], end - starts[r]);
        const QRegularExpressionMatch id = idPattern.match(row);
        if (!id.hasMatch()) continue;
        const QString number = QString::number(id.captured(1).toULongLong());
        if (number == QStringLiteral("0")) continue;

        QDate date;
        QString dauer;
        int minutes = 0;
        double km = 0.0;
        double points = 0.0;
        QString symbol;
        for (const Cell& cell : cellsOf(row)) {
            if (!date.isValid()) date = dateIn(cell.text);
            if (dauer.isEmpty()) {
                const QRegularExpressionMatch d = durationPattern.match(cell.text);
                if (d.hasMatch()) {
                    const int hours = d.captured(1).toInt();
                    minutes = hours * 60 + d.captured(2).toInt();
                    dauer = QStringLiteral("%1:%2")
                                .arg(hours, 2, 10, QLatin1Char('0'))
                                .arg(d.captured(2));
                }
            }
            if (cell.attributes.contains(QStringLiteral("distance"), Qt::CaseInsensitive))
                km = numberIn(cell.text);  // the last one is the contest distance
            if (cell.attributes.contains(QStringLiteral("olcscore"), Qt::CaseInsensitive)) {
                points = numberIn(cell.text);
                symbol = contestSymbol(cell.inner);
            }
        }
        // Rows of one day after the first show no date.
        if (date.isValid())
            lastDate = date;
        else
            date = lastDate;

        rows << QVariantList{date,
                             classText(row, QStringLiteral("pilotLink")),
                             classText(row, QStringLiteral("takeoffLink")),
                             QStringLiteral("?"),
                             dauer,
                             minutes,
                             symbol,
                             points,
                             km,
                             verkrypt(number, referenceKey())};
    }
    return rows;
}

QList<QVariantList> getDhvFlightSelectionAsArray(const QString& address) {
    VS_SCOPE("GETDHVFLIGHTSELECTIONASARRAY");
    if (!isDhvFlightListUrl(address)) {
        VS_TRACE(QStringLiteral("not a flight list of the contest server: ") +
                 maskSecrets(address));
        return {};
    }
    ProgressSpec spec;
    spec.caption = pdbTxt(99618);
    spec.lines = {maskSecrets(address)};
    spec.steps = 0;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    if (progress) progress->enableCancel(true);
    ProgressFollower follower(progress.get());
    HttpRequest request(address.trimmed());
    request.receiver = &follower;
    const HttpReply reply = HttpClient().send(request);
    if (progress) progress->end();
    if (!reply.ok()) return {};
    const QList<QVariantList> rows = parseDhvFlightList(answerText(reply.body, reply.contentType));
    VS_TRACE(rows.size());
    return rows;
}

}  // namespace vs
