/*
 * Checks a list of file references that is addressed by position from 1 or by path, with paths
 * compared regardless of case. One test adds, finds and removes entries in memory. The other gives
 * the list a path of its own, flushes it to XML, reads it back through the object reader and
 * compares the entries. It ends by emptying the loaded list, whose next flush deletes the file.
 */
#include "persistence/file_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "persistence/object_reader.h"

namespace vs {
namespace {

TEST(FileListTest, SameFileIgnoresCase) {
    FileList list;
    list.init();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(*list.asString(), "Files:0");
    const auto first = list.addFile(QStringLiteral("d:/img/a.jpg"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fullPath(), "d:/img/a.jpg");
    // A path already in the list, even in other case, gives a null pointer and leaves the count
    // alone.
    EXPECT_EQ(list.addFile(QStringLiteral("D:/IMG/A.JPG")), nullptr);
    EXPECT_EQ(list.count(), 1);

    ASSERT_TRUE(list.addFile(QStringLiteral("/home/p/b.png")));
    EXPECT_EQ(list.getFileSpec(2)->fileName(), "b");
    EXPECT_EQ(list.getFileSpec(0), nullptr);
    EXPECT_EQ(list.getFileSpec(3), nullptr);
    EXPECT_EQ(list.getFileSpecByName(QStringLiteral("/HOME/P/B.PNG")), list.getFileSpec(2));
    // An unknown path still yields a usable entry, but one that is not added: the count stays at
    // 2.
    const auto loose = list.getFileSpecByName(QStringLiteral("/x/c.gif"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->extension(), ".gif");
    EXPECT_EQ(list.count(), 2);

    EXPECT_TRUE(list.removeFile(QStringLiteral("D:/Img/A.jpg")));
    EXPECT_FALSE(list.removeFile(QStringLiteral("D:/Img/A.jpg")));
    EXPECT_EQ(list.count(), 1);
    // Removal closes the gap, so the entry that was at position 2 is now at 1. Positions must not
    // be kept across a removal.
    EXPECT_EQ(list.getFileSpec(1)->fullPath(), "/home/p/b.png");
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(FileListTest, FlushAndLoadKeepTheReferences) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pictures.xml"));
    auto list = std::make_shared<FileList>();
    list->init();
    list->addFile(QStringLiteral("/data/flights/2024/Start.JPG"));
    list->addFile(QStringLiteral("/data/flights/2024/landing.png"));
    EXPECT_FALSE(list->flush());  // no file of its own: nothing written
    list->setFullPath(path);
    ASSERT_TRUE(list->flush());

    // The persistence library's classes need no registration call of the caller's.
    auto back = std::dynamic_pointer_cast<FileList>(objectFromXmlSerializedFile(path));
    ASSERT_TRUE(back);
    // The loaded list must know its own file, because the flush at the end relies on it to find
    // what to delete.
    EXPECT_EQ(back->fullPath(), path);
    ASSERT_EQ(back->count(), 2);
    for (int i = 1; i <= 2; ++i) {
        const auto before = list->getFileSpec(i);
        const auto after = back->getFileSpec(i);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->fullPath(), before->fullPath());
        EXPECT_EQ(after->path(), before->path());
        EXPECT_EQ(after->fileName(), before->fileName());
        EXPECT_EQ(after->extension(), before->extension());
    }
    EXPECT_EQ(*back->asString(), "Files:2");

    // Emptied and flushed: the file goes.
    back->removeFile(QStringLiteral("/data/flights/2024/start.jpg"));
    back->removeFile(QStringLiteral("/data/flights/2024/landing.png"));
    EXPECT_TRUE(back->flush());
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace vs
