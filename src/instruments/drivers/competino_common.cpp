#include "instruments/drivers/competino_common.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <cmath>
#include <memory>

#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "foundation/strings.h"
#include "instruments/drivers/vario.h"

namespace vs {

QByteArray pbrSentence(const QString& body) { return toWin1252(encodeNmeaString(body, false)) + "\r\n"; }

std::optional<bool> pbrChecksumMatches(const QByteArray& afterPrefix) {
    const qsizetype star = afterPrefix.lastIndexOf('*');
    if (star < 0) return std::nullopt;
    const auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    if (afterPrefix.size() < star + 3 || !hex(afterPrefix[star + 1]) || !hex(afterPrefix[star + 2]))
        return std::nullopt;
    quint8 sum = 'P' ^ 'B' ^ 'R';
    for (qsizetype i = 0; i < star; ++i) sum ^= static_cast<quint8>(afterPrefix[i]);
    bool ok = false;
    const int given = afterPrefix.mid(star + 1, 2).toInt(&ok, 16);
    return ok && given == sum;
}

QString pbrFieldText(const QString& text) {
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (u < 0x20 || u == 0x7F || u == ',' || u == '*' || u == '$')
            out += QLatin1Char(' ');
        else if (u > 0x7E)
            out += QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

QDate instrumentDayMonthYear(const QString& text) {
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("[./-]")));
    if (parts.size() != 3) return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    int year = parts[2].trimmed().toInt(&okYear);
    if (!okDay || !okMonth || !okYear || year < 0) return {};
    if (parts[2].trimmed().size() <= 2) year += 2000;
    return QDate(year, month, day);
}

std::optional<qint32> ddmmPosition(const QString& text, const QString& hemisphere, QChar positive,
                                   double limit) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !(t.at(0).isDigit() || t.at(0) == QLatin1Char('.'))) return std::nullopt;
    const double value = leadingNumber(t);
    const double whole = std::floor(value / 100.0);
    const double minutes = value - whole * 100.0;
    if (!std::isfinite(value) || minutes >= 60.0) return std::nullopt;
    double degrees = whole + minutes / 60.0;
    if (degrees > limit) return std::nullopt;
    if (hemisphere.trimmed() != QString(positive)) degrees = -degrees;
    return static_cast<qint32>(std::llround(degrees * 100000.0));
}

QString ddmmText(double degrees, int width) {
    const double magnitude = std::fabs(degrees);
    const qint64 milli = std::llround(magnitude * 60000.0);  // thousandths of a minute
    const qint64 rest = milli % 60000;
    return (QString::number(milli / 60000) + QString::number(rest / 1000).rightJustified(2, QLatin1Char('0')) +
            QLatin1Char('.') + QString::number(rest % 1000).rightJustified(3, QLatin1Char('0')))
        .rightJustified(width, QLatin1Char('0'));
}

QString igcLineText(const QByteArray& line) {
    const bool crlf = line.endsWith("\r\n");
    QByteArray body = crlf ? line.chopped(2) : line;
    body.removeIf([](char c) {
        const auto u = static_cast<quint8>(c);
        return u < 0x20 || u == 0x7F || u == 0xFF;
    });
    return fromWin1252(body) + (crlf ? QStringLiteral("\r\n") : QString());
}

QByteArray nextByte(Vario& driver, int& taken) {
    const SerialPortPtr& port = driver.serialDevice();
    if (!port || port->receiverPending() == 0) return {};
    if (++taken > Vario::kMaxDrainBytes) {
        readRestLater(driver);
        return {};
    }
    return port->read(1);
}

void readRestLater(Vario& driver) {
    const std::weak_ptr<Vario> self = driver.weak_from_this();
    QTimer::singleShot(0, [self] {
        const std::shared_ptr<Vario> d = self.lock();
        if (d && d->receiveMode() && d->serialDevice() && d->serialDevice()->receiverPending() > 0) d->readDataSet(1);
    });
}

}  // namespace vs
