#include <gtest/gtest.h>

#include "foundation/message_boxes.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "test_support.h"

namespace vs {
namespace {

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable t;
        t.loadFromText(QStringLiteral("1\tzwei\\nZeilen   \n2\tschon\r\\nda\n3\t%1 und %2 und %3\n"
                                      "4\t\n5\tklein geschrieben\n"));
        saved = currentTexts();
        setCurrentTexts(t);
    }
    void TearDown() override { setCurrentTexts(saved); }
    TextTable saved;
};

TEST_F(TextsTest, NumberedTexts) {
    EXPECT_EQ(pdbTxt(30006999), QStringLiteral("T30006999$"));
    EXPECT_EQ(pdbTxt1(30006999, QStringLiteral("x")), QStringLiteral("T30006999$"));
    EXPECT_EQ(pdbTxt(1), QStringLiteral("zwei\r\nZeilen"));
    EXPECT_EQ(pdbTxt(2), QStringLiteral("schon\r\r\nda"));
    EXPECT_EQ(pdbTxt2(3, QStringLiteral("a%2"), QStringLiteral("b")), QStringLiteral("ab und b und %3"));
    EXPECT_EQ(pdbTxt3(3, "1", "2", "3"), QStringLiteral("1 und 2 und 3"));
    EXPECT_EQ(properPdbTxt(4), QString());
    EXPECT_EQ(properPdbTxt(5), QStringLiteral("Klein geschrieben"));
}

TEST(LanguageTablesTest, EveryLanguageHasTheSameNumbers) {
    TextTable ger, eng, fra;
    ASSERT_TRUE(ger.load(textTablePath(QStringLiteral("GER"))));
    ASSERT_TRUE(eng.load(textTablePath(QStringLiteral("ENG"))));
    ASSERT_TRUE(fra.load(textTablePath(QStringLiteral("FRA"))));
    EXPECT_GT(ger.size(), 0);
    EXPECT_EQ(ger.size(), eng.size());
    EXPECT_EQ(ger.size(), fra.size());
    for (int n : {10042, 10045, 10064, 30006, 30007, 30008})
        EXPECT_TRUE(ger.contains(n) && eng.contains(n) && fra.contains(n)) << n;
}

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override { setRegistryFile(program.file(QStringLiteral("registry.ini"))); }
    void TearDown() override { setRegistryFile(QString()); }
    test::TempProgramFolder program;
    test::ScriptedUi ui;
};

TEST_F(BoxTest, BoxOpenFlagNestsAndInputIsCleared) {
    bool seenInside = false, seenInNested = false;
    ui.whileShowing = [&] {
        seenInside = boxOpen();
        ui.whileShowing = [&] { seenInNested = boxOpen(); };
        zulMessageBox(QStringLiteral("inner"), QStringLiteral("c"));
        seenInside = seenInside && boxOpen();  // still set after the inner box closed
    };
    zulErrorBox(QStringLiteral("outer"), QStringLiteral("c"));
    EXPECT_TRUE(seenInside);
    EXPECT_TRUE(seenInNested);
    EXPECT_FALSE(boxOpen());
    EXPECT_EQ(ui.clearInputCalls, 2);
    EXPECT_EQ(ui.boxes[0].style & 0xFF, mb::kIconHand);
}

TEST_F(BoxTest, YesNoRemembersAnswerAndStopsAskingWhenTicked) {
    const QString id = QStringLiteral("Software\\Volatiscriptor\\Questions\\DeleteFlight");
    ui.answers = {mb::kIdNo};
    ui.ticks = {true};
    EXPECT_FALSE(zulJaNeinBox(QStringLiteral("Delete?"), QStringLiteral("c"), id));
    EXPECT_EQ(getRegistryValue(HKEY_CURRENT_USER, id), QStringLiteral("7"));

    // Ticked: the last answer comes back without a box, also after a restart.
    reloadRegistry();
    EXPECT_FALSE(zulJaNeinBox(QStringLiteral("Delete?"), QStringLiteral("c"), id));
    EXPECT_EQ(ui.boxes.size(), 1);

    // The reset flag asks again.
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(zulJaNeinBox(QStringLiteral("Delete?"), QStringLiteral("c"), id, true));
    EXPECT_EQ(ui.boxes.size(), 2);
}

TEST_F(BoxTest, WarningBoxPrefixesText) {
    zulWarningJaNeinBox(QStringLiteral("sure?"), QStringLiteral("c"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(10064) + QStringLiteral(":\r\nsure?"));
}

TEST_F(BoxTest, PersistentBoxResetRemovesOnlyOurMarks) {
    const QString key = kDontShowAgainKey + QLatin1Char('\\');
    ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, key + "vsr__overwrite", "NO", true));
    ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, key + "vsr_x", "NO", true));
    ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, key + "OtherProgram", "NO", true));
    persistentBoxReset();
    reloadRegistry();
    EXPECT_EQ(getRegistryValue(HKEY_CURRENT_USER, key + "vsr__overwrite"), QString());
    EXPECT_EQ(getRegistryValue(HKEY_CURRENT_USER, key + "vsr_x"), QStringLiteral("NO"));
    EXPECT_EQ(getRegistryValue(HKEY_CURRENT_USER, key + "OtherProgram"), QStringLiteral("NO"));
}

TEST_F(BoxTest, RegistryPathsAndSentinels) {
    const QString path = QStringLiteral("Software\\VS\\Sub\\Name");
    EXPECT_FALSE(setRegistryString(HKEY_CURRENT_USER, path, "v", false));  // keys missing
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, path), QStringLiteral("NIL"));
    EXPECT_TRUE(setRegistryString(HKEY_CURRENT_USER, path, "v", true));
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\vs\\SUB\\name")), "v");
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, QStringLiteral("Software\\VS\\Sub\\Nmae")), QString());
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, QStringLiteral("Software\\VX\\Sub\\Name")), "NIL");
    EXPECT_EQ(getRegistryValue(HKEY_CURRENT_USER, QStringLiteral("Software\\VX\\Sub\\Name")), QString());
    EXPECT_EQ(getRegistryString(HKEY_LOCAL_MACHINE, path), QStringLiteral("NIL"));

    const QString tenParts = QStringLiteral("a\\b\\c\\d\\e\\f\\g\\h\\i\\j");
    EXPECT_FALSE(setRegistryString(HKEY_CURRENT_USER, tenParts, "v", true));
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, tenParts), QString());

    EXPECT_TRUE(setRegistryString(HKEY_CURRENT_USER, path, QString(), false));   // deletes
    EXPECT_FALSE(setRegistryString(HKEY_CURRENT_USER, path, QString(), false));  // already gone
    EXPECT_TRUE(setRegistryString(HKEY_CURRENT_USER, path, QString(255, 'x'), false));
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, path), QString());
    EXPECT_TRUE(setRegistryDword(HKEY_CURRENT_USER, QStringLiteral("Software\\VS\\Emu"), 11000, false));
    EXPECT_TRUE(setRegistryDword(HKEY_CURRENT_USER, QStringLiteral("Software\\VS\\Emu"), 0, false));
}

TEST_F(BoxTest, RegistryValuesRoundTripByteForByte) {
    const QString values[] = {QStringLiteral("  padded  "), QStringLiteral(" "),
                              QStringLiteral("tab\tend\t"), QStringLiteral("sz:x = y; [z]"),
                              QStringLiteral("100% \u0141\u00FC\u20AC\r\nline")};
    int n = 0;
    for (const QString& v : values) {
        const QString path = QStringLiteral("Software\\VS\\Values\\v%1").arg(++n);
        ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, path, v, true));
        reloadRegistry();
        EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, path), v);
    }
    const QString named = QStringLiteral("Software\\VS\\ lead name ");
    ASSERT_TRUE(setRegistryString(HKEY_CURRENT_USER, named, QStringLiteral("x"), true));
    reloadRegistry();
    EXPECT_EQ(getRegistryString(HKEY_CURRENT_USER, named), QStringLiteral("x"));
}

}  // namespace
}  // namespace vs
