#include "instrument_script.h"

#include <QStringList>

namespace vs::kit {

ScriptRule& InstrumentScript::on(const QByteArray& trigger, const QByteArray& answer, int delayMs, int uses) {
    ScriptRule rule;
    rule.trigger = trigger;
    rule.answers.append(answer);
    rule.delaysMs.append(delayMs);
    rule.uses = uses;
    rules_.append(rule);
    return rules_.last();
}

void InstrumentScript::stream(int atMs, const QByteArray& bytes) { streams_.append({atMs, bytes}); }

std::optional<QByteArray> parseHex(const QString& text) {
    QByteArray out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = part.toUInt(&ok, 16);
        if (!ok || part.size() != 2 || v > 255) return std::nullopt;
        out.append(static_cast<char>(v));
    }
    return out;
}

QString toHex(const QByteArray& bytes) {
    QStringList parts;
    for (char c : bytes) parts << QStringLiteral("%1").arg(static_cast<quint8>(c), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

std::optional<QList<TranscriptLine>> parseTranscript(const QString& text, int* badLine) {
    QList<TranscriptLine> lines;
    int number = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const auto fail = [&]() -> std::optional<QList<TranscriptLine>> {
            if (badLine) *badLine = number;
            return std::nullopt;
        };
        if (line[0] != QLatin1Char('>') && line[0] != QLatin1Char('<')) return fail();
        const QStringList parts = line.mid(1).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.isEmpty()) return fail();
        bool ok = false;
        const double seconds = parts[0].toDouble(&ok);
        if (!ok || seconds < 0) return fail();
        const auto bytes = parseHex(parts.mid(1).join(QLatin1Char(' ')));
        if (!bytes) return fail();
        lines.append({line[0] == QLatin1Char('>'), seconds, *bytes});
    }
    return lines;
}

QString formatTranscript(const QList<TranscriptLine>& lines) {
    QString text;
    for (const TranscriptLine& l : lines)
        text += (l.fromHost ? QStringLiteral("> ") : QStringLiteral("< ")) + QString::number(l.seconds, 'f', 3) +
                QLatin1Char(' ') + toHex(l.bytes) + QLatin1Char('\n');
    return text;
}

InstrumentScript fromTranscript(const QList<TranscriptLine>& lines) {
    InstrumentScript script;
    ScriptRule* current = nullptr;
    double triggerTime = 0;
    for (const TranscriptLine& l : lines) {
        if (l.fromHost) {
            // Consecutive host writes form one trigger.
            if (current && current->answers.isEmpty()) {
                current->trigger += l.bytes;
            } else {
                ScriptRule rule;
                rule.trigger = l.bytes;
                rule.uses = 1;
                script.rules().append(rule);
                current = &script.rules().last();
            }
            triggerTime = l.seconds;
        } else if (current) {
            current->answers.append(l.bytes);
            current->delaysMs.append(qMax(0, static_cast<int>((l.seconds - triggerTime) * 1000 + 0.5)));
        } else {
            script.stream(static_cast<int>(l.seconds * 1000 + 0.5), l.bytes);
        }
    }
    return script;
}

}  // namespace vs::kit
