#include "foundation/secrets.h"

#include <QRegularExpression>

namespace vs {

namespace {
const QString kNames =
    QStringLiteral("(?:api[_-]?key|key|password|passwort|passwd|pwd|pass|token|secret|ticket)");
}

QString maskSecrets(const QString& text) {
    // The name, also as the tail of a longer one ("access_token") and closed by the quote
    // of a JSON or script member; then the value, a quoted one with its escapes.
    static const QRegularExpression re(
        QStringLiteral("(\\b(?:\\w*[_-])?%1[\"']?\\s*[=:]\\s*)"
                       "(\"(?:[^\"\\\\]|\\\\.)*\"?|'(?:[^'\\\\]|\\\\.)*'?|[^&\\s\"'<>;,}\\]]+)")
            .arg(kNames),
        QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char(':'))) return text;
    QString out = text;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

bool isSecretName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(?:.*(?:password|passwort|passwd|pwd|token|secret|apikey|api_key)|key)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

}  // namespace vs
