#include "xml_check.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <iostream>

#include "foundation/codec.h"

namespace vs::test {

void expectWellFormed(const QString& doc) {
    static const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        static bool told = false;
        if (!told) std::cout << "[ SKIPPED  ] xmllint not installed: no well-formedness check\n";
        told = true;
        return;
    }
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForStarted());
    p.write(toWin1252(doc));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << doc.toStdString();
}

}  // namespace vs::test
