#pragma once
// Checks a document with an independent XML parser (xmllint).

#include <QString>

namespace vs::test {

// Expects the document to be well-formed XML; without xmllint the check is skipped.
void expectWellFormed(const QString& doc);
// The same for a file's bytes as written, after its metadata line ("<!--{...}-->") if any.
void expectWellFormedFile(const QString& path);

}  // namespace vs::test
