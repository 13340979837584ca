/*
 * Checks the choice of a language, the loading of its text table and what happens when that fails.
 * Tables are small LB files in a temporary program folder, found through a lookup the fixture
 * installs. setLanguage() tries the language asked for, then English, then whatever else is
 * installed, and ends the program if none can be read. Success changes the current texts, Qt's
 * translations and the default QLocale for the whole process, so the fixture saves texts and
 * locale and puts them back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDate>
#include <QFile>
#include <QLocale>

#include "app/language.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "test_support.h"

namespace vs {
namespace {

// Languages whose tables lie in the temporary program folder; nothing built in counts.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Texts and locale are process-wide, and tests elsewhere read texts by number too, so both
        // are saved before anything changes them.
        saved_ = currentTexts();
        savedLocale_ = QLocale();
        resetLanguages();
        setLanguageFileLookup([](const QString& code) {
            const QString path = programFolder() + "LB." + code;
            // exists() is also true for a directory, which lets a test offer a table that is
            // listed but cannot be opened.
            return QFile::exists(path) ? path : QString();
        });
        // Counts instead of ending the process, so setLanguage() returns and its result can be
        // checked.
        setProcessEnd([this](int) { ++ends; });
    }
    void TearDown() override {
        resetLanguages();
        // The handler captures this and must go before the fixture does.
        setProcessEnd(nullptr);
        setCurrentTexts(saved_);
        QLocale::setDefault(savedLocale_);
    }
    // Writes one table; a line is the text number, a tab and the text. A failed ASSERT leaves only
    // this helper.
    void table(const char* code, const QByteArray& content) {
        QFile f(program.file(QStringLiteral("LB.") + code));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The text of the last box shown, or empty if there was none, so a missing message fails a
    // comparison instead of reading past an empty list.
    QString fatalText() const { return ui.boxes.isEmpty() ? QString() : ui.boxes.last().text; }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    int ends = 0;

private:
    TextTable saved_;
    QLocale savedLocale_;
};

TEST_F(LanguageTest, GermanFirstThenByClassName) {
    table("FRA", "10001\tjanvier\n");
    table("GER", "10001\tJanuar\n");
    table("ENG", "10001\tJanuary\n");
    // The files were created in another order, so the result comes from the sorting and not from
    // the folder.
    EXPECT_EQ(availableLanguages(), (QStringList{"GERMAN", "ENGLISH", "FRENCH"}));
    EXPECT_EQ(languageFile({"MENUDEFINITIONSGER", "GERMAN"}), program.file("LB.GER"));
}

TEST_F(LanguageTest, SwitchingMakesTheTextsCurrent) {
    table("GER", "10001\tJanuar\n");
    table("ENG", "10001\tJanuary\n");
    EXPECT_TRUE(setLanguage("GERMAN"));
    EXPECT_EQ(pdbTxt(10001), "Januar");
    EXPECT_EQ(currentLanguage(), "GER");
    // The name is accepted in lower case but reported in upper case. currentLanguageSymbol() gives
    // this name, currentLanguage() the three-letter code.
    EXPECT_TRUE(setLanguage("english"));
    EXPECT_EQ(currentLanguageSymbol(), "ENGLISH");
    EXPECT_EQ(currentLanguage(), "ENG");
    EXPECT_EQ(pdbTxt(10001), "January");
    EXPECT_TRUE(setLanguage("GERMAN"));
    EXPECT_EQ(pdbTxt(10001), "Januar");
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// A file dialog's dates ("13 Dec"), its buttons and every date or number Qt writes follow it.
TEST_F(LanguageTest, QtsOwnButtonsAndFileDialogsFollowTheLanguage) {
    table("GER", "10001\tJanuar\n");
    table("ENG", "10001\tJanuary\n");
    table("FRA", "10001\tjanvier\n");
    // English comes last on purpose of the check: its texts equal the source strings, so they
    // appear only if the French translation no longer answers.
    const struct {
        const char* language;
        const char* cancel;
        const char* lookIn;
        QLocale::Language locale;
        const char* date;
    } cases[] = {
        {"GERMAN", "Abbrechen", "Suchen in:", QLocale::German, "13 Dez. 2023"},
        {"FRENCH", "Annuler", "Voir dans :", QLocale::French, "13 déc. 2023"},
        {"ENGLISH", "Cancel", "Look in:", QLocale::English, "13 Dec 2023"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(setLanguage(c.language));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel);
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), c.lookIn);
        EXPECT_EQ(QLocale().language(), c.locale);
        // A default-constructed QLocale takes the default locale, so this shows that setLanguage()
        // has set it. MMM is the short month name, "Dez." in German and "déc." in French.
        EXPECT_EQ(QLocale().toString(QDate(2023, 12, 13), QStringLiteral("d MMM yyyy")), QString::fromUtf8(c.date));
    }
}

TEST_F(LanguageTest, AMissingLanguageFallsBackToEnglishSilently) {
    table("ENG", "10001\tJanuary\n");
    EXPECT_TRUE(setLanguage("FRENCH"));
    EXPECT_EQ(currentLanguageSymbol(), "ENGLISH");
    EXPECT_EQ(pdbTxt(10001), "January");
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(LanguageTest, WithoutTheLanguageAndEnglishAnyInstalledLanguageServes) {
    table("GER", "10001\tJanuar\n");
    // English is both the language asked for and the first fallback; with neither to be had,
    // German is taken without a message.
    EXPECT_TRUE(setLanguage("ENGLISH"));
    EXPECT_EQ(currentLanguageSymbol(), "GERMAN");
    EXPECT_EQ(pdbTxt(10001), "Januar");
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(LanguageTest, NoUsableLanguageEndsTheProgram) {
    EXPECT_FALSE(setLanguage("ENGLISH"));
    EXPECT_EQ(ends, 1);
    // The first name is the language asked for, the one in brackets the last one tried. With no
    // table at all, both are English.
    EXPECT_EQ(fatalText(),
              "Language ENGLISH(ENGLISH) could not be loaded, programm will be terminated.");
    EXPECT_EQ(ui.boxes.last().caption, "VSR system");
    EXPECT_TRUE(currentLanguageSymbol().isEmpty());
}

TEST_F(LanguageTest, ATableThatCannotBeReadFallsBackToAReadableOne) {
    table("GER", "10001\tJanuar\n");
    table("ENG", "10001\tJanuary\n");
    ASSERT_TRUE(QDir().mkpath(program.file("LB.FRA")));  // there, but no table to read
    // Being listed needs just a path from the lookup; whether the table can be read shows when it
    // is loaded.
    EXPECT_EQ(availableLanguages(), (QStringList{"GERMAN", "ENGLISH", "FRENCH"}));
    EXPECT_TRUE(setLanguage("FRENCH"));
    EXPECT_EQ(currentLanguageSymbol(), "ENGLISH");
    EXPECT_EQ(ends, 0);
}

TEST_F(LanguageTest, NoTableCanBeReadEndsTheProgramNamingTheLastTried) {
    ASSERT_TRUE(QDir().mkpath(program.file("LB.GER")));
    ASSERT_TRUE(QDir().mkpath(program.file("LB.FRA")));
    // French fails to load, English is not installed and German fails too, hence FRENCH(GERMAN) in
    // the message.
    EXPECT_FALSE(setLanguage("FRENCH"));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(fatalText(),
              "Language FRENCH(GERMAN) could not be loaded, programm will be terminated.");
}

TEST_F(LanguageTest, ATableIsReadOnceAndKeptForTheRun) {
    table("GER", "10001\tJanuar\n");
    table("ENG", "10001\tJanuary\n");
    EXPECT_TRUE(setLanguage("GERMAN"));
    // Switching away first makes the later return to German a real change, which must then be
    // served from memory because the file is gone.
    EXPECT_TRUE(setLanguage("ENGLISH"));
    ASSERT_TRUE(QFile::remove(program.file("LB.GER")));
    EXPECT_TRUE(setLanguage("GERMAN"));
    EXPECT_EQ(pdbTxt(10001), "Januar");
}

}  // namespace
}  // namespace vs
