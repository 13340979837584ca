#pragma once
// Checks a document with an independent XML parser (xmllint).

#include <QString>

namespace vs::test {

// Expects the document to be well-formed XML; without xmllint the check is skipped.
void expectWellFormed(const QString& doc);

}  // namespace vs::test
