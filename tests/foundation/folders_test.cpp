/*
 * Builds small trees in a temporary folder, runs the functions that create, list, move, delete and
 * search folders on them, and checks what is left on disk. The fixture installs three known
 * message texts and a scripted user interface that collects the message boxes, so a test can tell
 * a refused folder from a failed removal. A second temporary folder lies outside the tree as the
 * target of links, to show whether a function reaches through them. Texts, HOME and the current
 * folder belong to the whole process and are put back by TearDown or by guard objects.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/folders.h"
#include "foundation/texts.h"
#include "test_support.h"

namespace vs {
namespace {

class FoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(outside_.isValid());
        savedTexts_ = currentTexts();
        TextTable table;
        // The tests compare box texts literally, so these three must stay in step with the
        // expected strings below. In the first, %1 is the folder and %2 the reason.
        table.loadFromText(
            QStringLiteral("30000\tcannot remove %1: %2\n"
                           "30001\trefused folder\n"
                           "30002\tno folder\n"));
        setCurrentTexts(table);
    }
    void TearDown() override { setCurrentTexts(savedTexts_); }

    QString root() const { return dir_.path() + QLatin1Char('/'); }
    QString path(const QString& relative) const { return root() + relative; }

    // Creates the folders above the file as well, so a tree can be built from its files alone. The
    // file is closed on return.
    void file(const QString& relative, const QByteArray& content = "x") const {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void folder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    // Makes a symbolic link. The target need not exist, which is how the dangling link below comes
    // about.
    void link(const QString& target, const QString& relative) const {
        ASSERT_TRUE(QFile::link(target, path(relative)));
    }
    // QFileInfo::exists follows links and is false for one whose target is missing. The second
    // check counts such a link as present, so a leftover link cannot pass for a removed one.
    bool exists(const QString& relative) const {
        return QFileInfo(path(relative)).exists() || QFileInfo(path(relative)).isSymbolicLink();
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& box : ui_.boxes) texts << box.text;
        return texts;
    }

    QTemporaryDir dir_;
    QTemporaryDir outside_;  // what links inside the tree point to
    test::ScriptedUi ui_;
    TextTable savedTexts_;
};

// Points HOME elsewhere for one test, so refusing the home folder can be shown safely.
class FakeHome {
  public:
    // Both guards need a named local variable: a temporary would put the old value back at once.
    explicit FakeHome(const QString& home) : saved_(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(home));
    }
    ~FakeHome() { qputenv("HOME", saved_); }

  private:
    QByteArray saved_;
};

// Moves the process into a folder for one scope. The destructor moves it back, also when a failed
// ASSERT leaves the test early.
class CurrentFolder {
  public:
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(saved_); }

  private:
    QString saved_;
};

TEST_F(FoldersTest, IsDirAnswersOnlyForExistingFolders) {
    file("f.txt");
    folder("sub");
    QString backslashed = path("sub");
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Backslashes are taken as slashes inside a path, yet a lone backslash is not the root, while
    // "/" is.
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {QString(), false},          {QStringLiteral("\\"), false}, {path("f.txt"), false},
        {path("missing"), false},    {path("sub"), true},           {path("sub/"), true},
        {QStringLiteral("/"), true}, {backslashed, true},
    };
    for (const auto& c : cases) EXPECT_EQ(isDir(c.path), c.expected) << c.path.toStdString();
}

TEST_F(FoldersTest, MkDirDeepCreatesMissingLevels) {
    EXPECT_TRUE(mkDirDeep(path("a/b/c")));
    EXPECT_TRUE(isDir(path("a/b/c")));

    // On Linux a backslash is an ordinary character in a name. Without the conversion this would
    // make one folder with an odd name instead of x with y inside.
    QString backslashed = path("x\\y\\");
    EXPECT_TRUE(mkDirDeep(backslashed));
    EXPECT_TRUE(isDir(path("x/y")));

    // All levels present: nothing new appears.
    const QStringList before = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(mkDirDeep(path("a/b/c/")));
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(FoldersTest, MkDirDeepFailsWhenAFileBlocksALevel) {
    file("blocker");
    EXPECT_FALSE(mkDirDeep(path("blocker/sub")));
    EXPECT_FALSE(isDir(path("blocker/sub")));
}

TEST_F(FoldersTest, MkDirDeepTakesRelativePathsFromTheCurrentFolderWithoutChangingIt) {
    const CurrentFolder current(dir_.path());
    // Read after the move, so the comparison does not depend on how the system spells the
    // temporary folder's path.
    const QString before = QDir::currentPath();
    EXPECT_TRUE(mkDirDeep(QStringLiteral("rel/deep")));
    EXPECT_TRUE(isDir(path("rel/deep")));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(FoldersTest, GetDirsListsVisibleSubfoldersInNameOrder) {
    folder("beta");
    folder("Alpha");
    folder(".hidden");
    file("file.txt");
    link(outside_.path(), QStringLiteral("linked"));
    // A link to a folder is listed like a folder; the hidden folder and the plain file are left
    // out.
    EXPECT_EQ(getDirs(root()), (QStringList{"Alpha", "beta", "linked"}));
    EXPECT_EQ(getDirs(dir_.path()), getDirs(root()));
    EXPECT_TRUE(getDirs(path("missing")).isEmpty());
}

TEST_F(FoldersTest, RmDirDeepRemovesTreeButNotWhatLinksPointTo) {
    // The outside folder gets a file and a subfolder, so following either kind of link would leave
    // visible damage.
    QFile outsideFile(outside_.path() + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.write("keep");
    outsideFile.close();
    QDir().mkpath(outside_.path() + QStringLiteral("/keepdir"));

    file("tree/a.txt");
    file("tree/NOEXT");
    file("tree/sub/deeper/b.igc");
    link(outside_.path(), QStringLiteral("tree/sub/to-outside"));
    link(outsideFile.fileName(), QStringLiteral("tree/file-link"));
    // A dangling link does not exist by QFileInfo::exists, but it still keeps its folder from
    // being removed if it is passed over.
    link(path("nowhere"), QStringLiteral("tree/dangling"));

    rmDirDeep(path("tree"));

    EXPECT_FALSE(exists(QStringLiteral("tree")));
    EXPECT_TRUE(ui_.boxes.isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(outsideFile.fileName()));
    EXPECT_TRUE(QFileInfo(outside_.path() + QStringLiteral("/keepdir")).isDir());
}

TEST_F(FoldersTest, RmDirDeepOfALinkRemovesOnlyTheLink) {
    QDir().mkpath(outside_.path() + QStringLiteral("/inner"));
    link(outside_.path(), QStringLiteral("alias"));
    // With a closing slash the system would take the path as the folder behind the link, so the
    // slash must go before the link is recognised and removed.
    rmDirDeep(path("alias/"));
    EXPECT_FALSE(exists(QStringLiteral("alias")));
    EXPECT_TRUE(QFileInfo(outside_.path() + QStringLiteral("/inner")).isDir());
}

TEST_F(FoldersTest, RmDirDeepRefusesRootsHomeAndRelativePaths) {
    file("home/me/data.txt");
    const FakeHome home(path("home/me"));
    // Empty, lone backslash and relative paths count as no folder. Drive roots, mount roots, the
    // home folder and those above it are refused. The path home/me/sub/.. leads back to home
    // although sub does not exist. The box repeats the path as it was given, closing slash
    // included.
    const struct {
        QString path;
        QString box;
    } cases[] = {
        {QString(), QStringLiteral("no folder\r\n")},
        {QStringLiteral("\\"), QStringLiteral("no folder\r\n\\")},
        {QStringLiteral("relative/folder"), QStringLiteral("no folder\r\nrelative/folder")},
        {QStringLiteral("C:"), QStringLiteral("refused folder\r\nC:")},
        {QStringLiteral("C:\\"), QStringLiteral("refused folder\r\nC:\\")},
        {QStringLiteral("/proc/"), QStringLiteral("refused folder\r\n/proc/")},  // a mount root
        {path("home/me/"), QStringLiteral("refused folder\r\n") + path("home/me/")},
        {path("home"), QStringLiteral("refused folder\r\n") + path("home")},
        {path("home/me/sub/.."), QStringLiteral("refused folder\r\n") + path("home/me/sub/..")},
    };
    for (const auto& c : cases) {
        ui_.boxes.clear();
        rmDirDeep(c.path);
        EXPECT_EQ(boxTexts(), QStringList{c.box}) << c.path.toStdString();
    }
    EXPECT_TRUE(exists(QStringLiteral("home/me/data.txt")));
}

TEST_F(FoldersTest, ProtectedFolders) {
    file("home/me/data.txt");
    folder("work");
    const FakeHome home(path("home/me"));
    EXPECT_TRUE(isProtectedFolder(QStringLiteral("/")));
    EXPECT_TRUE(isProtectedFolder(QStringLiteral("/proc")));
    EXPECT_TRUE(isProtectedFolder(QStringLiteral("data")));
    EXPECT_TRUE(isProtectedFolder(path("home/me")));
    // A folder above home is protected too, since removing it would take home along. Folders below
    // home are not.
    EXPECT_TRUE(isProtectedFolder(path("home/")));
    EXPECT_FALSE(isProtectedFolder(path("home/me/sub")));
    EXPECT_FALSE(isProtectedFolder(path("work")));
}

TEST_F(FoldersTest, RmDirDeepOfAMissingFolderDoesNothing) {
    // A well-formed path with nothing there is no error, unlike the empty path, which brings a
    // box.
    rmDirDeep(path("missing"));
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

TEST_F(FoldersTest, HiddenFileKeepsItsFolderAndThoseAbove) {
    file("top/mid/.hidden");
    file("top/mid/gone.txt");
    file("top/sibling/gone.txt");
    // Removal works from the inside out. The hidden file is not deleted, so mid stays, and with it
    // top; sibling empties and goes. That gives two boxes, the deeper folder first. Their ends
    // hold the reason and are not compared.
    rmDirDeep(path("top/"));

    EXPECT_TRUE(exists(QStringLiteral("top/mid/.hidden")));
    EXPECT_FALSE(exists(QStringLiteral("top/mid/gone.txt")));
    EXPECT_FALSE(exists(QStringLiteral("top/sibling")));
    ASSERT_EQ(ui_.boxes.size(), 2);
    EXPECT_TRUE(ui_.boxes[0].text.startsWith(QStringLiteral("cannot remove ") + path("top/mid") +
                                             QStringLiteral(": ")));
    EXPECT_TRUE(ui_.boxes[1].text.startsWith(QStringLiteral("cannot remove ") + path("top") +
                                             QStringLiteral(": ")));
}

TEST_F(FoldersTest, RmDirDeepLeavesAFileSystemMountedInsideTheTree) {
    file("tree/mounted/precious.txt");
    file("tree/other.txt");
    // Turns the folder into a mount of its own, which makes it a mount root inside the tree.
    if (!test::makeFolderReadOnly(path("tree/mounted"))) GTEST_SKIP() << "cannot mount here";
    rmDirDeep(path("tree"));
    // Undone before the checks, because a failing ASSERT leaves the test and the mount would then
    // stay behind.
    test::makeFolderWritable(path("tree/mounted"));

    EXPECT_TRUE(exists(QStringLiteral("tree/mounted/precious.txt")));
    EXPECT_FALSE(exists(QStringLiteral("tree/other.txt")));
    // The mounted folder is refused first; tree then cannot be removed because it is not empty.
    // The other file in it is gone all the same.
    ASSERT_EQ(ui_.boxes.size(), 2);
    EXPECT_EQ(ui_.boxes[0].text, QStringLiteral("refused folder\r\n") + path("tree/mounted"));
    EXPECT_TRUE(ui_.boxes[1].text.startsWith(QStringLiteral("cannot remove ") + path("tree")));
}

TEST_F(FoldersTest, MoveDirMovesFilesAndKeepsClashesInTheSource) {
    file("src/a.txt", "a");
    file("src/clash.txt", "new");
    file("src/sub/b.txt", "b");
    file("src/.hidden");
    link(outside_.path(), QStringLiteral("src/sub/to-outside"));
    file("dst/clash.txt", "old");

    moveDir(path("src"), path("dst/"));

    EXPECT_TRUE(exists(QStringLiteral("dst/a.txt")));
    EXPECT_TRUE(exists(QStringLiteral("dst/sub/b.txt")));
    EXPECT_FALSE(exists(QStringLiteral("src/a.txt")));
    EXPECT_FALSE(exists(QStringLiteral("src/sub/b.txt")));
    EXPECT_TRUE(isDir(path("src/sub")));  // emptied folders stay
    EXPECT_TRUE(exists(QStringLiteral("src/.hidden")));
    // The clash stays where it is, and the target's file is not overwritten.
    QFile kept(path("src/clash.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "new");
    QFile target(path("dst/clash.txt"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "old");
    // The link moved as a link.
    EXPECT_TRUE(QFileInfo(path("dst/sub/to-outside")).isSymbolicLink());
    // Nothing was ever put in the outside folder, so an entry here would have been moved through
    // the link.
    EXPECT_TRUE(QDir(outside_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(FoldersTest, MoveDirCreatesTheTargetEvenWithoutSourceAndRefusesHome) {
    moveDir(path("missing"), path("made/here"));
    // The target folder is made even though there is nothing to move.
    EXPECT_TRUE(isDir(path("made/here")));

    file("home/me/data.txt");
    const FakeHome home(path("home/me"));
    moveDir(path("home/me"), path("elsewhere"));
    EXPECT_TRUE(exists(QStringLiteral("home/me/data.txt")));
    moveDir(path("home/me/"), QStringLiteral("relative"));
    EXPECT_TRUE(exists(QStringLiteral("home/me/data.txt")));
}

TEST_F(FoldersTest, FEraseAllDeletesMatchingFilesAndCounts) {
    file("d/one.tmp");
    file("d/TWO.TMP");
    file("d/three.Tmp");
    file("d/keep.txt");
    folder("d/folder.tmp");
    // Starts at 5 to show that the count is added to and not reset: three matches give 8. The
    // result false means that no matching file is left.
    int count = 5;
    EXPECT_FALSE(fEraseAll(path("d/*.tmp"), count));
    EXPECT_EQ(count, 8);
    // The mask ignores case but applies to files alone, so folder.tmp stays despite its name.
    EXPECT_EQ(QDir(path("d")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"folder.tmp", "keep.txt"}));
    EXPECT_FALSE(fEraseAll(path("d/*.tmp"), count));
    EXPECT_EQ(count, 8);
}

TEST_F(FoldersTest, FEraseAllMasks) {
    // A mask ending in ".*" also takes names without a dot: "*.*" deletes noext, and "ID.*"
    // deletes ID along with ID.jpg and ID.KBK, but not ID2.jpg. In "*.?BK*" the question mark
    // stands for the K of KBK and the last star for nothing. The hidden file survives each of
    // these masks.
    const struct {
        const char* mask;
        QStringList left;
    } cases[] = {
        {"*.*", {".hidden"}},
        {"ID.*", {".hidden", "ID2.jpg", "noext"}},
        {"*.?BK*", {".hidden", "ID", "ID.jpg", "ID2.jpg", "noext"}},
        {"n?ext", {".hidden", "ID", "ID.jpg", "ID.KBK", "ID2.jpg"}},
    };
    for (const auto& c : cases) {
        for (const char* name : {"ID", "ID.jpg", "ID2.jpg", "ID.KBK", "noext", ".hidden"})
            file(QStringLiteral("m/") + QLatin1String(name));
        int count = 0;
        fEraseAll(path("m/") + QLatin1String(c.mask), count);
        QStringList left = QDir(path("m")).entryList(QDir::Files | QDir::Hidden);
        QStringList expected = c.left;
        left.sort();
        expected.sort();
        EXPECT_EQ(left, expected) << c.mask;
        // Clears the survivors, so that the next mask starts from the same six files.
        QDir(path("m")).removeRecursively();
    }
}

TEST_F(FoldersTest, FEraseAllRemovesLinksNotTheirTargets) {
    const QString outsideFile = outside_.path() + QStringLiteral("/target.txt");
    QFile f(outsideFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    folder("l");
    link(outsideFile, QStringLiteral("l/link.txt"));
    int count = 0;
    EXPECT_FALSE(fEraseAll(path("l/*.*"), count));
    // The link counts as one deleted file, while the file it points to stays.
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(exists(QStringLiteral("l/link.txt")));
    EXPECT_TRUE(QFileInfo::exists(outsideFile));
}

TEST_F(FoldersTest, FEraseAllCountsFilesThatCannotBeDeleted) {
    file("ro/d/one.log");
    file("ro/d/two.log");
    file("ro/d/three.log");
    if (!test::makeFolderReadOnly(path("ro"))) GTEST_SKIP() << "cannot make a read-only folder";
    int count = 0;
    const bool left = fEraseAll(path("ro/d/*.log"), count);
    // Made writable again before the checks, so that the temporary folder can be cleaned up
    // whatever they find.
    test::makeFolderWritable(path("ro"));
    // True means that files were left. The count is of matching files, not of deleted ones, so it
    // is 3 although none could go.
    EXPECT_TRUE(left);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(exists(QStringLiteral("ro/d/one.log")));
}

TEST_F(FoldersTest, FEraseAllRefusesRelativeMasks) {
    file("cwd/x.tmp");
    const CurrentFolder current(path("cwd"));
    int count = 0;
    // A refusal also returns true, with the count untouched, even though the mask would match
    // x.tmp in the current folder.
    EXPECT_TRUE(fEraseAll(QStringLiteral("*.tmp"), count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(exists(QStringLiteral("cwd/x.tmp")));
}

TEST_F(FoldersTest, FindFileSearchesLogbookFoldersFirst) {
    file("base/A/DATA/a.txt");
    file("base/XLOGBUCH/inner/DATA/b.txt");
    file("base/plain.txt");
    EXPECT_EQ(findFile(path("base/plain.txt")), path("base/plain.txt"));
    // There is no DATA directly in base, so the subfolders are searched. A comes first by name,
    // but the folder with LOGBUCH in its name goes ahead of it. Folders are found as well as
    // files.
    EXPECT_EQ(findFile(path("base/DATA")), path("base/XLOGBUCH/inner/DATA"));
    // This path exists as given and is returned without a search; otherwise the LOGBUCH folder
    // would win again.
    EXPECT_EQ(findFile(path("base/A/DATA")), path("base/A/DATA"));
    EXPECT_EQ(findFile(path("base/b.txt")), path("base/XLOGBUCH/inner/DATA/b.txt"));
    EXPECT_EQ(findFile(path("base/none")), QString());
    EXPECT_EQ(findFile(path("missing/none")), QString());
}

TEST_F(FoldersTest, DirRecursiveListsSubfoldersFirstInReverseOrder) {
    file("r/a1.igc", "1");
    file("r/a2.IGC", "22");
    file("r/skip.txt");
    file("r/sub/b.igc", "333");
    file("r/sub/.hidden.igc");
    link(path("r"), QStringLiteral("r/sub/loop"));  // would never end if followed

    const QVariantList rows = dirRecursive(path("r/*.igc"));
    QStringList paths;
    for (const QVariant& row : rows) paths << row.toList().value(0).toString();
    // The subfolder's files come first, then those of r from the last name to the first. The mask
    // ignores case and hidden files are skipped.
    EXPECT_EQ(paths, (QStringList{path("r/sub/b.igc"), path("r/a2.IGC"), path("r/a1.igc")}));

    const QVariantList first = rows.value(0).toList();
    // A row holds the full path, the size in bytes, the date and the time as text; "333" gives
    // size 3.
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[1].toLongLong(), 3);
    const QDateTime modified = QFileInfo(path("r/sub/b.igc")).lastModified();
    EXPECT_EQ(first[2].toDate(), modified.date());
    EXPECT_EQ(first[3].toString(), modified.toString(QStringLiteral("HH:mm:ss")));

    EXPECT_TRUE(dirRecursive(path("missing/*.igc")).isEmpty());
    EXPECT_EQ(dirRecursive(QString(path("r\\sub\\*.IGC"))).size(), 1);
}

TEST_F(FoldersTest, FindAllFilesAddsNoPathTwiceButCountsEveryVisit) {
    file("f/one.igc");
    file("f/sub/two.igc");
    file("f/sub/deep/three.IGC");
    file("f/sub/other.txt");
    link(path("f"), QStringLiteral("f/sub/loop"));
    QStringList list;
    EXPECT_EQ(findAllFiles(path("f/*.igc"), list), 3);
    // The second run finds the same three files and returns 3 again, but the list still has three
    // entries and not six. A followed loop link would raise the count.
    EXPECT_EQ(findAllFiles(path("f/*.igc"), list), 3);
    list.sort();
    EXPECT_EQ(list, (QStringList{path("f/one.igc"), path("f/sub/deep/three.IGC"),
                                 path("f/sub/two.igc")}));
}

}  // namespace
}  // namespace vs
