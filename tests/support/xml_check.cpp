#include "xml_check.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <iostream>

#include "foundation/codec.h"

namespace vs::test {

namespace {

void checkBytes(const QByteArray& bytes) {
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
    p.write(bytes);
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << bytes.toStdString();
}

}  // namespace

void expectWellFormed(const QString& doc) {
    checkBytes(toWin1252(doc));
}

void expectWellFormedFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("<!--")) bytes.remove(0, bytes.indexOf('\n') + 1);
    checkBytes(bytes);
}

}  // namespace vs::test
