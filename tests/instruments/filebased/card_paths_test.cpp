// Names on instrument cards: found without regard to case, created in the asked spelling,
// and names from outside reduced to one file name.

#include <gtest/gtest.h>

#include "card_kit.h"
#include "instruments/filebased/card_paths.h"

namespace vs::card {
namespace {

TEST(CardPaths, ExistingNamesInTheirOwnSpellingMissingOnesAsAsked) {
    CardTree card;
    card.mkdir("WAYPOINTS");
    card.mkdir("_Logger/2023");
    card.write("XCTrack/XCTrack.log", "x");
    EXPECT_EQ(cardPath(card.root(), "waypoints/Alps.WPT"), card.root() + "WAYPOINTS/Alps.WPT");
    EXPECT_EQ(cardPath(card.root(), "_LOGGER\\2023"), card.root() + "_Logger/2023");
    EXPECT_EQ(cardPath(card.root(), "xctrack/xctrack.LOG"), card.root() + "XCTrack/XCTrack.log");
    EXPECT_EQ(cardPath(card.root(), "TASKS/route.TSK"), card.root() + "TASKS/route.TSK");
    EXPECT_EQ(cardPath(card.root(), "WaYpOiNtS/"), card.root() + "WAYPOINTS/");
    EXPECT_EQ(cardPath(card.root().chopped(1), ""), card.root());
    EXPECT_TRUE(cardDirExists(card.root(), "_logger"));
    EXPECT_FALSE(cardDirExists(card.root(), "_logger/2024"));
    EXPECT_FALSE(cardDirExists(card.root(), "xctrack/XCTRACK.LOG"));  // a file, no folder
    EXPECT_TRUE(cardFileExists(card.root(), "XCTRACK/xctrack.log"));
    EXPECT_FALSE(cardFileExists(card.root(), "waypoints"));
}

TEST(CardPaths, AnExactMatchWinsOverAnotherSpelling) {
    CardTree card;
    card.mkdir("Flights");
    card.mkdir("FLIGHTS");
    EXPECT_EQ(cardPath(card.root(), "FLIGHTS"), card.root() + "FLIGHTS");
    EXPECT_EQ(cardPath(card.root(), "Flights"), card.root() + "Flights");
    EXPECT_EQ(cardPath(card.root(), "flights"), card.root() + "FLIGHTS");  // name order
}

TEST(CardPaths, FilesOfAFolderByMaskIgnoringCase) {
    CardTree card;
    for (const char* f : {"HGT/N46E011.HGT", "HGT/n47e011.hgt", "HGT/readme.txt", "HGT/sub/N48E011.HGT"}) card.write(f, "x");
    EXPECT_EQ(cardFiles(card.path("HGT"), "*.HGT"),
              (QStringList{card.path("HGT/N46E011.HGT"), card.path("HGT/n47e011.hgt")}));
    EXPECT_TRUE(cardFiles(card.path("missing"), "*.HGT").isEmpty());
}

TEST(CardPaths, NamesFromOutsideBecomeOneFileName) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"Alps", "Alps"},
                 {"../../etc/passwd", "_.._etc_passwd"},
                 {"..", ""},
                 {" . ", ""},
                 {"C:\\Windows\\x", "C__Windows_x"},
                 {"a/b", "a_b"},
                 {"Route: <1>|\"2\"?*", "Route_ _1___2___"},
                 {"tab\there\nnext", "tab_here_next"},
                 {"Kössen Nord.", "Kössen Nord"},
                 {"  .hidden", "hidden"}};
    for (const auto& c : cases) EXPECT_EQ(fileNameComponent(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
}  // namespace vs::card
