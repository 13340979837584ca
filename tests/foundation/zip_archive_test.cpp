/*
 * Packs and unpacks real archives in a temporary folder and checks names, contents, progress and
 * error boxes. createZip takes a target, a base folder and entries, either a name with option bits
 * or a plain name; unzipSingleFile looks up the entry named like the target file. Ordinary
 * archives come from createZip itself, while links, odd names and stored data are written through
 * libzip. Damaged ones are made by changing bytes of a finished file. Failed unpacking must leave
 * earlier target files whole and no extra files behind.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "test_support.h"

namespace vs {
namespace {

// The list form of an entry: name first, then its zipopt bits. A plain string in the same place is
// an entry without bits of its own.
QVariant pair(const QString& name, quint32 bits) {
    return QVariantList{name, bits};
}

// Creates missing folders too, so tests can name nested paths directly. ASSERT_TRUE leaves only
// this helper, not the calling test, and needs the void return type. The file is flushed and
// closed when f goes out of scope.
void putFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Reads the names with libzip and not with the code under test. They are sorted, so the
// comparisons say nothing about the order in the archive.
QStringList entryNames(const QString& archive) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    // The marker keeps an unreadable archive from looking like an empty one; no expected list
    // contains it.
    if (!za) return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, i, 0));
    // Closes the archive without writing anything back.
    zip_discard(za);
    names.sort();
    return names;
}

// For a link, data holds the path it points to, as zip archives store symbolic links.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    bool link = false;
};

// An archive holding exactly the given entries, names as they stand (stored, not packed).
void writeRawArchive(const QString& archive, const QList<RawEntry>& entries) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        // libzip does not copy the buffer (the last 0 also leaves freeing to the caller) and reads
        // it in zip_close. The entries must therefore outlive that call.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), e.data.size(), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, 0);
        ASSERT_GE(i, 0) << e.name.constData();
        // Stored data stands in the archive byte for byte, which the damage test relies on to find
        // its content.
        zip_set_file_compression(za, i, ZIP_CM_STORE, 0);
        // On Unix entries the file mode sits in the upper 16 bits of the external attributes, so
        // the link type has to be shifted there.
        if (e.link)
            zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    // The archive is written here; until then libzip has just noted the entries.
    ASSERT_EQ(zip_close(za), 0);
}

// Gives a test its own temporary folder, deleted with the fixture, and a scripted user interface.
// The latter records message boxes, progress steps and offers to cancel, and cancels at a chosen
// step.
class ZipArchiveTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const {
        return dir_.path() + QLatin1Char('/') + relative;
    }
    QTemporaryDir dir_;
    test::ScriptedUi ui_;
};

TEST_F(ZipArchiveTest, PacksListedFilesSkipsMissingAndPassesUnzipTest) {
    // 200 equal records of 37 bytes, 7400 in all, so that deflating is sure to make the entry
    // smaller.
    const QByteArray text = QByteArray("B0905174707407N00830000EA0123401234\r\n").repeated(200);
    putFile(path("a.igc"), text);
    putFile(path("b.igc"), "b");
    putFile(path("c.igc"), "c");
    const QString zip = path("out.zip");
    // The missing file stands before the last one, so the test also shows that packing goes on
    // after a gap.
    const QVariantList entries{pair(path("a.igc"), 0), pair(path("b.igc"), 0),
                               pair(path("missing.igc"), 0), pair(path("c.igc"), 0)};
    EXPECT_TRUE(createZip(zip, QString(), entries));
    EXPECT_EQ(entryNames(zip), (QStringList{"a.igc", "b.igc", "c.igc"}));

    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "a.igc", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_LT(st.comp_size, st.size);
    zip_discard(za);

    // A second opinion from the unzip program, whose -t checks the data of the entries. Where it
    // is not installed this step is left out.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        EXPECT_EQ(QProcess::execute(unzip, {QStringLiteral("-tqq"), zip}), 0);
    }
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

// one.igc exists both in the base folder and beside it, so its content "1" tells which was packed.
// The current folder belongs to the whole process and must be the same after the call.
TEST_F(ZipArchiveTest, BaseFolderTakesBareNamesAndKeepsTheCurrentFolder) {
    putFile(path("base/one.igc"), "1");
    putFile(path("base/two.igc"), "2");
    putFile(path("one.igc"), "not this one");
    const QString before = QDir::currentPath();
    const QString zip = path("out.zip");
    EXPECT_TRUE(createZip(zip, path("base"), {pair("one.igc", 0), pair("two.igc", 0)}));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(entryNames(zip), (QStringList{"one.igc", "two.igc"}));
    // The folder check does not exist yet; unpacking has to create it.
    ASSERT_TRUE(unzipSingleFile(zip, path("check/one.igc")));
    EXPECT_EQ(file2String(path("check/one.igc")), QByteArray("1"));
}

TEST_F(ZipArchiveTest, ReplacesAnExistingArchive) {
    putFile(path("old.txt"), "old");
    putFile(path("new.txt"), "new");
    const QString zip = path("out.zip");
    ASSERT_TRUE(createZip(zip, QString(), {pair(path("old.txt"), 0)}));
    ASSERT_TRUE(createZip(zip, QString(), {pair(path("new.txt"), 0)}));
    // The new archive takes the place of the old one; entries are not added to it, so old.txt is
    // gone.
    EXPECT_EQ(entryNames(zip), QStringList{"new.txt"});
}

// Covers both entry forms. Besides the result, no empty archive may be left lying around.
TEST_F(ZipArchiveTest, NothingFoundWritesNoArchive) {
    const QString zip = path("out.zip");
    EXPECT_FALSE(createZip(zip, QString(), {pair(path("missing.txt"), 0), path("gone.txt")}));
    EXPECT_FALSE(QFileInfo::exists(zip));
}

// The options of the last entry that finds a file hold for the whole archive.
TEST_F(ZipArchiveTest, OptionBitsDecideNamesFoldersAndHiddenFiles) {
    putFile(path("base/logbuch.xml"), "lb");
    putFile(path("base/FLIGHTS/a.igc"), "a");
    putFile(path("base/FLIGHTS/b.igc"), "b");
    putFile(path("base/FLIGHTS/.hidden"), "h");
    putFile(path("base/FLIGHTS/old/c.igc"), "c");
    // noFolderNames goes to createZip as its last argument and affects plain-text entries.
    struct Case {
        const char* what;
        QVariantList entries;
        bool noFolderNames;
        QStringList expected;
    };
    // Without kRecurseDirs the folder old is not entered, and without kDirNames entries lose their
    // folder. In the case about the last entry, a.igc with 0 overrides the kDirNames of
    // logbuch.xml, so it is packed by its bare name; nothing.igc finds no file and its bits don't
    // count. A plain-text folder brings its own recursion and folder names, unless noFolderNames
    // leaves the options of the entry before it in force.
    const QList<Case> cases = {
        {"logbook with its flight folder",
         {pair("logbuch.xml", 0), pair("FLIGHTS/*.*", zipopt::kDirNames)},
         false,
         {"FLIGHTS/a.igc", "FLIGHTS/b.igc", "logbuch.xml"}},
        {"bare names", {pair("FLIGHTS/*.igc", 0)}, false, {"a.igc", "b.igc"}},
        {"recursion with folder names",
         {pair("FLIGHTS/*.igc", zipopt::kRecurseDirs | zipopt::kDirNames)},
         false,
         {"FLIGHTS/a.igc", "FLIGHTS/b.igc", "FLIGHTS/old/c.igc"}},
        {"folders as entries of their own",
         {pair("FLIGHTS/*.*", zipopt::kRecurseDirs | zipopt::kDirNames | zipopt::kSeparateDirs)},
         false,
         {"FLIGHTS/", "FLIGHTS/a.igc", "FLIGHTS/b.igc", "FLIGHTS/old/", "FLIGHTS/old/c.igc"}},
        {"hidden files included",
         {pair("FLIGHTS/*", zipopt::kDirNames | zipopt::kSystem)},
         false,
         {"FLIGHTS/.hidden", "FLIGHTS/a.igc", "FLIGHTS/b.igc"}},
        {"last entry's options win",
         {pair("logbuch.xml", zipopt::kDirNames), pair("FLIGHTS/a.igc", 0),
          pair("nothing.igc", 0x10)},
         false,
         {"a.igc", "logbuch.xml"}},
        {"plain-text folder entry recurses with folder names",
         {QStringLiteral("FLIGHTS")},
         false,
         {"FLIGHTS/a.igc", "FLIGHTS/b.igc", "FLIGHTS/old/c.igc"}},
        {"plain-text entry without folder names keeps the earlier options",
         {pair("FLIGHTS/a.igc", 0), QStringLiteral("FLIGHTS/old/c.igc")},
         true,
         {"a.igc", "c.igc"}},
    };
    for (const Case& c : cases) {
        // The cases share one target, so each also has to replace the archive of the case before.
        const QString zip = path("out.zip");
        EXPECT_TRUE(createZip(zip, path("base"), c.entries, true, c.noFolderNames)) << c.what;
        EXPECT_EQ(entryNames(zip), c.expected) << c.what;
    }
}

TEST_F(ZipArchiveTest, UnpacksOnlyTheNamedEntriesToTheTargets) {
    const QString zip = path("in.zip");
    writeRawArchive(zip, {{"first.txt", "one"}, {"second.txt", "two"}, {"sub/third.txt", "three"}});
    putFile(path("t/existing.txt"), "mine");

    EXPECT_TRUE(unzipSingleFile(zip, path("t/first.txt")));
    EXPECT_EQ(file2String(path("t/first.txt")), QByteArray("one"));
    // Each target gets its own entry, also in different folders.
    EXPECT_TRUE(unzipSingleFile(zip, QStringList{path("t/second.txt"), path("u/first.txt")}));
    EXPECT_EQ(file2String(path("u/first.txt")), QByteArray("one"));
    // Names match exactly: a bare name does not reach an entry in a subfolder.
    EXPECT_FALSE(unzipSingleFile(zip, path("t/third.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("t/third.txt")));
    // A file that was there before but is not in the archive is no success, and stays.
    EXPECT_FALSE(unzipSingleFile(zip, path("t/existing.txt")));
    EXPECT_EQ(file2String(path("t/existing.txt")), QByteArray("mine"));
    // One missing target makes the whole call fail, even though first.txt is there.
    EXPECT_FALSE(unzipSingleFile(zip, QStringList{path("t/first.txt"), path("t/missing.txt")}));
    EXPECT_FALSE(unzipSingleFile(zip, QStringList{}));
    // A missing archive is reported by the result alone; the box check that follows covers it.
    EXPECT_FALSE(unzipSingleFile(path("none.zip"), path("t/first.txt")));
    EXPECT_TRUE(ui_.boxes.isEmpty());
    // Hidden files are listed as well, so a leftover temporary file would show.
    EXPECT_EQ(QDir(path("t")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"existing.txt", "first.txt", "second.txt"}));
}

TEST_F(ZipArchiveTest, ReplacesAnExistingFileOnlyWithACompleteEntry) {
    const QString zip = path("in.zip");
    const QByteArray content = QByteArray("fresh content ").repeated(100);
    writeRawArchive(zip, {{"tile.hgt", content}});
    putFile(path("t/tile.hgt"), "stale");
    EXPECT_TRUE(unzipSingleFile(zip, path("t/tile.hgt")));
    EXPECT_EQ(file2String(path("t/tile.hgt")), content);

    // Damage the stored data: the checksum fails and the old file stays whole.
    QByteArray bytes = file2String(zip);
    // Finding the content depends on the entry being stored. The local header comes first, so a
    // hit lies beyond 0, and -1 means not found.
    const qsizetype at = bytes.indexOf(content);
    ASSERT_GT(at, 0);
    // The content repeats every 14 bytes, so offset 500 is the 11th letter of a round, an 'e'.
    // Writing 'X' there is a real change that the checksum must catch.
    bytes[at + 500] = 'X';
    putFile(path("broken.zip"), bytes);
    putFile(path("t/tile.hgt"), "previous");
    EXPECT_FALSE(unzipSingleFile(path("broken.zip"), path("t/tile.hgt")));
    EXPECT_EQ(file2String(path("t/tile.hgt")), QByteArray("previous"));
    EXPECT_EQ(QDir(path("t")).entryList(QDir::Files | QDir::Hidden), QStringList{"tile.hgt"});
}

// Sets the uncompressed size that the local and central headers declare for every entry.
QByteArray withDeclaredSize(QByteArray bytes, quint32 size) {
    // Writes the size little-endian at the given offset after each signature: 1000 is 0x3E8 and
    // becomes E8 03 00 00. The uncompressed size lies 22 bytes into a local header and 24 bytes
    // into a central one. bytes is the function's own copy, so the caller's archive is unchanged.
    const auto patch = [&](const QByteArray& signature, int offset) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0;
             at = bytes.indexOf(signature, at + 4))
            for (int i = 0; i < 4; ++i) bytes[at + offset + i] = char((size >> (8 * i)) & 0xFF);
    };
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    return bytes;
}

TEST_F(ZipArchiveTest, EntriesExpandOnlyToTheirDeclaredSizeAndWithinTheLimit) {
    // A megabyte of zeros packs into a kilobyte; the headers claim a thousand bytes.
    const QByteArray zeros(1 << 20, '\0');
    putFile(path("src/tile.hgt"), zeros);
    ASSERT_TRUE(createZip(path("ok.zip"), path("src"), {QStringLiteral("tile.hgt")}));
    // Makes sure the data really was packed: 1048576 bytes must end up below 65536.
    ASSERT_LT(QFileInfo(path("ok.zip")).size(), 1 << 16);
    const QByteArray packed = file2String(path("ok.zip"));

    // The data expands to 1048576 bytes while the headers promise 1000. Unpacking has to fail
    // without touching the old file.
    putFile(path("bomb.zip"), withDeclaredSize(packed, 1000));
    putFile(path("t/tile.hgt"), "previous");
    EXPECT_FALSE(unzipSingleFile(path("bomb.zip"), path("t/tile.hgt")));
    EXPECT_EQ(file2String(path("t/tile.hgt")), QByteArray("previous"));
    EXPECT_EQ(QDir(path("t")).entryList(QDir::Files | QDir::Hidden), QStringList{"tile.hgt"});

    // Declared sizes beyond what one unpacking may write: nothing is even started.
    putFile(path("huge.zip"), withDeclaredSize(packed, 0xFFFFFFF0u));
    EXPECT_FALSE(unzipSingleFile(path("huge.zip"), path("t/tile.hgt")));
    EXPECT_EQ(file2String(path("t/tile.hgt")), QByteArray("previous"));

    // The honest archive unpacks.
    EXPECT_TRUE(unzipSingleFile(path("ok.zip"), path("t/tile.hgt")));
    EXPECT_EQ(file2String(path("t/tile.hgt")), zeros);
}

TEST_F(ZipArchiveTest, CraftedEntriesNeverLeaveTheTargetFolder) {
    const QString zip = path("evil.zip");
    // Covers a step upwards, an absolute path, a backslash, a drive letter, a bare ".." and a
    // symbolic link whose data is its target.
    writeRawArchive(zip, {{"../evil", "x"},
                          {"/abs", "x"},
                          {"a\\b", "x"},
                          {"C:drive", "x"},
                          {"..", "x"},
                          {"link", "/etc/passwd", true}});
    QDir().mkpath(path("t"));
    // Asks for the last parts (evil, abs, b) as well as for names as they stand, so an entry is
    // refused both when its path would be cut down and when it matches.
    for (const char* name : {"evil", "abs", "b", "C:drive", "..", "link", "a\\b"})
        EXPECT_FALSE(unzipSingleFile(zip, path("t/") + QString::fromUtf8(name))) << name;
    // QDir::System makes even a dangling link show up in the list.
    EXPECT_EQ(QDir(path("t")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot),
              QStringList{});
    // This is where "../evil" would land if it were followed from the folder t.
    EXPECT_FALSE(QFileInfo::exists(path("evil")));

    struct Name {
        const char* name;
        bool safe;
    };
    // Two dots count only as a whole path part: "a..b" is accepted, "sub/../../a" is not. An empty
    // name is refused as well.
    for (const Name& n :
         {Name{"a.txt", true}, Name{"sub/a.txt", true}, Name{"a..b", true}, Name{"../a", false},
          Name{"sub/../../a", false}, Name{"/etc/x", false}, Name{"a\\b", false},
          Name{"C:x", false}, Name{"", false}, Name{"..", false}})
        EXPECT_EQ(isSafeZipEntryName(QString::fromUtf8(n.name)), n.safe) << n.name;
}

// Each file is reported as it begins, with its name, and the work can be cancelled from
// the progress window; the layer's errors come in a box.
TEST_F(ZipArchiveTest, FilesAreReportedOneByOneCancelKeepsTheOldArchiveAndErrorsAreShown) {
    for (const char* name : {"a.igc", "b.igc", "c.igc", "d.igc"})
        putFile(path(name), QByteArray(3000, name[0]));
    const QString zip = path("out.zip");
    const QVariantList four{pair(path("a.igc"), 0), pair(path("b.igc"), 0), pair(path("c.igc"), 0),
                            pair(path("d.igc"), 0)};
    ASSERT_TRUE(createZip(zip, QString(), four));
    // A step is a percentage followed by the file name. Four files make 100 / 4 = 25 each, and the
    // two unpacked below 50 each.
    EXPECT_EQ(ui_.progressSteps,
              (QStringList{"25", "a.igc", "25", "b.igc", "25", "c.igc", "25", "d.igc"}));
    // Cancelling is offered once for the whole job, not once per file.
    EXPECT_EQ(ui_.cancelOffers, 1);

    ui_.progressSteps.clear();
    ASSERT_TRUE(unzipSingleFile(zip, QStringList{path("t/b.igc"), path("t/d.igc")}));
    EXPECT_EQ(ui_.progressSteps, (QStringList{"50", "b.igc", "50", "d.igc"}));

    // Cancelled after the first file: nothing more is written, the archive stays as it was.
    putFile(path("e.igc"), "e");
    const QByteArray before = file2String(zip);
    ui_.progressSteps.clear();
    // Stays set for both the packing and the unpacking that follow. The second of the two files is
    // not reached, so c.igc must not appear.
    ui_.cancelAtStep = 2;
    EXPECT_FALSE(createZip(zip, QString(), {pair(path("e.igc"), 0), pair(path("a.igc"), 0)}));
    EXPECT_EQ(file2String(zip), before);
    EXPECT_FALSE(unzipSingleFile(zip, QStringList{path("u/a.igc"), path("u/c.igc")}));
    EXPECT_FALSE(QFileInfo::exists(path("u/c.igc")));
    // A cancelled job is no error and brings up no box.
    EXPECT_TRUE(ui_.boxes.isEmpty());
    ui_.cancelAtStep = -1;

    putFile(path("plain.zip"), "this is no archive");
    EXPECT_FALSE(unzipSingleFile(path("plain.zip"), path("t/x.igc")));
    ASSERT_EQ(ui_.boxes.size(), 1);
    // Expected text and caption come from the same text tables as the program's, so the test does
    // not depend on their wording. Only the start is compared, as more may follow after the line
    // break.
    EXPECT_TRUE(ui_.boxes[0].text.startsWith(pdbTxt1(98014, QStringLiteral("19")) + QStringLiteral("\r\n")))
        << ui_.boxes[0].text.toStdString();
    EXPECT_EQ(ui_.boxes[0].caption, pdbTxt(98004));
}

// The answer follows the order in the archive. When there is no usable first entry the result is
// an empty string, without telling why.
TEST_F(ZipArchiveTest, FirstFileName) {
    writeRawArchive(path("list.zip"), {{"places.wpt", "w"}, {"readme.txt", "r"}});
    EXPECT_EQ(getFirstFileInZip(path("list.zip")), QStringLiteral("places.wpt"));

    putFile(path("noarchive.zip"), "this is no archive");
    // An end-of-directory record alone, 4 signature bytes and 18 zeros, is a valid archive without
    // entries.
    putFile(path("empty.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    writeRawArchive(path("evil.zip"), {{"../../places.wpt", "w"}});
    writeRawArchive(path("link.zip"), {{"places.wpt", "/etc/passwd", true}});
    for (const char* name : {"missing.zip", "noarchive.zip", "empty.zip", "evil.zip", "link.zip"})
        EXPECT_EQ(getFirstFileInZip(path(QString::fromUtf8(name))), QString()) << name;
}

}  // namespace
}  // namespace vs
