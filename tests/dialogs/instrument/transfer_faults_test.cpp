// The instrument dialog when the line goes wrong in the middle of a transfer, over a
// pseudo-terminal with a scripted instrument that misbehaves on purpose: garbage among a
// flight's IGC lines, an instrument that falls silent, the pilot stopping the transfer, a
// dialog opened while the instrument still sends an earlier transfer, a lost connection
// told in the pilot's language, damaged lines of the flights a Competino and an IQ Basic send
// and the names and G lines that are no damage.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStringList>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "../../instruments/drivers/mlr_dump_source.h"
#include "app/config.h"
#include "app/language.h"
#include "competino_script.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "foundation/codec.h"
#include "foundation/texts.h"
#include "instrument_kit.h"
#include "iq_basic_script.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/transport/line_settings.h"
#include "test_support.h"

namespace vs {
namespace {

using kit::competinoTrackRequest;
using kit::igcFile;

QByteArray sentenceWithSum(const QByteArray& body) {
    quint8 x = 0;
    for (qsizetype i = 1; i < body.size(); ++i) x ^= static_cast<quint8>(body[i]);
    return body + "*" + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a text with their line ends.
QList<QByteArray> crlfLines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype end = text.indexOf("\r\n", at);
        const qsizetype next = end < 0 ? text.size() : end + 2;
        lines << text.mid(at, next - at);
        at = next;
    }
    return lines;
}

// An instrument that sends lines one after the other at its own pace, as a slow line or a
// transfer the host no longer waits for does.
class Trickle : public QObject {
public:
    explicit Trickle(kit::PtyInstrument& pty) : pty_(pty) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (lines_.isEmpty()) {
                timer_.stop();
                return;
            }
            pty_.sendNow(lines_.takeFirst());
            ++sent_;
        });
    }
    void start(const QByteArray& text, int everyMs) {
        lines_ = crlfLines(text);
        sent_ = 0;
        timer_.start(everyMs);
    }
    bool running() const { return timer_.isActive(); }
    int sent() const { return sent_; }

private:
    kit::PtyInstrument& pty_;
    QTimer timer_;
    QList<QByteArray> lines_;
    int sent_ = 0;
};

// A Competino that answers one request after the other and, while it still sends a track
// (trickle), hears no request at all. An answer may also start a trickle of its own.
class BusyCompetino {
public:
    explicit BusyCompetino(kit::PtyInstrument& pty) : trickle(pty) {
        pty.instrument().respond = [this](const QByteArray& bytes) {
            if (trickle.running()) return QByteArray();  // busy sending: the request is lost
            heard_ += bytes;
            for (const auto& [request, answer] : answers)
                if (heard_.contains(request)) {
                    heard_.clear();
                    return answer();
                }
            return QByteArray();
        };
    }
    void on(const QByteArray& request, const QByteArray& answer) {
        answers.append({request, [answer] { return answer; }});
    }
    void greeting(const QByteArray& trackList) {
        on("$PBRSNP,*21\r\n", kit::framed("$PBRSNP,Competino,Hans Muster,6125,3.20"));
        on("$PBRCTRI,*60\r\n", kit::framed("$PBRCTRI,2,100,40"));
        on("$PBRTL,*74\r\n", trackList);
    }

    Trickle trickle;
    QList<std::pair<QByteArray, std::function<QByteArray()>>> answers;

private:
    QByteArray heard_;
};

// The window's picture when VS_SHOTS names a folder.
void shot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("VS_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.grab().toImage().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class TransferFaults : public ::testing::Test {
protected:
    void SetUp() override {
        setLanguage("ENGLISH");
        config = Config::create();
        config->igcCode = QStringLiteral("ANXX");
        setCurrentConfig(config);
        registerCompetinoDrivers();
        registerIqBasicDrivers();
        registerMlrDrivers();
        driverSettings().igcCode = QStringLiteral("ANXX");
    }
    void TearDown() override {
        dialog.reset();
        setCurrentConfig(nullptr);
        driverSettings().igcCode.clear();
        setLanguage("ENGLISH");
    }
    void openDialog(const VarioPtr& driver, const QString& port) {
        driver->setPort(port);
        config->vario = driver->className();
        CommDialogHooks h;
        h.instruments = [driver] { return QList<VarioListEntry>{{driver->modelCaption(), driver->className(), driver}}; };
        h.importIgcs = [this](const QList<RawFlightPtr>& flights, bool) { imported = flights; return true; };
        h.places = [] { return QList<UploadPlacePtr>{}; };
        h.shiftPressed = [] { return false; };
        dialog = std::make_unique<CommDialogWindow>(nullptr, h);
        dialog->setAutoConnect(false);
        dialog->setDateRange(QDate(2000, 1, 1), QDate(2030, 12, 31));
        dialog->show();
    }
    // Connect, then "Flüge".
    ::testing::AssertionResult connectAndRead(const VarioPtr& driver, kit::PtyInstrument& pty) {
        if (!pty.isOpen()) return ::testing::AssertionFailure() << "no pseudo-terminal";
        openDialog(driver, pty.slaveName());
        dialog->begin();
        if (!pty.waitFor([&] { return dialog->connectedState(); }, 8000))
            return ::testing::AssertionFailure() << "not connected: " << dialog->logText().toStdString();
        dialog->beginIgcButton();
        return ::testing::AssertionSuccess();
    }
    RawFlightPtr flightOf(const QDate& date) const {
        for (const RawFlightPtr& f : dialog->flights())
            if (f->flightDate() == date) return f;
        return nullptr;
    }
    QTimer* silenceTimer() const { return dialog->findChild<QTimer*>(QStringLiteral("silenceTimer")); }
    QPushButton* stopButton() const { return dialog->findChild<QPushButton*>(QStringLiteral("ODCSTOPREADING")); }

    kit::TestClock clock;
    std::shared_ptr<Config> config;
    std::unique_ptr<CommDialogWindow> dialog;
    QList<RawFlightPtr> imported;
};

// Two flights listed; the one of 14 June comes whole, the one of 15 June as given.
void twoFlights(kit::InstrumentScript& script, const QByteArray& fifteenth) {
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    script.on(competinoTrackRequest(1), igcFile("140612", 9, 4));
    script.on(competinoTrackRequest(0), fifteenth, 0, 1);
}

// The text with the junk after its ninth B record: line 14 of the file (four header lines
// before the fixes).
QByteArray withJunkAtLine14(const QByteArray& whole, const QByteArray& junk) {
    QList<QByteArray> lines = crlfLines(whole);
    lines.insert(13, junk);
    return lines.join();
}

// Junk among a flight's IGC lines: the pilot is told at once which flight arrived damaged
// and why, the flight keeps no track (so nothing of it reaches the flight folder), the other
// flight is taken, and reading again fetches the flight whole, byte for byte as sent.
TEST_F(TransferFaults, GarbageInAFlightsTransferIsToldAndReadingAgainFetchesItWhole) {
    const QByteArray whole = igcFile("150612", 10, 30);
    const struct {
        const char* what;
        QByteArray junk;
        QString record;  // the line as the log shows it
    } cases[] = {
        {"a 200-character line", QByteArray(198, 'Q') + "\r\n", QString(80, QLatin1Char('Q'))},
        {"an unknown sentence", kit::framed("$PBRXYZ,1,2,3"),
         QString::fromLatin1(kit::framed("$PBRXYZ,1,2,3").mid(4).chopped(2))},
        {"bytes of erased memory", QByteArray("\x00\xFF\xFE\r\n", 5), QStringLiteral("<00><FF>") + QChar(0xFE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::InstrumentScript script;
        twoFlights(script, withJunkAtLine14(whole, c.junk));
        script.on(competinoTrackRequest(0), whole);
        kit::PtyInstrument pty(script, &clock);
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
        const QString damaged = pdbTxt3(99654, "1", "15.06.2012", "@").section(QLatin1Char('@'), 0, 0);
        EXPECT_TRUE(dialog->logText().contains(damaged)) << dialog->logText().toStdString();
        EXPECT_TRUE(dialog->logText().contains(pdbTxt2(99900, "14", c.record))) << dialog->logText().toStdString();
        ASSERT_TRUE(flightOf(QDate(2012, 6, 15)));
        EXPECT_TRUE(flightOf(QDate(2012, 6, 15))->displayRed());
        if (c.junk.startsWith('Q')) shot(*dialog, QStringLiteral("damaged_flight_eng"));
        dialog->exitButton();
        ASSERT_EQ(imported.size(), 1);
        EXPECT_EQ(imported[0]->flightDate(), QDate(2012, 6, 14));

        // Read again: the flight comes whole this time and is taken as sent.
        imported.clear();
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
        EXPECT_FALSE(dialog->logText().contains(damaged)) << dialog->logText().toStdString();
        dialog->exitButton();
        ASSERT_EQ(imported.size(), 2);
        const auto fifteenth = std::find_if(imported.begin(), imported.end(),
                                            [](const RawFlightPtr& f) { return f->flightDate() == QDate(2012, 6, 15); });
        ASSERT_NE(fifteenth, imported.end());
        EXPECT_EQ((*fifteenth)->igcBuffer(), QString::fromLatin1(whole));
    }
}

// The silence time-out of every serial family whose flights are read one transfer after the
// other: a track that stops halfway is given up once the instrument sent nothing for ten
// seconds; the pilot is told, can take the flights read before, and the half flight keeps
// nothing.
TEST_F(TransferFaults, AnInstrumentFallingSilentInTheMiddleOfAFlightIsToldAfterTenSeconds) {
    QList<mlrtest::Fix> skyFirst, skySecond;
    for (int i = 0; i < 25; ++i) {
        mlrtest::Fix f;
        f.utc = QDateTime(QDate(2012, 6, 15), QTime(10, 15, 30).addSecs(i), QTimeZone::utc());
        f.lat = 47.1 + i * 0.001;
        f.lon = 11.2 - i * 0.001;
        f.gpsAlt = 1500;
        skyFirst << f;
        if (i < 7) {
            f.utc = QDateTime(QDate(2012, 6, 16), QTime(9, 0).addSecs(i), QTimeZone::utc());
            skySecond << f;
        }
    }
    const QByteArray skyDump = mlrtest::dump(skyFirst, 10, 3);
    const QByteArray iqTrack = fileBytes(QStringLiteral(VS_TEST_DATA "/instruments/iq_basic_track.igc"));
    ASSERT_FALSE(iqTrack.isEmpty());
    const QByteArray half = crlfLines(igcFile("150612", 10, 30)).mid(0, 13).join();

    const struct Family {
        const char* name;
        std::function<VarioPtr()> driver;
        std::function<void(kit::InstrumentScript&)> script;
        QDate keeps;   // the flight read whole before, none when the list has one flight
        QDate silent;  // the flight whose transfer stops
        int number;
    } families[] = {
        {"Competino", [] { return std::make_shared<CompetinoBraeuniger>(true); },
         [&](kit::InstrumentScript& s) { twoFlights(s, half); }, QDate(2012, 6, 14), QDate(2012, 6, 15), 1},
        {"IQ Basic", [] { return std::make_shared<IqBasic6015>(true); },
         [&](kit::InstrumentScript& s) {
             s.on("ACT_BD_00\r\n", "IQ-BASIC GPS\r\n");
             s.on("RPA_02\r\n", "RPA_02_5304\r\n");
             s.on("RPA_00\r\n", "RPA_00_3930\r\n");
             s.on("RFA_00\r\n", "RFA_00 50494C4F54\r\n");
             s.on("ACT_31_00\r\n", " Done\r\n");
             s.on("ACT_20_00\r\n", "0;13.07.24;10:30:00;x;00:01:00;x;1500;x;1;-1;40\r\n Done\r\n");
             s.on("ACT_21_00\r\n", iqTrack.left(iqTrack.indexOf("B1030054")));
         },
         QDate(), QDate(2013, 7, 24), 1},
        {"Skytraxx 1", [] { return std::make_shared<Skytraxx1>(true); },
         [&](kit::InstrumentScript& s) {
             s.on(Mlr24Family::kDeviceInfo, sentenceWithSum("$PMLR,01,02,SKY,TRAXX,4711,3.43"));
             s.on("$PSTWPS\r\n", sentenceWithSum("$PSTWPS,4730.123,N,01130.456,E, ABC ,1234"));
             s.on("$PSTTL,*63\r\n",
                  sentenceWithSum("$PSTTL,1,1,15.06.12,10:15:30,01:20:00") + sentenceWithSum("$PSTTL,1,0,16.06.12,09:00:00,00:10:00"));
             s.on("$PSTTR,01\r\n", skyDump);
             s.on("$PSTTR,00\r\n", mlrtest::dump(skySecond, 10).left(60));
         },
         QDate(2012, 6, 15), QDate(2012, 6, 16), 1},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        kit::InstrumentScript script;
        family.script(script);
        kit::PtyInstrument pty(script, &clock);
        const VarioPtr driver = family.driver();
        ASSERT_TRUE(connectAndRead(driver, pty));
        // The transfer under way: the pilot can stop it, and the silence is being watched.
        ASSERT_TRUE(pty.waitFor([&] { return dialog->stopReadingShown() && driver->readIgcMode(); }, 8000))
            << dialog->logText().toStdString();
        QTimer* timer = silenceTimer();
        ASSERT_TRUE(timer);
        EXPECT_EQ(timer->interval(), 10000);
        // What the instrument sent has arrived; from here on it is silent.
        pty.waitFor([] { return false; }, 300);
        ASSERT_TRUE(timer->isActive());
        EXPECT_FALSE(dialog->exitEnabled());
        timer->start(0);  // the ten seconds are over
        const QString told = pdbTxt3(99652, "10", QString::number(family.number), family.silent.toString("dd.MM.yyyy"));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->logText().contains(told); })) << dialog->logText().toStdString();
        EXPECT_FALSE(dialog->stopReadingShown());
        EXPECT_TRUE(dialog->exitEnabled());
        EXPECT_FALSE(driver->readIgcMode());
        ASSERT_TRUE(flightOf(family.silent));
        EXPECT_TRUE(flightOf(family.silent)->igcBuffer().isEmpty()) << flightOf(family.silent)->igcBuffer().toStdString();
        EXPECT_TRUE(flightOf(family.silent)->trackPoints().isEmpty());
        EXPECT_FALSE(flightOf(family.silent)->displayRed());  // not read: the next read fetches it
        if (family.keeps.isValid()) {
            ASSERT_TRUE(flightOf(family.keeps));
            EXPECT_TRUE(flightOf(family.keeps)->wantsValidFile());
        }
        if (QByteArray(family.name) == "Competino") shot(*dialog, QStringLiteral("silent_instrument_eng"));
    }
}

// A slow instrument that keeps sending is no silent one: a track that takes longer than the
// silence time-out, a line at a time, is read to its end.
TEST_F(TransferFaults, ASlowButLivingInstrumentIsReadToTheEnd) {
    const QByteArray slow = igcFile("150612", 10, 44);  // 52 lines, one every 250 ms: 13 s
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,1,0,15.06.12,10:00:00,00:44:00"));
    kit::PtyInstrument pty(script, &clock);
    Trickle trickle(pty);
    pty.instrument().respond = [&](const QByteArray& bytes) {
        if (bytes.contains(competinoTrackRequest(0))) trickle.start(slow, 250);
        return QByteArray();
    };
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 40000)) << dialog->logText().toStdString();
    EXPECT_FALSE(dialog->logText().contains(pdbTxt3(99652, "10", "1", "15.06.2012"))) << dialog->logText().toStdString();
    ASSERT_TRUE(flightOf(QDate(2012, 6, 15)));
    EXPECT_EQ(flightOf(QDate(2012, 6, 15))->igcBuffer(), QString::fromLatin1(slow));
}

// The pilot stops a transfer: the flights read before it stay and can be taken, the flight
// under way keeps nothing. "Flüge" pressed while the instrument still sends the rest of that
// flight waits, says so, and reads the list once the instrument has ended.
TEST_F(TransferFaults, ThePilotStopsATransferAndReadsAgainWhileTheInstrumentStillSends) {
    const QByteArray whole = igcFile("150612", 10, 30);
    kit::PtyInstrument pty(kit::InstrumentScript{}, &clock);
    ASSERT_TRUE(pty.isOpen());
    BusyCompetino instrument(pty);
    Trickle& trickle = instrument.trickle;
    instrument.greeting(kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                        kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    instrument.on(competinoTrackRequest(1), igcFile("140612", 9, 4));
    int trackRequests = 0;
    instrument.answers.append({competinoTrackRequest(0), [&] {
                                   // The first time at the pace of a slow line, then at once.
                                   if (++trackRequests == 1) {
                                       trickle.start(whole, 100);
                                       return QByteArray();
                                   }
                                   return whole;
                               }});
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->stopReadingShown() && trickle.sent() >= 6; }, 8000))
        << dialog->logText().toStdString();
    shot(*dialog, QStringLiteral("stop_reading_eng"));
    stopButton()->click();
    EXPECT_TRUE(dialog->logText().contains(pdbTxt2(99653, "1", "15.06.2012"))) << dialog->logText().toStdString();
    EXPECT_FALSE(dialog->stopReadingShown());
    EXPECT_TRUE(dialog->exitEnabled());
    ASSERT_TRUE(flightOf(QDate(2012, 6, 15)));
    EXPECT_TRUE(flightOf(QDate(2012, 6, 15))->igcBuffer().isEmpty());
    ASSERT_TRUE(flightOf(QDate(2012, 6, 14)));
    EXPECT_TRUE(flightOf(QDate(2012, 6, 14))->igcBuffer().contains("B0900004730000N"));
    // The rest of the track goes on arriving and is no flight's.
    ASSERT_TRUE(pty.waitFor([&] { return trickle.sent() >= 12; }));
    EXPECT_TRUE(flightOf(QDate(2012, 6, 15))->igcBuffer().isEmpty());

    // "Flüge" again while it still sends: the flight read before is offered to the logbook
    // first, and read again without it.
    ASSERT_TRUE(trickle.running());
    test::ScriptedUi ui;
    ui.answers = {mb::kIdNo};
    dialog->beginIgcButton();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains("14.06.2012")) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[0].buttons.value(1), pdbTxt(97606));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->logText().contains(pdbTxt(99655)); }, 3000))
        << dialog->logText().toStdString();
    ASSERT_TRUE(trickle.running());
    shot(*dialog, QStringLiteral("earlier_transfer_eng"));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
    EXPECT_EQ(trackRequests, 2);
    ASSERT_TRUE(flightOf(QDate(2012, 6, 15)));
    EXPECT_EQ(flightOf(QDate(2012, 6, 15))->igcBuffer(), QString::fromLatin1(whole));
    dialog->exitButton();
    EXPECT_EQ(imported.size(), 2);
}

// The dialog closed in the middle of a transfer, and opened again while the instrument still
// sends it: the instrument answers nothing till it has ended. The new dialog says it waits
// for that, then connects.
TEST_F(TransferFaults, ADialogOpenedWhileTheLineCarriesAnEarlierTransferWaitsForItsEndThenConnects) {
    kit::PtyInstrument pty(kit::InstrumentScript{}, &clock);
    ASSERT_TRUE(pty.isOpen());
    BusyCompetino instrument(pty);
    Trickle& trickle = instrument.trickle;
    instrument.greeting(kit::framed("$PBRTL,1,0,15.06.12,10:00:00,00:30:00"));
    instrument.answers.append({competinoTrackRequest(0), [&] {
                                   trickle.start(igcFile("150612", 10, 30), 100);  // 4 s
                                   return QByteArray();
                               }});
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->stopReadingShown() && trickle.sent() >= 5; }, 8000))
        << dialog->logText().toStdString();
    {
        // Closed only once the pilot agrees to stop the transfer.
        test::ScriptedUi ui;
        ui.answers = {mb::kIdYes};
        EXPECT_TRUE(dialog->close());
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, pdbTxt(99681) + "\r\n\r\n" + pdbTxt(99682));
    }

    openDialog(driver, pty.slaveName());
    dialog->begin();
    ASSERT_TRUE(pty.waitFor([&] { return dialog->logText().contains(pdbTxt(99655)); }, 3000))
        << dialog->logText().toStdString();
    EXPECT_FALSE(dialog->connectedState());
    ASSERT_TRUE(trickle.running());
    ASSERT_TRUE(pty.waitFor([&] { return dialog->connectedState(); }, 20000)) << dialog->logText().toStdString();
    EXPECT_FALSE(trickle.running());
    EXPECT_EQ(driver->model(), "Competino");
    EXPECT_FALSE(dialog->logText().contains(pdbTxt(99655)));
}

// The instrument unplugged in the middle of a transfer: the cause stands in the pilot's
// language, not in the system's words.
TEST_F(TransferFaults, ALostConnectionIsToldInThePilotsLanguage) {
    const QString systemWords = QString::fromLocal8Bit(std::strerror(EIO));
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(language));
        kit::InstrumentScript script;
        twoFlights(script, crlfLines(igcFile("150612", 10, 30)).mid(0, 13).join());
        kit::PtyInstrument pty(script, &clock);
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->stopReadingShown(); }, 8000)) << dialog->logText().toStdString();
        pty.closeMaster();
        // The port's account names it; without one the instrument no longer answers.
        const QStringList told{pdbTxt1(13230, pdbTxt1(99605, pty.slaveName())), pdbTxt1(13230, pdbTxt(99660))};
        ASSERT_TRUE(pty.waitFor([&] { return told.contains(dialog->logText()); }, 8000))
            << dialog->logText().toStdString();
        EXPECT_FALSE(dialog->logText().contains(systemWords));
        EXPECT_TRUE(dialog->exitEnabled());
        shot(*dialog, QStringLiteral("lost_connection_") + QString::fromLatin1(language).toLower());
    }
}

// The connection lost after a flight was read, which the log says is kept: the close box
// offers it, and taking it hands it to the import.
TEST_F(TransferFaults, AfterALostConnectionTheCloseBoxOffersTheFlightRead) {
    kit::InstrumentScript script;
    const QByteArray fifteenth = igcFile("150612", 10, 30);
    twoFlights(script, fifteenth.left(fifteenth.indexOf("\r\nB", 300) + 2));
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor(
        [&] {
            const RawFlightPtr read = flightOf(QDate(2012, 6, 14));
            return dialog->stopReadingShown() && read && read->wantsValidFile();
        },
        8000))
        << dialog->logText().toStdString();
    pty.closeMaster();
    ASSERT_TRUE(pty.waitFor([&] { return dialog->logText().startsWith(pdbTxt1(13230, "@").section('@', 0, 0)); }, 8000))
        << dialog->logText().toStdString();
    test::ScriptedUi ui;
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(dialog->close());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains("14.06.2012")) << ui.boxes[0].text.toStdString();
    EXPECT_FALSE(ui.boxes[0].text.contains("15.06.2012"));
    EXPECT_FALSE(ui.boxes[0].text.contains(pdbTxt(99681))) << "no transfer is under way any more";
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0]->flightDate(), QDate(2012, 6, 14));
}

// The flight of 14 June as a Competino sends it, whole: a pilot's name in the instrument's
// code page and fixes with the three characters of their I record.
QByteArray wholeWithName() {
    QByteArray text = igcFile("140612", 9, 4);
    return text.replace("Hans Muster", "J\xFCrgen M\xFCller");
}

// Line `index` (0-based) of the text, changed.
QByteArray withLine(const QByteArray& text, int index, const std::function<QByteArray(QByteArray)>& change) {
    QList<QByteArray> lines = crlfLines(text);
    lines[index] = change(lines[index].chopped(2)) + "\r\n";
    return lines.join();
}

// A line hit on the way, whatever its record letter and length: the flight is named with the
// line, not stored, and not counted as read; the flight that came whole is stored byte for
// byte as it arrived. The damage is told in red, as the other failures.
TEST_F(TransferFaults, AFlightWithADamagedLineIsNamedAndNotStored) {
    const QByteArray sent = igcFile("150612", 10, 30);
    const struct {
        const char* what;
        QByteArray damaged;
        QString line;   // its number
        QString shown;  // the line as the log shows it
    } cases[] = {
        // Lines 1-4 are the header (A, HFDTE, HFPLT, I), the fixes start at line 5.
        {"bytes of no text inside a fix, its length kept",
         withLine(sent, 9, [](QByteArray l) { l[9] = '\xFF'; l[10] = '\0'; l[19] = '\xFE'; return l; }), "10",
         QStringLiteral("B10050047<FF><00>005N0113") + QChar(0xFE) + QStringLiteral("456EA0150001550012")},
        {"a 200-character line right after the I record",
         crlfLines(sent).mid(0, 4).join() + QByteArray("0123456789").repeated(20) + "\r\n" + crlfLines(sent).mid(4).join(),
         "5", QString::fromLatin1(QByteArray("0123456789").repeated(8))},
        {"a fix without the characters its I record declares",
         withLine(sent, 6, [](QByteArray l) { return l.chopped(3); }), "7",
         QStringLiteral("B1002004730002N01130456EA0150001550")},
        {"a line feed inside a fix", withLine(sent, 7, [](QByteArray l) { l[14] = '\n'; return l; }), "8",
         QStringLiteral("B1003004730003<0A>01130456EA0150001550012")},
        {"a fix whose hemisphere is a digit", withLine(sent, 5, [](QByteArray l) { l[14] = '7'; return l; }), "6",
         QStringLiteral("B10010047300017011") + QStringLiteral("30456EA0150001550012")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::InstrumentScript script;
        kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                           kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
        script.on(competinoTrackRequest(1), wholeWithName());
        script.on(competinoTrackRequest(0), c.damaged);
        kit::PtyInstrument pty(script, &clock);
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        imported.clear();
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
        const QString log = dialog->logText();
        EXPECT_TRUE(log.contains(pdbTxt3(99654, "1", "15.06.2012", pdbTxt2(99900, c.line, c.shown)))) << log.toStdString();
        // Only the flight that came whole counts, in the singular.
        EXPECT_TRUE(log.contains(pdbTxt1(99901, QString()).trimmed())) << log.toStdString();
        EXPECT_FALSE(log.contains(pdbTxt2(14490, "2", QString()).trimmed())) << log.toStdString();
        auto* box = dialog->findChild<QPlainTextEdit*>("ODCCOMMEDIT");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::red));
        ASSERT_TRUE(flightOf(QDate(2012, 6, 15)));
        EXPECT_TRUE(flightOf(QDate(2012, 6, 15))->displayRed());
        if (c.what == cases[0].what) shot(*dialog, QStringLiteral("damaged_line_eng"));
        dialog->exitButton();
        ASSERT_EQ(imported.size(), 1);
        EXPECT_EQ(imported[0]->flightDate(), QDate(2012, 6, 14));
        EXPECT_EQ(toWin1252(imported[0]->igcBuffer()), wholeWithName());
    }
}

// Names as instruments write them, in UTF-8 (whose letters hold bytes Windows-1252 leaves
// undefined: Ł is C5 81, Á C3 81, č C4 8D, Cyrillic А D0 90) or in Windows-1252 (ÿ is FF),
// and blanks after a fix are no damage: both flights are read and stored byte for byte.
TEST_F(TransferFaults, NamesInEitherCodeAndBlanksAfterAFixAreNoDamage) {
    QByteArray fourteenth = igcFile("140612", 9, 4);
    fourteenth.replace("Hans Muster", "\xC5\x81ukasz \xC3\x81goston \xC4\x8D\r\nHFGTYGLIDERTYPE:\xD0\x90\xD0\x91 3");
    fourteenth.replace("LFLYNOTE", "LFLYNOTE L'Ha\xFF-les-Roses");
    fourteenth = withLine(fourteenth, 6, [](QByteArray l) { return l + " "; });
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    script.on(competinoTrackRequest(1), fourteenth);
    script.on(competinoTrackRequest(0), igcFile("150612", 10, 30));
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
    const QString log = dialog->logText();
    EXPECT_TRUE(log.contains(pdbTxt2(14490, "2", QString()).trimmed())) << log.toStdString();
    EXPECT_FALSE(log.contains(pdbTxt3(99654, "2", "14.06.2012", "@").section(QLatin1Char('@'), 0, 0))) << log.toStdString();
    dialog->exitButton();
    ASSERT_EQ(imported.size(), 2);
    const auto taken = std::find_if(imported.begin(), imported.end(),
                                    [](const RawFlightPtr& f) { return f->flightDate() == QDate(2012, 6, 14); });
    ASSERT_NE(taken, imported.end());
    EXPECT_EQ(toWin1252((*taken)->igcBuffer()), fourteenth);
}

// The IQ Basic keeps only the fixes and a few header lines of what it receives, yet each line
// it receives is looked at as the other instruments' are: a flight with a line hit on the way,
// kept or not, is named with the line and not stored, whatever the line held; a flight
// without a single fix is named too. The flight that came whole (a pilot's name in UTF-8 in it)
// is stored, and only it counts as read.
TEST_F(TransferFaults, AnIqBasicFlightWithADamagedLineIsNamedAndNotStored) {
    QByteArray whole = kit::iqBasicTrack("240713", 10, 5);
    whole.replace("Hans Muster", "\xC5\x81ukasz \xC4\x8D\xD0\x90");
    const QByteArray sent = kit::iqBasicTrack("250713", 9, 30);
    const auto damaged = [](const QString& line, const QString& shown) {
        return pdbTxt3(99654, "2", "25.07.2013", pdbTxt2(99900, line, shown));
    };
    const struct {
        const char* what;
        QByteArray track;
        QString told;
    } cases[] = {
        // Lines 1-4 are the header (A, HFDTE, HFPLT, I), the fixes start at line 5.
        {"bytes of no text inside a fix, its length kept",
         withLine(sent, 9, [](QByteArray l) { l[9] = '\xFF'; l[10] = '\0'; l[19] = '\xFE'; return l; }),
         damaged("10", QStringLiteral("B09050047<FF><00>005N0113") + QChar(0xFE) + QStringLiteral("456EA0150001550012"))},
        {"a line feed in place of the hemisphere", withLine(sent, 7, [](QByteArray l) { l[14] = '\n'; return l; }),
         damaged("8", QStringLiteral("B0903004730003<0A>01130456EA0150001550012"))},
        {"a fix one character short", withLine(sent, 6, [](QByteArray l) { return l.chopped(1); }),
         damaged("7", QStringLiteral("B0902004730002N01130456EA015000155001"))},
        {"a 200-character line among the fixes", withJunkAtLine14(sent, QByteArray("0123456789").repeated(20) + "\r\n"),
         damaged("14", QString::fromLatin1(QByteArray("0123456789").repeated(8)))},
        {"no fix at all", kit::iqBasicTrack("250713", 9, 0), pdbTxt2(99915, "2", "25.07.2013")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::InstrumentScript script;
        kit::iqBasicWithTwoFlights(script);
        script.on("ACT_21_00\r\n", whole);
        script.on("ACT_21_01\r\n", c.track);
        kit::PtyInstrument pty(script, &clock);
        auto driver = std::make_shared<IqBasic>(true);
        imported.clear();
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
        const QString log = dialog->logText();
        EXPECT_TRUE(log.contains(c.told)) << log.toStdString();
        EXPECT_TRUE(log.contains(pdbTxt1(99901, QString()).trimmed())) << log.toStdString();
        EXPECT_FALSE(log.contains(pdbTxt2(14490, "2", QString()).trimmed())) << log.toStdString();
        auto* box = dialog->findChild<QPlainTextEdit*>("ODCCOMMEDIT");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::red));
        ASSERT_TRUE(flightOf(QDate(2013, 7, 25)));
        EXPECT_TRUE(flightOf(QDate(2013, 7, 25))->displayRed());
        if (c.what == cases[0].what) shot(*dialog, QStringLiteral("iq_basic_damaged_line_eng"));
        dialog->exitButton();
        ASSERT_EQ(imported.size(), 1);
        EXPECT_EQ(imported[0]->flightDate(), QDate(2013, 7, 24));
        EXPECT_EQ(imported[0]->igcBuffer().count(QStringLiteral("\r\nB10")), 5);
    }
}

// G lines of a flight may still come after the driver has asked for the next flight: the IQ
// Basic's after the first one that ends a flight, a Competino's after the four it waits for.
// A flight starts with an "A" at the start of a line, not with one among a G line's hex
// digits: the next flight is read whole, neither ended empty by the G line after nor stored
// with the late lines in front of it.
TEST_F(TransferFaults, LateGLinesOfAFlightStartNoFlight) {
    const QByteArray iqSecond = kit::iqBasicTrack("250713", 9, 30);
    const QByteArray competinoSecond = igcFile("150612", 10, 30);
    const struct Family {
        const char* name;
        std::function<VarioPtr()> driver;
        std::function<void(kit::InstrumentScript&)> script;
        QByteArray secondRequest;
        QDate second;
        std::function<bool(const QString&)> storedWhole;
    } families[] = {
        {"IQ Basic", [] { return std::make_shared<IqBasic>(true); },
         [&](kit::InstrumentScript& s) {
             kit::iqBasicWithTwoFlights(s);
             kit::ScriptRule& first = s.on("ACT_21_00\r\n", kit::iqBasicTrack("240713", 10, 5));
             first.answers << "G0123456789ABCDEF\r\nG0123456789ABCDEF\r\n";
             first.delaysMs << 100;
             s.on("ACT_21_01\r\n", iqSecond, 200);
         },
         "ACT_21_01\r\n", QDate(2013, 7, 25),
         [](const QString& text) { return text.count(QStringLiteral("\r\nB09")) == 30; }},
        {"Competino", [] { return std::make_shared<CompetinoBraeuniger>(true); },
         [&](kit::InstrumentScript& s) {
             kit::competinoGreeting(s, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                           kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
             kit::ScriptRule& first = s.on(competinoTrackRequest(1), igcFile("140612", 9, 4));
             first.answers << "G4" + QByteArray(31, 'A') + "\r\nG5" + QByteArray(31, 'A') + "\r\n";
             first.delaysMs << 100;
             s.on(competinoTrackRequest(0), competinoSecond, 200);
         },
         competinoTrackRequest(0), QDate(2012, 6, 15),
         [&](const QString& text) { return text == QString::fromLatin1(competinoSecond); }},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        kit::InstrumentScript script;
        family.script(script);
        kit::PtyInstrument pty(script, &clock);
        const VarioPtr driver = family.driver();
        imported.clear();
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return pty.received().contains(family.secondRequest); }, 8000))
            << dialog->logText().toStdString();
        clock.advance(100);  // the late G lines of the first flight
        pty.waitFor([] { return false; }, 300);
        clock.advance(100);  // the second flight
        ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
        const QString log = dialog->logText();
        EXPECT_TRUE(log.contains(pdbTxt2(14490, "2", QString()).trimmed())) << log.toStdString();
        ASSERT_TRUE(flightOf(family.second));
        EXPECT_FALSE(flightOf(family.second)->displayRed());
        EXPECT_TRUE(family.storedWhole(flightOf(family.second)->igcBuffer()))
            << flightOf(family.second)->igcBuffer().toStdString();
        dialog->exitButton();
        EXPECT_EQ(imported.size(), 2);
    }
}

// Every flight of the read damaged: the closing line says that none can be taken, and ">>"
// says that no flight was imported instead of closing without a word.
TEST_F(TransferFaults, WhenNoFlightCameWholeTheReadAndTheTakeSaySo) {
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    script.on(competinoTrackRequest(1), withJunkAtLine14(igcFile("140612", 9, 20), QByteArray(198, 'Q') + "\r\n"));
    script.on(competinoTrackRequest(0), withLine(igcFile("150612", 10, 30), 9, [](QByteArray l) {
                  l[9] = '\xFF';
                  return l;
              }));
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
    const QString log = dialog->logText();
    EXPECT_TRUE(log.contains(pdbTxt(99902))) << log.toStdString();
    EXPECT_FALSE(log.contains(pdbTxt2(14490, "2", QString()).trimmed())) << log.toStdString();
    EXPECT_TRUE(log.contains(pdbTxt3(99654, "1", "15.06.2012", "@").section(QLatin1Char('@'), 0, 0))) << log.toStdString();
    EXPECT_TRUE(log.contains(pdbTxt3(99654, "2", "14.06.2012", "@").section(QLatin1Char('@'), 0, 0))) << log.toStdString();
    shot(*dialog, QStringLiteral("none_whole_eng"));
    test::ScriptedUi ui;
    dialog->exitButton();
    EXPECT_TRUE(imported.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12028) + "\r\n\r\n" + pdbTxt(99903));
}

// An error notification of the port while the instrument streams a flight, its bytes
// waiting, is no lost port: the flight is read to its end and nothing says the line was
// interrupted. Pulled out, the port is told lost (see ALostConnectionIsToldInThePilotsLanguage).
TEST_F(TransferFaults, AnErrorNotificationWhileTheInstrumentStreamsIsNoLostPort) {
    const QByteArray sent = igcFile("150612", 10, 40);
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,1,0,15.06.12,10:00:00,00:40:00"));
    kit::PtyInstrument pty(script, &clock);
    Trickle trickle(pty);
    pty.instrument().respond = [&](const QByteArray& bytes) {
        if (bytes.contains(competinoTrackRequest(0))) trickle.start(sent, 20);
        return QByteArray();
    };
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    ASSERT_TRUE(connectAndRead(driver, pty));
    ASSERT_TRUE(pty.waitFor([&] { return trickle.sent() >= 10; }, 8000)) << dialog->logText().toStdString();
    auto* port = dynamic_cast<QObject*>(driver->serialDevice().get());
    ASSERT_TRUE(port);
    auto* serial = port->findChild<QSerialPort*>();
    ASSERT_TRUE(serial);
    // Bytes wait at the port (sent without the events running), and the notification comes.
    const QByteArray more = crlfLines(sent).mid(trickle.sent(), 1).join();
    ASSERT_FALSE(more.isEmpty());
    trickle.start(crlfLines(sent).mid(trickle.sent() + 1).join(), 20);
    pty.sendNow(more);
    for (int i = 0; i < 100000 && kernelInputPending(static_cast<int>(serial->handle())) <= 0; ++i) {
    }
    ASSERT_GT(kernelInputPending(static_cast<int>(serial->handle())), 0);
    emit serial->errorOccurred(QSerialPort::ReadError);
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
    EXPECT_FALSE(dialog->logText().contains(pdbTxt1(13230, "@").section(QLatin1Char('@'), 0, 0).trimmed()))
        << dialog->logText().toStdString();
    ASSERT_TRUE(flightOf(QDate(2012, 6, 15)));
    EXPECT_EQ(flightOf(QDate(2012, 6, 15))->igcBuffer(), QString::fromLatin1(sent));
}

// The texts of a damaged flight, "Stop reading" and a silent instrument in the pilot's three
// languages, for a look: only with VS_SHOTS naming the folder the pictures go to.
TEST_F(TransferFaults, TheTransferTextsInEachLanguage) {
    if (qEnvironmentVariable("VS_SHOTS").isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(language));
        const QString suffix = QString::fromLatin1(language).left(3).toLower();
        kit::InstrumentScript script;
        kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                           kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
        script.on(competinoTrackRequest(1), withJunkAtLine14(igcFile("140612", 9, 20), QByteArray(198, 'Q') + "\r\n"));
        script.on(competinoTrackRequest(0), crlfLines(igcFile("150612", 10, 30)).mid(0, 13).join());
        kit::PtyInstrument pty(script, &clock);
        auto driver = std::make_shared<CompetinoBraeuniger>(true);
        ASSERT_TRUE(connectAndRead(driver, pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->stopReadingShown() && pty.received().contains(competinoTrackRequest(0)); }, 8000));
        pty.waitFor([] { return false; }, 300);
        shot(*dialog, QStringLiteral("stop_reading_") + suffix);
        silenceTimer()->start(0);
        ASSERT_TRUE(pty.waitFor([&] { return !dialog->stopReadingShown(); }));
        EXPECT_TRUE(dialog->logText().contains(pdbTxt3(99654, "2", "14.06.2012", "@").section(QLatin1Char('@'), 0, 0)));
        shot(*dialog, QStringLiteral("silent_after_damaged_") + suffix);
    }
}

// The log after a damaged line, and after a read in which no flight came whole, in the
// pilot's three languages, for a look: only with VS_SHOTS naming the folder.
TEST_F(TransferFaults, TheDamageTextsInEachLanguage) {
    if (qEnvironmentVariable("VS_SHOTS").isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    const QByteArray fifteenth = withLine(igcFile("150612", 10, 30), 9, [](QByteArray l) {
        l[9] = '\xFF';
        l[10] = '\0';
        return l;
    });
    const QByteArray damagedFourteenth = withJunkAtLine14(igcFile("140612", 9, 20), QByteArray(198, 'Q') + "\r\n");
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(language));
        const QString suffix = QString::fromLatin1(language).left(3).toLower();
        for (const bool noneWhole : {false, true}) {
            kit::InstrumentScript script;
            kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                               kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
            script.on(competinoTrackRequest(1), noneWhole ? damagedFourteenth : wholeWithName());
            script.on(competinoTrackRequest(0), fifteenth);
            kit::PtyInstrument pty(script, &clock);
            auto driver = std::make_shared<CompetinoBraeuniger>(true);
            ASSERT_TRUE(connectAndRead(driver, pty));
            ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
            EXPECT_TRUE(dialog->logText().contains(noneWhole ? pdbTxt(99902) : pdbTxt1(99901, QString()).trimmed()));
            shot(*dialog, (noneWhole ? QStringLiteral("none_whole_") : QStringLiteral("damaged_line_")) + suffix);
        }
    }
}


// A record that does not belong among the fixes (an A record, as a second transfer's start
// would bring) is damage on every instrument alike: the IQ Basic, which keeps only part of
// what it receives, names it as the Competino, whose file is kept whole, does, by the line
// the instrument sent it in; neither flight is stored.
TEST_F(TransferFaults, ARecordAmongTheFixesIsDamageOnEveryInstrumentAlike) {
    const struct {
        const char* name;
        std::function<VarioPtr()> driver;
        std::function<void(kit::InstrumentScript&, const QByteArray& second)> script;
        QByteArray second;   // the track of the flight the A record lands in
        QByteArray aRecord;  // the A record as the instrument writes its own
        QString flight;      // the flight as the log names it
        QDate damaged;
    } families[] = {
        {"Competino", [] { return std::make_shared<CompetinoBraeuniger>(true); },
         [](kit::InstrumentScript& s, const QByteArray& second) {
             kit::competinoGreeting(s, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                           kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
             s.on(competinoTrackRequest(1), igcFile("140612", 9, 4));
             s.on(competinoTrackRequest(0), second);
         },
         igcFile("150612", 10, 30), "AFLY06125", pdbTxt3(99654, "1", "15.06.2012", "@"), QDate(2012, 6, 15)},
        {"IQ Basic", [] { return std::make_shared<IqBasic>(true); },
         [](kit::InstrumentScript& s, const QByteArray& second) {
             kit::iqBasicWithTwoFlights(s);
             s.on("ACT_21_00\r\n", kit::iqBasicTrack("240713", 10, 5));
             s.on("ACT_21_01\r\n", second);
         },
         kit::iqBasicTrack("250713", 9, 30), "ABRA01234 IQBASIC", pdbTxt3(99654, "2", "25.07.2013", "@"),
         QDate(2013, 7, 25)},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.name);
        // Lines 1-4 are the header (A, HFDTE, HFPLT, I); the A record comes as line 10.
        QList<QByteArray> lines = crlfLines(family.second);
        lines.insert(9, family.aRecord + "\r\n");
        kit::InstrumentScript script;
        family.script(script, lines.join());
        kit::PtyInstrument pty(script, &clock);
        imported.clear();
        ASSERT_TRUE(connectAndRead(family.driver(), pty));
        ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
        const QString told = QString(family.flight).replace(QLatin1Char('@'), pdbTxt2(49210, "10", QString::fromLatin1(family.aRecord)));
        EXPECT_TRUE(dialog->logText().contains(told)) << dialog->logText().toStdString();
        dialog->exitButton();
        ASSERT_EQ(imported.size(), 1);
        EXPECT_NE(imported[0]->flightDate(), family.damaged) << "the damaged flight was stored";
    }
}

// After a damaged flight the log says which flight and which line went wrong, in red. Choosing
// a flight in the list, or removing one from it, shows that flight's line above it and leaves
// the word readable; and the identity lines of an instrument speak the pilot's language.
TEST_F(TransferFaults, AChoiceInTheListLeavesTheDamageReadable) {
    const QByteArray sent = igcFile("150612", 10, 30);
    kit::InstrumentScript script;
    kit::competinoGreeting(script, kit::framed("$PBRTL,2,0,15.06.12,10:00:00,00:30:00") +
                                       kit::framed("$PBRTL,2,1,14.06.12,09:00:00,00:04:00"));
    script.on(competinoTrackRequest(1), igcFile("140612", 9, 4));
    script.on(competinoTrackRequest(0), withLine(sent, 6, [](QByteArray l) { return l.chopped(3); }));
    kit::PtyInstrument pty(script, &clock);
    ASSERT_TRUE(connectAndRead(std::make_shared<CompetinoBraeuniger>(true), pty));
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }, 30000)) << dialog->logText().toStdString();
    const QString damage = pdbTxt3(99654, "1", "15.06.2012", pdbTxt2(99900, "7", "B1002004730002N01130456EA0150001550"));
    ASSERT_TRUE(dialog->logText().contains(damage)) << dialog->logText().toStdString();
    auto* log = dialog->findChild<QPlainTextEdit*>("ODCCOMMEDIT");
    auto* list = dialog->findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    ASSERT_TRUE(log && list);
    ASSERT_EQ(list->count(), 2);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
        const QString shown = dialog->logText();
        EXPECT_TRUE(shown.startsWith(CommDialogWindow::flightItemText(*dialog->flights()[row]).trimmed()))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(damage)) << shown.toStdString();
        EXPECT_FALSE(shown.contains("IGCBUFFER")) << "a field dump";
        EXPECT_EQ(log->palette().color(QPalette::Text), QColor(Qt::red));
    }
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) shot(*dialog, "damage_after_click_eng");
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(dialog->logText().contains(damage)) << dialog->logText().toStdString();
    EXPECT_EQ(log->palette().color(QPalette::Text), QColor(Qt::red));
    dialog.reset();

    // The IQ Basic's identity in German.
    setLanguage("GERMAN");
    kit::InstrumentScript iq;
    kit::iqBasicWithTwoFlights(iq);
    kit::PtyInstrument other(iq, &clock);
    openDialog(std::make_shared<IqBasic>(true), other.slaveName());
    dialog->begin();
    ASSERT_TRUE(other.waitFor([&] { return dialog->connectedState(); }, 8000)) << dialog->logText().toStdString();
    EXPECT_TRUE(dialog->logText().contains(pdbTxt(97612))) << dialog->logText().toStdString();
    EXPECT_FALSE(dialog->logText().contains("WPT enabled")) << dialog->logText().toStdString();
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) shot(*dialog, "iq_basic_identity_ger");
}

}  // namespace
}  // namespace vs
