/*
 * Tests for how Config is created, stored, loaded and put in force. Config::create() gives
 * defaults, writeToFile() stores the object under dataDir(), and processConfig() loads that file,
 * makes the result the current object and returns the logbook path. Other tests skip the file and
 * pass an object through its serialized text to watch the repair of loaded values. The current
 * config, the secrets store, the texts and the libraries' settings are global, so the fixture
 * installs a fake store before each test and clears store and config after it. Passwords are
 * followed into a map that stands for the keychain.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>

#include "app/secrets_store.h"
#include "foundation/core_settings.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "instruments/drivers/driver_settings.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "tracks/barogram.h"
#include "tracks/xc_settings.h"
#include "xml_check.h"

namespace vs {
namespace {

// Keeps the secrets in a map owned by the fixture and holds only a pointer to it, so tests can
// inspect the entries directly. The map has to outlive this object.
class FakeSecretsStore : public SecretsStore {
public:
    explicit FakeSecretsStore(QHash<QString, QString>* entries) : entries_(entries) {}
    // An absent key gives nullopt rather than an empty string. Since write() removes a key when
    // the secret is empty, an empty string is not stored through this class.
    std::optional<QString> read(const QString& key) override {
        const auto it = entries_->constFind(key);
        if (it == entries_->constEnd()) return std::nullopt;
        return *it;
    }
    // An empty secret means removal, which is how clearing a password ends up deleting its entry.
    // Each call counts in writes, removals included, so a test can tell that an unchanged password
    // caused no call at all.
    bool write(const QString& key, const QString& secret) override {
        if (secret.isEmpty())
            entries_->remove(key);
        else
            entries_->insert(key, secret);
        ++writes;
        return true;
    }
    int writes = 0;

private:
    QHash<QString, QString>* entries_;
};

class ConfigTest : public ::testing::Test {
protected:
    // The raw pointer has to be taken before the move: afterwards the unique_ptr is empty and the
    // fixture could no longer reach the counter.
    void SetUp() override {
        registerAppClasses();
        auto store = std::make_unique<FakeSecretsStore>(&keychain);
        fake = store.get();
        setSecretsStore(std::move(store));
    }
    // Both globals are cleared while the fixture's members still exist. The installed store points
    // at keychain, so leaving it in place would give the next test a store with a dangling map
    // pointer.
    void TearDown() override {
        setSecretsStore(nullptr);
        setCurrentConfig(nullptr);
    }

    // Appending the bare file name relies on dataDir() ending with a separator.
    QString settingsPath() const { return dataDir() + QStringLiteral("Logbuch.CFG"); }

    // Writes an object as the settings file, as an older or another program would have.
    void writeSettingsFile(const std::shared_ptr<Config>& config) {
        // The data folder doesn't exist at the start of a test, so it is made before writing. The
        // ASSERT below ends only this helper when it fails; the calling test carries on.
        QDir().mkpath(dataDir());
        ASSERT_TRUE(
            objectToXmlSerializedFile(config, settingsPath(), true, false, false, 1, false, true));
    }

    // A settings file read back as the program reads it (deserialize runs).
    static std::shared_ptr<Config> readBack(const std::shared_ptr<Config>& stored) {
        // Goes through text only, with no file and no change to the current config. The result is
        // null if the text can't be read or holds another class, so callers check it first.
        const QString text =
            objectToXmlSerializedString(stored, true, false, 1, false, false, true);
        return std::dynamic_pointer_cast<Config>(objectFromXmlSerializedString(text, false));
    }

    test::TempProgramFolder folder;
    // Collects the message boxes the program shows. Tests count them in ui.boxes to tell a silent
    // load from a reported one.
    test::ScriptedUi ui;
    QHash<QString, QString> keychain;
    // Not owned: setSecretsStore() received the store itself. Usable from SetUp until TearDown
    // replaces the store.
    FakeSecretsStore* fake = nullptr;
};

TEST_F(ConfigTest, NewObjectHasConstructionAndRepairDefaults) {
    const auto c = Config::create();
    EXPECT_EQ(c->comPort, "Com1");
    EXPECT_EQ(c->baudRate, 9600);
    EXPECT_EQ(c->statMode, 1);
    EXPECT_EQ(c->glaettung, 4u);
    EXPECT_EQ(c->igcCode, "XXXX");
    EXPECT_EQ(c->size, (QVariantList{1010, 700}));
    EXPECT_EQ(c->baroCalcInterval, 2);
    EXPECT_TRUE(c->googleMapsUrl.endsWith("/maps?q="));
    // No server address is built in.
    EXPECT_TRUE(c->igcUploadUrl.isEmpty());
    EXPECT_TRUE(c->igcUploadUrlXContest.isEmpty());
    EXPECT_FLOAT_EQ(c->xcFaktorNormal, 1.5f);
    EXPECT_FLOAT_EQ(c->xcFaktorDreieck, 1.75f);
    EXPECT_FLOAT_EQ(c->xcFaktorFai, 2.0f);
    EXPECT_EQ(c->baroVarioLimit, 25);
    EXPECT_EQ(c->baroLevelDiffStart, 9);
    EXPECT_EQ(c->baroLevelDiffLand, 9);
    EXPECT_EQ(c->baroDistanceDiffStart, 15);
    EXPECT_EQ(c->baroDistanceDiffLand, 30);
    EXPECT_EQ(c->baroSecondsDiffStart, 30);
    EXPECT_EQ(c->baroSecondsDiffLand, 30);
    EXPECT_EQ(c->locationListWidth, 200u);
    EXPECT_EQ(c->directInputDelay, 2500u);
    EXPECT_EQ(c->maxElements, 500u);
    EXPECT_EQ(c->magneticRange, 90u);
    EXPECT_EQ(c->airspaceFilter, "CTR,R,P,Q,A,B,C,D");
    EXPECT_TRUE(c->language.name.isEmpty());
    EXPECT_EQ(*c->asString(), "CONFIG");
}

TEST_F(ConfigTest, WritesFileWithRepairedDefaultsAndReadsItBackEqual) {
    auto c = Config::create();
    c->logbuchPath = QStringLiteral("/home/pilot/Flüge.xml");
    // The values sit where a conversion could go wrong: a negative number, 65535 as the top of 16
    // bits, and below it 4000000000, which is beyond a signed 32-bit integer (2147483647) but fits
    // an unsigned one. 1.6f has no exact binary form, so the text must carry enough digits to give
    // the same float back.
    c->utcOffsetMode = -1;
    c->igcUploadBrandId = 65535;
    c->igcUploadGebDat = QDate(1970, 5, 17);
    c->countStart = 4000000000u;
    c->xcFaktorFai = 1.6f;
    c->homeBreite = 47.12345;  // a home position keeps five decimals
    c->homeLaenge = -11.5;
    c->language = Symbol(QStringLiteral("english"));
    c->farben = {QVariantList{makeSymbol("COLORMAPTRACK"), 255, 0, 16}};
    // Without this check the later test for the file would not prove that writeToFile() makes the
    // folder itself.
    ASSERT_FALSE(QFileInfo::exists(dataDir()));

    ASSERT_TRUE(c->writeToFile(QStringLiteral("/ignored/path"), true));

    ASSERT_TRUE(QFileInfo(settingsPath()).isFile());  // the data folder was created
    EXPECT_FALSE(QFileInfo::exists("/ignored/path"));
    EXPECT_EQ(c->version, QStringLiteral(VS_VERSION_TEXT));
    const QString text = file2String(settingsPath());
    EXPECT_TRUE(text.contains("BAROVARIOLIMIT"));
    EXPECT_TRUE(text.contains("MAGNETICRANGE"));
    EXPECT_TRUE(text.contains('\n'));  // readable layout

    const auto back =
        std::dynamic_pointer_cast<Config>(objectFromXmlSerializedFile(settingsPath()));
    ASSERT_TRUE(back);
    // Walks the class's own field list, so a field added to Config is compared without a change
    // here. Held objects are compared by their text, because the copy read back is a different
    // object from the one written.
    for (const FieldInfo* f : Config::staticClassInfo().allFields()) {
        const QVariant read = f->get(*back), was = f->get(*c);
        if (kindOf(was) == Kind::Object)  // a held object comes back as an equal copy
            EXPECT_EQ(toObject(read)->asString(), toObject(was)->asString()) << f->name.toStdString();
        else
            EXPECT_EQ(read, was) << f->name.toStdString();
    }
}

TEST_F(ConfigTest, LoadRepairsEmptySettingsAndKeepsOthers) {
    auto stored = std::make_shared<Config>();  // as read: no construction defaults
    // A baroVarioLimit of 0 marks the whole barogram group as unset. The 12 here is therefore
    // replaced by 9 on loading, although it is a usable value by itself.
    stored->baroLevelDiffStart = 12;           // BAROVARIOLIMIT stays 0
    stored->airspaceFilter = QStringLiteral("CTR");
    // This address and the filter above are not empty, yet both come back as the defaults, while
    // magneticRange 30, the labels and the flags survive.
    stored->googleMapsUrl = QStringLiteral("http://example.org/?q=");
    stored->magneticRange = 30;
    stored->labelAcroFlug = QStringLiteral("Acro");
    stored->labelDynamikFlug = QStringLiteral("Dyn");
    stored->browseLayout = {1, 2};
    stored->igcMitBaro = true;
    stored->varioCountryCode = QStringLiteral("GER");
    stored->fastComPortCheck = true;

    const auto c = readBack(stored);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->baroLevelDiffStart, 9);  // the group is reset together
    EXPECT_EQ(c->baroVarioLimit, 25);
    EXPECT_EQ(c->airspaceFilter, "CTR,R,P,Q,A,B,C,D");
    EXPECT_TRUE(c->googleMapsUrl.endsWith("/maps?q="));
    EXPECT_EQ(c->magneticRange, 30u);
    EXPECT_TRUE(c->comPort.isEmpty());  // "Com1" is for new objects only
    EXPECT_EQ(c->baudRate, 0);
    EXPECT_TRUE(c->language.name.isEmpty());
    EXPECT_EQ(c->labelAcroFlug, "Acro");
    EXPECT_EQ(c->labelDynamikFlug, "Dyn");
    EXPECT_EQ(c->browseLayout, (QVariantList{1, 2}));
    EXPECT_TRUE(c->igcMitBaro);
    EXPECT_EQ(c->varioCountryCode, "GER");
    EXPECT_TRUE(c->fastComPortCheck);

    stored->baroVarioLimit = 20;  // set: none of the group is touched
    stored->baroLevelDiffStart = 0;
    // magneticRange is repaired on its own: 0 becomes 90 even though the barogram group, with its
    // limit of 20, keeps its zeros.
    stored->magneticRange = 0;
    const auto d = readBack(stored);
    EXPECT_EQ(d->baroVarioLimit, 20);
    EXPECT_EQ(d->baroLevelDiffStart, 0);
    EXPECT_EQ(d->baroSecondsDiffLand, 0);
    EXPECT_EQ(d->magneticRange, 90u);
}

// The home is kept in degrees. A home that the place views stored in their own unit
// (1/100000 degree) lies outside the degree range and is read as degrees; one in degrees,
// in the south-west too, stays.
TEST_F(ConfigTest, AHomeStoredInThePlaceUnitIsReadInDegrees) {
    // Each row holds the stored pair and then the expected pair. 4877000 / 100000 gives 48.77 and
    // -7061000 / 100000 gives -70.61, so the sign has to survive. 0 lies within the degree range
    // and stays 0.
    const struct {
        double breite, laenge, wantBreite, wantLaenge;
    } cases[] = {{4877000, 1138000, 48.77, 11.38},
                 {-3393000, -7061000, -33.93, -70.61},
                 {48.77, 11.38, 48.77, 11.38},
                 {-33.93, -70.61, -33.93, -70.61},
                 {0, 0, 0, 0}};
    for (const auto& c : cases) {
        auto stored = std::make_shared<Config>();
        stored->homeBreite = c.breite;
        stored->homeLaenge = c.laenge;
        const auto back = readBack(stored);
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(back->homeBreite, c.wantBreite) << c.breite;
        EXPECT_DOUBLE_EQ(back->homeLaenge, c.wantLaenge) << c.laenge;
    }
}

// The text is edited because the unsigned field itself can't hold -5. If -5 were accepted it would
// wrap to a huge number, which is not 0 and so would escape the repair.
TEST_F(ConfigTest, NumberOutOfRangeOfItsTypeIsRefused) {
    const QString text =
        objectToXmlSerializedString(Config::create(), true, false, 1, false, false, true);
    QString bad = text;
    bad.replace(QStringLiteral("\"MAGNETICRANGE\" TYPE=\"DW\">90<"),
                QStringLiteral("\"MAGNETICRANGE\" TYPE=\"DW\">-5<"));
    // The search text contains the default 90 and the exact spelling of the attributes. Should
    // either change, the replacement would find nothing and the test would pass without testing;
    // this stops it.
    ASSERT_NE(bad, text) << text.toStdString();
    const auto c = std::dynamic_pointer_cast<Config>(objectFromXmlSerializedString(bad, false));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->magneticRange, 90u);  // refused, then repaired
}

TEST_F(ConfigTest, PasswordsGoToTheKeychainAndNeverIntoTheFile) {
    auto c = Config::create();
    // All three values contain the word Secret, so one search further down covers them together.
    c->igcUploadPassword = QStringLiteral("Xc-Secret-1");
    c->igcUploadPasswordXContest = QStringLiteral("Xc-Secret-2");
    c->proxyUserPassword = QStringLiteral("Proxy-Secret-3");
    c->igcUploadUser = QStringLiteral("pilot");
    ASSERT_TRUE(c->writeToFile());

    EXPECT_EQ(keychain.value("IGCUPLOADPASSWORD"), "Xc-Secret-1");
    EXPECT_EQ(keychain.value("IGCUPLOADPASSWORDXCONTEST"), "Xc-Secret-2");
    EXPECT_EQ(keychain.value("PROXYUSERPASSWORD"), "Proxy-Secret-3");
    // EXPECT is used inside this lambda because an ASSERT macro returns without a value and would
    // not compile in a function that returns a QByteArray.
    const QByteArray bytes = [&] {
        QFile f(settingsPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    // Finding the user name proves that the file has real content; otherwise an empty file would
    // satisfy the two checks below. The second of them shows that not even the names of the
    // password fields are written.
    EXPECT_TRUE(bytes.contains("pilot"));
    EXPECT_FALSE(bytes.contains("Secret"));
    EXPECT_FALSE(bytes.contains("PASSWORD"));
    // Nor in a dump for the trace.
    EXPECT_FALSE(c->toStringDump(false)->contains("Secret"));
    for (const auto& [name, value] : c->readableFields())
        EXPECT_FALSE(value.toString().contains("Secret")) << name.toStdString();

    // Unchanged passwords are not written again.
    const int writes = fake->writes;
    // The count is compared with the one taken just before, so it doesn't matter how many calls
    // the first write needed.
    ASSERT_TRUE(c->writeToFile());
    EXPECT_EQ(fake->writes, writes);

    // A new run reads them back from the keychain.
    EXPECT_TRUE(processConfig(QString()).isEmpty());
    // Loading makes a new current object. The passwords found in it can't be left over from c,
    // which the next check confirms.
    const auto loaded = currentConfig();
    EXPECT_NE(loaded, c);
    EXPECT_EQ(loaded->igcUploadPassword, "Xc-Secret-1");
    EXPECT_EQ(loaded->proxyUserPassword, "Proxy-Secret-3");
    EXPECT_EQ(loaded->igcUploadUser, "pilot");

    // Clearing a password removes it from the keychain.
    loaded->proxyUserPassword.clear();
    // The emptied field reaches the store as a write of an empty secret, and that removes the
    // entry.
    ASSERT_TRUE(loaded->writeToFile());
    EXPECT_FALSE(keychain.contains("PROXYUSERPASSWORD"));
}

TEST_F(ConfigTest, PasswordOfAnOlderFileMovesToTheKeychain) {
    // A file of an older version holding the password in clear.
    const QString clear =
        objectToXmlSerializedString(Config::create(), true, false, 1, false, false, true)
            .replace(QStringLiteral("</OBJECT>"),
                     QStringLiteral("<IVAR NAME=\"IGCUPLOADPASSWORD\" TYPE=\"ST\">Old-Secret</IVAR>"
                                    "</OBJECT>"));
    // Guards the replacement above: if the closing tag were spelled differently, no password would
    // have been inserted and the rest would test nothing.
    ASSERT_TRUE(clear.contains("Old-Secret")) << clear.toStdString();
    QDir().mkpath(dataDir());
    ASSERT_TRUE(string2File(clear, settingsPath()));

    processConfig(QString());
    EXPECT_EQ(currentConfig()->igcUploadPassword, "Old-Secret");
    // After loading, the password is in the object. It is this write that must have put it into
    // the keychain and dropped it from the file, which the two checks after it confirm.
    ASSERT_TRUE(currentConfig()->writeToFile());
    EXPECT_EQ(keychain.value("IGCUPLOADPASSWORD"), "Old-Secret");
    EXPECT_FALSE(file2String(settingsPath()).contains("Old-Secret"));
}

TEST_F(ConfigTest, CopyForTheDialogKeepsPasswordsAndSharesNothing) {
    auto c = Config::create();
    c->igcUploadPasswordXContest = QStringLiteral("pw");
    c->layouts = {QVariantList{"a", 1}};
    // The settings text leaves passwords out, so a copy made from that text alone would lose this
    // one.
    const auto copy = c->copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, c);
    EXPECT_EQ(copy->igcUploadPasswordXContest, "pw");
    EXPECT_EQ(copy->layouts, c->layouts);
    EXPECT_EQ(copy->size, c->size);
}

TEST_F(ConfigTest, UnreadableFileIsKeptAsideAndDefaultsApply) {
    QDir().mkpath(dataDir());
    // Cut off in the middle of a closing tag, so no reader can take it as complete XML.
    const QByteArray damaged = "<?xml version=\"1.0\"?><CONFIG><COMPORT>Com3</COMP";
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    // The text table is global and has to be put back for later tests.
    const TextTable before = currentTexts();
    // A table with this one entry makes the message predictable: %1 takes the name of the kept
    // file, which is looked for in the box further down.
    TextTable texts;
    texts.loadFromText(QStringLiteral("90011\tkept as %1\n"));
    setCurrentTexts(texts);
    EXPECT_TRUE(processConfig(QString()).isEmpty());
    // Restored before the first ASSERT below, which could leave the test early and let the small
    // table leak into other tests.
    setCurrentTexts(before);

    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, "Start");
    const auto c = currentConfig();
    EXPECT_EQ(c->comPort, "Com1");  // the defaults of a new object
    // The end of the name varies, hence the pattern. entryList() returns bare names, so the folder
    // is put in front again before the copy is opened.
    const QStringList kept = QDir(dataDir()).entryList({"Logbuch.CFG.unreadable-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(kept[0]));

    // Writing the settings leaves the kept copy as it was.
    ASSERT_TRUE(c->writeToFile());
    QFile copy(dataDir() + kept[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
}

TEST_F(ConfigTest, TextsOfAnyAlphabetRoundTripAndTheFileIsWellFormed) {
    auto c = Config::create();
    // Mixes Latin, Cyrillic and a character above U+FFFF. QString holds the last one as two code
    // units, which must be written as one character.
    c->logbuchPath = QStringLiteral("/home/\u0141ukasz/\u0413\u043E\u0440\u0430 \U0001FA82.xml");
    c->igcPilot = QString::fromUtf16(u"\u015Aliwa\u0000\u0001\u20AC\u0085");
    // A tab at the very end would be lost if the reader trimmed the text.
    c->igcPilot.append(QChar(0x0009));
    ASSERT_TRUE(c->writeToFile());
    test::expectWellFormedFile(settingsPath());

    processConfig(QString());
    const auto back = currentConfig();
    EXPECT_EQ(back->logbuchPath, c->logbuchPath);
    EXPECT_EQ(back->igcPilot, c->igcPilot);
    EXPECT_TRUE(ui.boxes.isEmpty());  // a whole file is read without a word
    EXPECT_TRUE(QDir(dataDir()).entryList({"Logbuch.CFG.damaged-*"}).isEmpty());
}

TEST_F(ConfigTest, PartlyUnreadableFileIsReportedAndKeptAside) {
    auto c = Config::create();
    c->comPort = QStringLiteral("/dev/ttyUSB3");
    ASSERT_TRUE(c->writeToFile());
    QByteArray bytes = file2String(settingsPath());
    ASSERT_TRUE(bytes.contains("NAME=\"COMPORT\""));
    // The file stays well-formed, but the renamed field is unknown to the class, so the stored
    // port finds no place. The load reports this and keeps a copy named damaged, not unreadable.
    bytes.replace("NAME=\"COMPORT\"", "NAME=\"COMPORTX\"");
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    processConfig(QString());
    EXPECT_NE(currentConfig()->comPort, "/dev/ttyUSB3");
    ASSERT_EQ(ui.boxes.size(), 1);
    const QStringList kept = QDir(dataDir()).entryList({"Logbuch.CFG.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(file2String(dataDir() + kept[0]), bytes);
}

// The file is readable in itself but holds an array instead of a Config. It is treated like broken
// XML: one message and a copy named unreadable.
TEST_F(ConfigTest, FileOfAnotherClassCountsAsUnreadable) {
    QDir().mkpath(dataDir());
    ASSERT_TRUE(
        arrayToXmlSerializedFile({1, 2}, settingsPath(), true, false, false, 1, false, true));
    EXPECT_TRUE(processConfig(QString()).isEmpty());
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(QDir(dataDir()).entryList({"Logbuch.CFG.unreadable-*"}).size(), 1);
}

TEST_F(ConfigTest, LogbookPathFromSettingOrCommandLine) {
    QDir().mkpath(dataDir());
    const QString elsewhere = folder.file("other/Main.xml");
    QDir().mkpath(folder.file("other"));
    // The content is a mere placeholder, since only the existence of these files decides which
    // path processConfig() returns.
    ASSERT_TRUE(string2File(QStringLiteral("x"), elsewhere));
    ASSERT_TRUE(string2File(QStringLiteral("x"), dataDir() + "Tours.xml"));
    ASSERT_TRUE(string2File(QStringLiteral("x"), dataDir() + "Moved.xml"));

    struct Case {
        QString setting;
        QString commandLine;
        QString expected;
    };
    // A name from the command line wins if the data folder has a logbook of that name: folder and
    // ending are dropped, with backslashes counting as separators too, so C:\x\Tours.dat leads to
    // Tours.xml there. Otherwise the setting's path is taken if its file exists, then a file of
    // the same name in the data folder, and at last the setting unchanged, as with Lost.xml.
    const QList<Case> cases = {
        {elsewhere, "", elsewhere},
        {elsewhere, "Tours", dataDir() + "Tours.xml"},
        {elsewhere, "C:\\x\\Tours.dat", dataDir() + "Tours.xml"},
        {elsewhere, "/somewhere/Tours.dat", dataDir() + "Tours.xml"},
        {elsewhere, "Missing", elsewhere},  // no such file: the setting's logbook
        // The setting's file moved into the data folder.
        {folder.file("gone/Moved.xml"), "", dataDir() + "Moved.xml"},
        {folder.file("gone/Lost.xml"), "", folder.file("gone/Lost.xml")},
        {"", "", ""},  // first start: no logbook, and not the data folder either
    };
    for (const Case& k : cases) {
        // Each case gets a freshly written file, because processConfig() takes the setting from
        // disk and not from this object.
        auto c = Config::create();
        c->logbuchPath = k.setting;
        writeSettingsFile(c);
        EXPECT_EQ(processConfig(k.commandLine), k.expected)
            << k.setting.toStdString() << " / " << k.commandLine.toStdString();
    }
    // Even the missing logbooks in the cases above are passed over without a message.
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ConfigTest, CurrentSettingsFeedTheCoreSettings) {
    auto c = Config::create();
    c->noPing = true;
    c->additionalDrivesToTest = QStringLiteral("/mnt/card");
    setCurrentConfig(c);
    EXPECT_EQ(currentConfig(), c);
    EXPECT_TRUE(coreSettings().noPing);
    EXPECT_EQ(coreSettings().additionalDrivesToTest, "/mnt/card");
    EXPECT_EQ(coreSettings().googleMapsUrl, c->googleMapsUrl);

    // The place lists' settings; the web account has no default.
    EXPECT_TRUE(c->geoNamesUser.isEmpty());
    c->geoNamesUser = QStringLiteral("pilot");
    c->locationsAsKml = true;
    // Setting the same object a second time passes its changed fields on again; the libraries hold
    // copies and would not see the edits by themselves.
    setCurrentConfig(c);
    EXPECT_EQ(placesSettings().geoNamesUser, "pilot");
    EXPECT_TRUE(placesSettings().locationsAsKml);
    EXPECT_FALSE(placesSettings().webLookupsOnImport);
    setCurrentConfig(Config::create());
    EXPECT_TRUE(placesSettings().geoNamesUser.isEmpty());
}

// A change of the current object is in force once settingsChanged() ran: every library's copy
// has it (the barogram analysis, the contest points, the logbook's numbering and photo column,
// the drivers, the text forms, the proxy of the web engine), and the open windows are told.
TEST_F(ConfigTest, SettingsChangedPutsAChangeInForceEverywhere) {
    setCurrentConfig(Config::create());
    int told = 0;
    // The context object of the connection. It is declared after told and so destroyed first,
    // which ends the connection before the counter goes away and before TearDown sets the config
    // once more.
    QObject window;
    QObject::connect(&settingsNotifier(), &SettingsNotifier::changed, &window, [&told] { ++told; });
    // Refers to the object held as current. It must not be used after the setCurrentConfig() call
    // near the end, which replaces that object.
    Config& c = *currentConfig();
    c.glaettung = 2;
    c.baroCalcInterval = 5;
    c.baroVarioLimit = 40;
    c.baroSecondsDiffStart = 60;
    c.xcFaktorDreieck = 1.9f;
    c.countStart = 120;
    c.noCheckImageSizes = true;
    c.igcCode = QStringLiteral("ANNA");
    c.syncImages = true;
    c.proxyUrl = QStringLiteral("10.1.2.3");
    c.proxyPort = 3128;
    // Editing a field leaves the library's copy at the default of 4 until settingsChanged() runs.
    EXPECT_EQ(barogramSettings().glaettung, 4u);  // not yet
    settingsChanged();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(barogramSettings().glaettung, 2u);
    EXPECT_EQ(analysisSmoothing(), 2);
    EXPECT_EQ(barogramSettings().baroCalcInterval, 5);
    EXPECT_EQ(barogramSettings().baroVarioLimit, 40);
    EXPECT_EQ(barogramSettings().baroSecondsDiffStart, 60);
    EXPECT_FLOAT_EQ(xcSettings().xcFaktorDreieck, 1.9f);
    EXPECT_EQ(logbuchSettings().countStart, 120);
    EXPECT_TRUE(logbuchSettings().noCheckImageSizes);
    EXPECT_EQ(driverSettings().igcCode, "ANNA");
    EXPECT_TRUE(flightTextSettings().syncImages);
    EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), "10.1.2.3");
    EXPECT_EQ(QNetworkProxy::applicationProxy().port(), 3128);
    // A new object (the settings dialog's OK) is in force at once too.
    setCurrentConfig(Config::create());
    // setCurrentConfig() notifies by itself, exactly once, so no settingsChanged() call is needed
    // after it.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(barogramSettings().glaettung, 4u);
    EXPECT_FLOAT_EQ(xcSettings().xcFaktorDreieck, 1.75f);
    // The application proxy belongs to the whole process. A config without a proxy address has to
    // reset it, or the earlier host would stay in use.
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

TEST_F(ConfigTest, ResetPersistentBoxesForgetsAnswersAndWrites) {
    auto c = Config::create();
    c->messageBoxes = {QVariantList{"KEY", true}};
    // Stores the settings itself: the test makes no writeToFile() call, yet the file is there to
    // be read below.
    c->resetPersistentBoxes();
    EXPECT_TRUE(c->messageBoxes.isEmpty());
    const auto back =
        std::dynamic_pointer_cast<Config>(objectFromXmlSerializedFile(settingsPath()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->messageBoxes.isEmpty());
}

}  // namespace
}  // namespace vs
