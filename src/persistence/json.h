#pragma once
// A named array with exact-text names that reads and writes JSON text. The reader is
// tolerant: it takes what it can from malformed text and reports whether the text was
// sound. Strings of the form dd.mm.yyyy are read as dates.

#include <QString>

#include "persistence/named_array.h"

namespace vs {

class Json : public NamedArray {
public:
    Json();
    // Reads the text (see read()).
    explicit Json(const QString& text);

    QString className() const override { return QStringLiteral("JSON"); }
    // The JSON text with each member on a line of its own.
    std::optional<QString> asString() const override { return getString(QStringLiteral("\r\n")); }
    void clear() override;
    QString typedName(const QString& name) const override { return name; }

    // Replaces the content by the members of the JSON object in the text. Anything before
    // the first "{" is ignored. Answers FALSE when the text is no brace-enclosed object
    // (nothing is read then) or when a nested part is unbalanced, a string is not closed,
    // an escape is invalid or nesting is too deep (what could be read is kept).
    bool read(const QString& text);
    // TRUE after a brace-enclosed text has been read to its end; FALSE after clear().
    bool isRead() const { return lRead_; }

    // The JSON text with the separator after "{", after each "," and before "}"; an empty
    // object gives an empty text.
    QString getString(const QString& separator) const;

private:
    friend struct JsonReader;
    bool lRead_ = false;
};

}  // namespace vs
