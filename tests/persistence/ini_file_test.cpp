#include "persistence/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "test_support.h"

namespace vs {
namespace {

const QString kDevIni = QStringLiteral(VS_TEST_DATA "/ini/dev.ini");

// The table as "SECTION|KEY=value|...;SECTION|...".
QString dump(const MaskenIni& ini) {
    QStringList sections;
    for (const IniSection& s : ini.aIni()) {
        QString line = s.name;
        for (const IniEntry& e : s.entries)
            line += QLatin1Char('|') + e.key + QLatin1Char('=') + e.value;
        sections.append(line);
    }
    return sections.join(QLatin1Char(';'));
}

class IniFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString readBack(const QByteArray& bytes, bool lineMode = false) {
        const QString path = write(QStringLiteral("read_back.ini"), bytes);
        if (lineMode) write(QStringLiteral("_SECURE_.ini"), "");
        const QString d = dump(IniFile(path));
        QFile::remove(dir_.filePath(QStringLiteral("_SECURE_.ini")));
        return d;
    }

    QTemporaryDir dir_;
    test::ScriptedUi ui_;
};

TEST_F(IniFileTest, DevIniLookUps) {
    IniFile ini(kDevIni);
    EXPECT_EQ(ini.alleSektionsNamen(), (QStringList{"DEBUG", "FLAGS"}));
    for (const char* key : {"log", "LOG", "FastMode", "tablet", "mem", "SuppressGEODLL"})
        EXPECT_TRUE(ini.getLogic(QStringLiteral("Debug"), QString::fromLatin1(key))) << key;
    for (const char* key : {"cfg", "prt", "missing", "profilerindent"})
        EXPECT_FALSE(ini.getLogic(QStringLiteral("Debug"), QString::fromLatin1(key))) << key;
    EXPECT_FALSE(ini.getLogic(QStringLiteral("Nosuch"), QStringLiteral("log")));
    // the same key in two letter cases
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("ProfilerTrigger")), "250");
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("profilerTrigger")), "250");
    EXPECT_EQ(ini.getInt(QStringLiteral("Debug"), QStringLiteral("ProfilerTrigger")), 250);
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("profilerindent")), "  1");
    EXPECT_EQ(ini.getInt(QStringLiteral("Debug"), QStringLiteral("profilerindent")), 1);
    EXPECT_EQ(ini.getInt(QStringLiteral("Debug"), QStringLiteral("Height")), -12);
    EXPECT_EQ(ini.getInt(QStringLiteral("Debug"), QStringLiteral("xcplannerurl")), 0);
    // a blank before "=" belongs to the key
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("version")), "");
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("xcplannerurl")),
              "http://example.org/p?a=b;c \"q\"");
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("last")), "end of file");
    EXPECT_EQ(ini.getString(QStringLiteral("debug "), QStringLiteral("StartWidth")), "1024");
    EXPECT_EQ(ini.getString(QStringLiteral("FLAGS"), QStringLiteral("demo")), "1");
    EXPECT_EQ(ini.getString(QStringLiteral("Debug"), QStringLiteral("profiler")), "");
    EXPECT_EQ(ini.fileName(), "dev");
    EXPECT_EQ(ini.fullPath(), QFileInfo(kDevIni).absoluteFilePath());
    EXPECT_EQ(ini.path(), QFileInfo(kDevIni).absolutePath());
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

TEST_F(IniFileTest, BlockModeStateTable) {
    const struct {
        const char* bytes;
        const char* table;
    } cases[] = {
        {"[Debug]\r\nlog=1\r\n", "DEBUG|LOG=1"},
        {"[A]\nk=v", "A|K=v"},  // the last line needs no line break
        {"", ""},
        {"k=v\nx=y\n", ""},  // no section
        {"junk ; [x]\n/ [y]\nabc[S] rest k=1\nk=v\n", "S|K=v"},
        {"[A] ; k=1\nk2=v2\n", "A|K2=v2"},
        {"[A]\n  \tkey =v\n", "A|KEY =v"},
        {"[A]\n  ;x=1\n\t/y=2\nz=3\n", "A|Z=3"},
        {"[A]\nk= a=b ;c \"q\" \n", "A|K= a=b ;c \"q\" "},
        {"[A]\n=v\nk=\n", "A|=v|K="},
        {"[A]\r\nk=v\r\r\n", "A|K=v"},
        {"[A]\nk=v\x1Ak2=v2\n", "A|K=v"},
        {"[A]\n;c\x1A\nk=v\n", "A"},
        {"[A]\n\x1Ak=v\n", "A|\x1AK=v"},
        {"[A]\nk=v\nkey", "A|K=v"},
        {"[A]\nk=v\n[B", "A|K=v"},
        {"[A]\nk=1\nK=2\n", "A|K=1|K=2"},
        {"[b]\nx=1\n[A]\ny=2\n[B]\nz=3\n", "A|Y=2;B|X=1;B|Z=3"},
        {"[ Debug ]\nk=v\n", " DEBUG |K=v"},
        // syntax errors stop the reading for good; what came before stays
        {"[A]\nk=v\nnoequals\nk2=v2\n[B]\nx=1\n", "A|K=v"},
        {"[A]\nk=v\n[B\n]\nx=1\n", "A|K=v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBack(QByteArray(c.bytes)), QString::fromLatin1(c.table)) << c.bytes;
}

TEST_F(IniFileTest, LineModeWithSecureMarker) {
    const struct {
        const char* bytes;
        const char* table;
    } cases[] = {
        {"[Debug]\r\nlog=1\r\n", "DEBUG|LOG=1"},
        {"[A]\nk=v\nnoequals\nk2=v2\n", "A|K=v|K2=v2"},
        {"[A]\n  ;x=1\n;y=2\n/z=3\n", "A|  ;X=1|/Z=3"},
        {"[A]\n  key = v \n", "A|  KEY = v "},
        {"k=v\n[A]\nx=1\n=y\n\n   \n", "A|X=1"},
        {"[A] tail\nk=v\n[b]x\n", "A|K=v;B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readBack(QByteArray(c.bytes), true), QString::fromLatin1(c.table)) << c.bytes;
}

TEST_F(IniFileTest, SecureMarkerReplacesEveryOccurrence) {
    const QByteArray text = "[A]\nk=v\nnoequals\nk2=v2\n";
    const QString path = write(QStringLiteral("my_dev/My_Dev.ini"), text);
    EXPECT_EQ(dump(IniFile(path)), "A|K=v");  // block mode stops at the bad line
    write(QStringLiteral("my_dev/_SECURE_.ini"), "");
    EXPECT_EQ(dump(IniFile(path)), "A|K=v");  // the folder name is replaced too
    write(QStringLiteral("_SECURE_/_SECURE_.ini"), "");
    EXPECT_EQ(dump(IniFile(path)), "A|K=v|K2=v2");
}

TEST_F(IniFileTest, TokenLimit) {
    const QByteArray ok(1023, 'x');
    const QByteArray full(1024, 'x');
    IniFile whole(write(QStringLiteral("a.ini"), "[A]\nk=" + ok + "\nz=1\n"));
    EXPECT_EQ(whole.getString(QStringLiteral("A"), QStringLiteral("k")).size(), 1023);
    EXPECT_EQ(whole.getString(QStringLiteral("A"), QStringLiteral("z")), "1");

    const struct {
        QByteArray bytes;
        const char* reason;
        const char* table;
    } cases[] = {
        {"[A]\nj=1\nk=" + full + "\nz=1\n", "Wert: Puffer voll", "A|J=1"},
        {"[A]\nj=1\n" + full + "=1\n", "Key: Puffer voll", "A|J=1"},
        {"[A]\nj=1\n[" + full + "]\n", "Sektion: Puffer voll", "A|J=1"},
        {"[A]\nj=1\nnoequals\n", "", "A|J=1"},
    };
    for (const auto& c : cases) {
        const QString path = write(QStringLiteral("b.ini"), c.bytes);
        testing::internal::CaptureStderr();
        const QString table = dump(IniFile(path));
        const QString console = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_EQ(table, QString::fromLatin1(c.table)) << c.reason;
        EXPECT_EQ(console, QStringLiteral("Fehler in ") + path + QLatin1Char('\n') +
                               QString::fromLatin1(c.reason) + QLatin1Char('\n'));
    }
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

TEST_F(IniFileTest, ReadsWindows1252) {
    IniFile ini(write(QStringLiteral("w.ini"),
                      "[Gr\xF6\xDF"
                      "e]\nOrt=M\xFC"
                      "nchen \x80\n"));
    EXPECT_EQ(ini.alleSektionsNamen(), QStringList{QString::fromUtf8("GRÖSSE")});
    EXPECT_EQ(ini.getString(QString::fromUtf8("Größe"), QStringLiteral("ort")),
              QString::fromUtf8("München €"));
}

TEST_F(IniFileTest, FileNamesAndMissingFiles) {
    write(QStringLiteral("noext.ini"), "[A]\nk=v\n");
    IniFile noExt(dir_.filePath(QStringLiteral("noext")));
    EXPECT_EQ(noExt.getString(QStringLiteral("A"), QStringLiteral("k")), "v");
    EXPECT_TRUE(noExt.fullPath().endsWith(QStringLiteral("/noext.ini")));

    write(QStringLiteral("DUMMY.ini"), "[A]\nk=v\n");
    EXPECT_TRUE(IniFile(dir_.filePath(QStringLiteral("DUMMY.ini"))).empty());
    EXPECT_TRUE(IniFile(dir_.filePath(QStringLiteral("dummy"))).empty());  // missing, no box
    EXPECT_TRUE(ui_.boxes.isEmpty());

    EXPECT_TRUE(IniFile(dir_.filePath(QStringLiteral("gone.ini")), true).empty());
    EXPECT_TRUE(ui_.boxes.isEmpty());

    const QString gone = dir_.filePath(QStringLiteral("gone.ini"));
    const TextTable saved = currentTexts();
    const QString savedLanguage = currentLanguage();
    ASSERT_TRUE(loadLanguage(QStringLiteral("FRA")));
    IniFile missing(gone);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.getString(QStringLiteral("A"), QStringLiteral("k")), "");
    EXPECT_EQ(missing.getInt(QStringLiteral("A"), QStringLiteral("k")), 0);
    EXPECT_TRUE(missing.alleSektionsNamen().isEmpty());
    setCurrentTexts(saved, savedLanguage);
    ASSERT_EQ(ui_.boxes.size(), 1);
    // In the pilot's language.
    EXPECT_EQ(ui_.boxes[0].text,
              QStringLiteral("Le fichier ") + gone + QStringLiteral(" ne peut pas être ouvert (No such file or directory)."));

    // a folder in place of the file cannot be read either
    QDir().mkpath(dir_.filePath(QStringLiteral("folder.ini")));
    EXPECT_TRUE(IniFile(dir_.filePath(QStringLiteral("folder.ini"))).empty());
    EXPECT_EQ(ui_.boxes.size(), 2);
}

TEST_F(IniFileTest, FurtherLookUps) {
    IniFile ini(write(QStringLiteral("f.ini"),
                      "[Paths]\nroot=/srv/data\ndone=/srv/data/\nwin=C:\\Flights\\\n"
                      "empty=\nblank=   \n[Instr]\nname=Flytec 6030\nport=COM1\n"
                      "[Other]\nname=FLYTEC 6030\n"));
    EXPECT_EQ(ini.getPfad(QStringLiteral("paths"), QStringLiteral("root")), "/srv/data/");
    EXPECT_EQ(ini.getPfad(QStringLiteral("paths"), QStringLiteral("done")), "/srv/data/");
    EXPECT_EQ(ini.getPfad(QStringLiteral("paths"), QStringLiteral("win")), "C:\\Flights\\");
    EXPECT_EQ(ini.getPfad(QStringLiteral("paths"), QStringLiteral("empty")), "");
    EXPECT_EQ(ini.getStringDefault(QStringLiteral("paths"), QStringLiteral("blank"), "d"), "d");
    EXPECT_EQ(ini.getStringDefault(QStringLiteral("paths"), QStringLiteral("missing"), "d"), "d");
    EXPECT_EQ(ini.getStringDefault(QStringLiteral("paths"), QStringLiteral("root"), "d"),
              "/srv/data");
    EXPECT_EQ(ini.getStringUpper(QStringLiteral("instr"), QStringLiteral("name")), "FLYTEC 6030");
    // sections are sorted, so INSTR comes before OTHER
    EXPECT_EQ(ini.getFirstSection(QStringLiteral("flytec 6030")), "INSTR");
    EXPECT_EQ(ini.getFirstSection(QStringLiteral("nothing")), "");
    EXPECT_TRUE(ini.hasString(QStringLiteral("com1")));
    EXPECT_FALSE(ini.hasString(QStringLiteral("COM2")));
    EXPECT_EQ(ini.alleKeysNamen(QStringLiteral("paths")),
              (QStringList{"ROOT", "DONE", "WIN", "EMPTY", "BLANK"}));
    EXPECT_TRUE(ini.alleKeysNamen(QStringLiteral("paths ")).isEmpty());
    EXPECT_TRUE(ini.alleKeysNamen(QStringLiteral("nosuch")).isEmpty());
}

TEST_F(IniFileTest, SharedObjectsReadOnce) {
    const QString path = write(QStringLiteral("cached.ini"), "[A]\nk=1\n");
    auto first = iniFileInit(path);
    write(QStringLiteral("cached.ini"), "[A]\nk=2\n");
    auto second = iniFileInit(path);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->getString(QStringLiteral("A"), QStringLiteral("k")), "1");

    // an optional ".OPT" file: no message when it is missing
    auto opt = iniFileInit(dir_.filePath(QStringLiteral("missing.opt.ini")));
    EXPECT_TRUE(opt->empty());
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

}  // namespace
}  // namespace vs
