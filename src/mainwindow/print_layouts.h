#pragma once
// The four layouts installed with the program: stylesheets over "out.xml" that the user
// may change or copy into layouts of their own.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vs {

struct PrintLayoutFile {
    QString name;  // "out.xsl", "out2.xsl", "out3.xsl", "out4.xsl"
    QByteArray text;
};
const QList<PrintLayoutFile>& installedPrintLayouts();

// The captions "out.xml" carries under "labels" for the layouts: element and text number.
struct PrintLabel {
    const char* element;
    int text;
};
const QList<PrintLabel>& printLabels();

}  // namespace vs
