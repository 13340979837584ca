#include "mainwindow/download_descriptor.h"

#include <QDir>
#include <QFileInfo>

#include "app/application.h"
#include "foundation/value.h"
#include "online/download.h"
#include "persistence/object_writer.h"

namespace vs {

namespace {

// A missing copy has no date: eight blanks, as the service expects a fixed width.
QString localCopyDate(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.lastModified().toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
}

QString sizeInMegabytes(const QString& path) {
    const QFileInfo info(path);
    return QString::number(info.isFile() ? static_cast<double>(info.size()) / 1048576.0 : 0.0, 'f', 2);
}

template <class Item>
QVariant item(const QString& url, const QString& local, const QString& description,
              const QString& version, bool optional) {
    auto d = std::make_shared<Item>();
    d->fullUrl = url;
    d->localFile = local;
    d->description = description;
    d->version = version;
    d->optional = optional;
    return makeObject(d);
}

}  // namespace

QString writeDownloadDescriptor(const QString& programFolder, const QString& dataFolder,
                                const QString& versionText) {
    QString digits;
    for (const QChar c : versionText)
        if (c.isDigit()) digits += c;
    const QDir program(programFolder);
    const QDir data(dataFolder);
    // The copies are fetched as "LB.pdf" and "LB.chm"; older installations hold them in capitals.
    const auto local = [&program](const QString& name) {
        const QString fetched = program.filePath(name);
        return QFileInfo(fetched).isFile() ? fetched : program.filePath(name.toUpper());
    };
    const QString pdf = local(QStringLiteral("LB.pdf"));
    const QString chm = local(QStringLiteral("LB.chm"));
    const QVariantList items{
        item<DownloadProgram>(QStringLiteral("%download%/LogbuchUpdate") + digits + QStringLiteral(".exe"),
                              QStringLiteral("%workdir%") + QLatin1String(kSelfUpdateProgram),
                              QStringLiteral("Volatiscriptor Version ") + versionText, versionText, false),
        item<DownloadNewer>(QStringLiteral("%download%/Locations.LOC"),
                            QStringLiteral("%datadir%Locations.ONLINE.LOC"), QStringLiteral("GeoDaten (Standard)"),
                            localCopyDate(data.filePath(QStringLiteral("Locations.ONLINE.LOC"))),
                            false),
        item<DownloadNewer>(QStringLiteral("%download%/LB.pdf"), QStringLiteral("%workdir%LB.pdf"),
                            QStringLiteral("Referenzhandbuch deutsch (PDF, ") + sizeInMegabytes(pdf) +
                                QStringLiteral(" MB)"),
                            localCopyDate(pdf), true),
        item<DownloadNewer>(QStringLiteral("%download%/LB.chm"), QStringLiteral("%workdir%LB.chm"),
                            QStringLiteral("F1-Hilfedatei deutsch (CHM, ") + sizeInMegabytes(chm) +
                                QStringLiteral(" MB)"),
                            localCopyDate(chm), true),
    };
    const QString path = program.filePath(QStringLiteral("Logbuch.") + digits);
    return arrayToXmlSerializedFile(items, path, true, false, false, 1, false, false) ? path : QString();
}

}  // namespace vs
