#include "instruments/drivers/instrument_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "foundation/codec.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

QString instrumentText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xFF || u == '/' || u == '\\') continue;
        out += c;
    }
    return out.trimmed();
}

namespace {

constexpr int kTextLocalTime = 97263;

// The UTF-8 text of the bytes; nothing when they are no valid UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

// How many bytes at the end begin a UTF-8 letter that the end cut off (a name filling a
// field of fixed length); 0 when the last letter is whole.
qsizetype cutLetter(const QByteArray& bytes) {
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<quint8>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: the letter began before it
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

QString instrumentName(QByteArray bytes) {
    bytes.removeIf([](char c) {
        const auto u = static_cast<quint8>(c);
        return u < 0x20 || u == 0x7F || u == 0xFF;
    });
    std::optional<QString> text = utf8Text(bytes);
    // Cut off at the end of its field, a UTF-8 name is UTF-8 still, where letters beyond ASCII
    // before the cut say so: a Windows-1252 letter at the end would begin no such letter.
    if (const qsizetype cut = cutLetter(bytes); !text && cut > 0) {
        const QByteArray whole = bytes.chopped(cut);
        const bool beyondAscii = std::any_of(whole.begin(), whole.end(), [](char c) { return c & 0x80; });
        if (beyondAscii) text = utf8Text(whole);
    }
    return instrumentText(text ? *text : fromWin1252(bytes));
}

QString instrumentShownText(QStringView text, qsizetype most) {
    QString out;
    for (const QChar c : text) {
        if (out.size() >= most) break;
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0xFF)
            out += QLatin1Char('<') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                   QLatin1Char('>');
        else
            out += c;
    }
    return out.left(most);
}

QString listedTimeClock(const RawFlight& flight) {
    if (dynamic_cast<const RawFlightFromIgc*>(&flight)) return pdbTxt(kTextLocalTime);
    const int seconds = utcOffsetSeconds(flight.utcOffset(), flight.utcOffsetMode(), flight.flightDate(), 0);
    if (seconds == 0) return QStringLiteral("UTC");
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("UTC") + QLatin1Char(seconds < 0 ? '-' : '+') +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString instrumentFileNamePart(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                             u == '-' || u == '_' || u == '.';
        if (!allowed) continue;
        if (u == '.' && out.isEmpty()) continue;
        out += c;
    }
    return out;
}

qint64 instrumentTimeSeconds(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    qint64 seconds = 0;
    const qint64 scale[] = {3600, 60, 1};
    for (int i = 0; i < 3 && i < parts.size(); ++i) seconds += leadingInteger(parts[i]) * scale[i];
    return seconds;
}

QString dayTimeText(qint64 seconds) {
    const int day = static_cast<int>(((seconds % 86400) + 86400) % 86400);
    return TimeBuilder::textOf(day / 3600, (day / 60) % 60, day % 60);
}

}  // namespace vs
