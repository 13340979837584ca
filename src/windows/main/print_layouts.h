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

}  // namespace vs
