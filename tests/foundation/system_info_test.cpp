#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "foundation/system_info.h"

namespace vs {
namespace {

// Little-endian writers for the crafted program files.
void put16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void set16(QByteArray& b, qsizetype at, quint32 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void set32(QByteArray& b, qsizetype at, quint32 v) {
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, v >> 16);
}
void pad4(QByteArray& b) {
    while (b.size() % 4) b.append('\0');
}
QByteArray utf16z(const QString& s) {
    QByteArray b;
    for (QChar c : s) put16(b, c.unicode());
    put16(b, 0);
    return b;
}

// One block of a version resource: length, value length, type, key, value, children.
QByteArray versionBlock(const QString& key, const QByteArray& value, quint32 valueLength,
                        quint32 type, const QList<QByteArray>& children = {}) {
    QByteArray b;
    put16(b, 0);
    put16(b, valueLength);
    put16(b, type);
    b += utf16z(key);
    pad4(b);
    b += value;
    for (const QByteArray& child : children) {
        pad4(b);
        b += child;
    }
    set16(b, 0, quint32(b.size()));
    return b;
}

QByteArray stringEntry(const QString& name, const QString& text) {
    return versionBlock(name, utf16z(text), quint32(text.size() + 1), 1);
}

struct VersionSpec {
    QString table = QStringLiteral("040904E4");
    QList<QPair<QString, QString>> strings;
    std::optional<QPair<quint32, quint32>> translation;  // language, code page
};

QByteArray versionInfo(const VersionSpec& spec) {
    QByteArray fixed;
    put32(fixed, 0xFEEF04BD);
    fixed.append(48, '\0');
    QList<QByteArray> strings;
    for (const auto& [name, text] : spec.strings) strings << stringEntry(name, text);
    QList<QByteArray> children{versionBlock(QStringLiteral("StringFileInfo"), {}, 0, 1,
                                            {versionBlock(spec.table, {}, 0, 1, strings)})};
    if (spec.translation) {
        QByteArray t;
        put16(t, spec.translation->first);
        put16(t, spec.translation->second);
        children << versionBlock(QStringLiteral("VarFileInfo"), {}, 0, 1,
                                 {versionBlock(QStringLiteral("Translation"), t, 4, 0)});
    }
    return versionBlock(QStringLiteral("VS_VERSION_INFO"), fixed, 52, 0, children);
}

// A minimal program file: headers, one resource section holding the version resource.
QByteArray peImage(const QByteArray& version, bool wide = false, bool withResource = true) {
    const quint32 sectionRva = 0x1000;
    const quint32 fileAlignment = 0x200;
    QByteArray rsrc;
    // type 16 -> name 1 -> language 0x409 -> data entry
    auto directory = [&](quint32 id, quint32 data) {
        put32(rsrc, 0);
        put32(rsrc, 0);
        put16(rsrc, 0);
        put16(rsrc, 0);
        put16(rsrc, 0);  // named entries
        put16(rsrc, 1);  // id entries
        put32(rsrc, id);
        put32(rsrc, data);
    };
    directory(16, 0x80000000u | 0x18);
    directory(1, 0x80000000u | 0x30);
    directory(0x409, 0x48);
    put32(rsrc, sectionRva + 0x58);
    put32(rsrc, quint32(version.size()));
    put32(rsrc, 0);
    put32(rsrc, 0);
    rsrc += version;

    const quint32 optionalSize = wide ? 240 : 224;
    QByteArray b(64, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    set32(b, 0x3C, 0x40);
    b += QByteArray("PE\0\0", 4);
    put16(b, wide ? 0x8664 : 0x14C);
    put16(b, 1);  // sections
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put16(b, optionalSize);
    put16(b, 0x0102);
    const qsizetype opt = b.size();
    b.append(int(optionalSize), '\0');
    set16(b, opt, wide ? 0x20B : 0x10B);
    const qsizetype dirs = opt + (wide ? 112 : 96);
    set32(b, opt + (wide ? 108 : 92), 16);
    if (withResource) {
        set32(b, dirs + 16, sectionRva);
        set32(b, dirs + 20, quint32(rsrc.size()));
    }
    b += QByteArray(".rsrc\0\0\0", 8);
    put32(b, quint32(rsrc.size()));
    put32(b, sectionRva);
    const quint32 rawSize = (quint32(rsrc.size()) + fileAlignment - 1) & ~(fileAlignment - 1);
    put32(b, rawSize);
    put32(b, fileAlignment);
    b.append(16, '\0');
    b.append(int(fileAlignment - b.size()), '\0');
    b += rsrc;
    b.append(int(fileAlignment + rawSize - b.size()), '\0');
    return b;
}

class SystemInfoPe : public ::testing::Test {
protected:
    QString file(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("f%1.exe").arg(++count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    int count = 0;
};

TEST_F(SystemInfoPe, ProductVersionWithPointsForCommas) {
    VersionSpec spec;
    spec.strings = {{QStringLiteral("CompanyName"), QStringLiteral("Maker")},
                    {QStringLiteral("ProductVersion"), QStringLiteral(" 2, 5, 0, 17 ")}};
    spec.translation = qMakePair(0x409u, 0x4E4u);
    const QString exe = file(peImage(versionInfo(spec)));
    EXPECT_EQ(getProductVersion(exe), QStringLiteral("2. 5. 0. 17"));
    EXPECT_EQ(getVersionInformation(exe, QStringLiteral("CompanyName")), QStringLiteral("Maker"));
    EXPECT_EQ(getVersionInformation(exe, QStringLiteral("FileDescription")), QString());
    // The same in a 64-bit program file.
    EXPECT_EQ(getProductVersion(file(peImage(versionInfo(spec), true))),
              QStringLiteral("2. 5. 0. 17"));
}

TEST_F(SystemInfoPe, TableChosenByTheTranslation) {
    VersionSpec german;
    german.table = QStringLiteral("040704B0");
    german.strings = {{QStringLiteral("ProductVersion"), QStringLiteral("3.1")}};
    german.translation = qMakePair(0x407u, 0x4B0u);
    EXPECT_EQ(getProductVersion(file(peImage(versionInfo(german)))), QStringLiteral("3.1"));

    // Without a translation table the texts are looked up under 040904E4.
    VersionSpec plain;
    plain.strings = {{QStringLiteral("ProductVersion"), QStringLiteral("1,0")}};
    EXPECT_EQ(getProductVersion(file(peImage(versionInfo(plain)))), QStringLiteral("1.0"));
    german.translation.reset();
    EXPECT_EQ(getProductVersion(file(peImage(versionInfo(german)))), QString());
}

TEST_F(SystemInfoPe, LongTextIsCutToTheBuffer) {
    VersionSpec spec;
    spec.strings = {{QStringLiteral("ProductVersion"), QString(300, QLatin1Char('9'))}};
    const QString exe = file(peImage(versionInfo(spec)));
    EXPECT_EQ(getProductVersion(exe), QString(256, QLatin1Char('9')));
    EXPECT_EQ(getStringFileInfoValue(exe, QStringLiteral("ProductVersion"), 10),
              QString(10, QLatin1Char('9')));
}

TEST_F(SystemInfoPe, FilesWithoutAVersionBlockGiveNothing) {
    VersionSpec spec;
    spec.strings = {{QStringLiteral("ProductVersion"), QStringLiteral("1.2")}};
    const QByteArray good = peImage(versionInfo(spec));
    EXPECT_EQ(getProductVersion(file(peImage(versionInfo(spec), false, false))), QString());
    EXPECT_EQ(getProductVersion(file("plain text, no program")), QString());
    EXPECT_EQ(getProductVersion(file(QByteArray())), QString());
    EXPECT_EQ(getProductVersion(dir.filePath(QStringLiteral("missing.exe"))), QString());
    // Every cut before the end of the version block, and a few damaged bytes, are read
    // without harm.
    const qsizetype versionEnd = 0x200 + 0x58 + versionInfo(spec).size();
    for (qsizetype cut = 1; cut < versionEnd; cut += 7)
        EXPECT_EQ(
            getStringFileInfoValue(file(good.left(cut)), QStringLiteral("ProductVersion"), 256),
            std::nullopt);
    for (qsizetype at : {0x3C, 0x86, 0x17C, 0x200, 0x20C, 0x248, 0x258, 0x25A}) {
        QByteArray damaged = good;
        damaged[at] = char(0xFF);
        damaged[at + 1] = char(0xFF);
        getProductVersion(file(damaged));
    }
}

TEST(SystemInfo, OwnProgramAnswersItsVersion) {
    EXPECT_EQ(getProductVersion(), QStringLiteral(VS_VERSION_TEXT));
    EXPECT_FALSE(getExeName().isEmpty());
    EXPECT_TRUE(QFile::exists(getExeName()));
}

TEST(SystemInfo, LastErrorInOneLine) {
    errno = 0;
    const QString ok = getLastApiError();
    EXPECT_FALSE(ok.isEmpty());
    EXPECT_FALSE(ok.startsWith(QStringLiteral("Error #:")));

    EXPECT_EQ(::open("/no/such/file", O_RDONLY), -1);
    const QString missing = getLastApiError();
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Error #: 2, "))) << missing.toStdString();
    EXPECT_GT(missing.size(), 12);
    EXPECT_FALSE(missing.contains(QLatin1Char('\n')));
}

TEST(SystemInfo, Folders) {
    EXPECT_EQ(getUserProfileDirectory(), QDir::homePath() + QLatin1Char('/'));
    EXPECT_EQ(getShellFolder(csidl::kProfile, false), QDir::homePath());
    EXPECT_EQ(getShellFolder(0x7777, true), QString());
    const QString downloads = getDownloadDirectory();
    EXPECT_TRUE(downloads.isEmpty() ||
                (downloads.endsWith(QLatin1Char('/')) && QDir(downloads).exists()));
}

TEST(SystemInfo, NoScreenNoSmallFonts) {
    EXPECT_FALSE(checkForSmallFonts());
}

}  // namespace
}  // namespace vs
