#include "instruments/drivers/instrument_text.h"

#include "foundation/strings.h"
#include "foundation/time_builder.h"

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
