// The Garmin driver: settings, requests, acknowledgements, the protocol table, waypoints
// read and written.

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "garmin_unit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/garmin_driver.h"
#include "places/location_list.h"
#include "places/places_settings.h"

namespace vs {
namespace {

// A place of the place list with what a Garmin unit stores of it.
class GarminPlace : public kit::FakePlace {
public:
    // Coordinates are in steps of 0.00001 degree, so 4765432 means 47.65432 degrees. The distance
    // in warn decides whether a place also goes out as a proximity waypoint; with the default of 0
    // it does not.
    GarminPlace(const QString& name, const QString& area, const QString& shortCode, qint32 breite, qint32 laenge,
                qint32 hoehe, double warn = 0)
        : FakePlace(name, area, false, warn), short_(shortCode), breite_(breite), laenge_(laenge), hoehe_(hoehe) {}
    QString shortName() const override { return short_; }
    qint32 breite() const override { return breite_; }
    qint32 laenge() const override { return laenge_; }
    qint32 hoehe() const override { return hoehe_; }
    bool isStart() const override { return start; }
    bool isLand() const override { return land; }
    bool isInvalid() const override { return invalid; }
    // Public so that a test can set them after construction. They choose the two symbol bytes of
    // an uploaded record: 06 40 for land, 09 40 for start and 61 20 for invalid.
    bool start = false, land = false, invalid = false;

private:
    QString short_;
    qint32 breite_, laenge_, hoehe_;
};

// Builds a new object on each call, so a test may change its place without affecting another. The
// umlaut in the name lets the uploads show that it is written as "oe".
std::shared_ptr<GarminPlace> koessen(double warn = 0) {
    auto p = std::make_shared<GarminPlace>(QStringLiteral("Kössen"), QStringLiteral("Tirol"), QStringLiteral("KOE"),
                                           4765432, 1240123, 930, warn);
    p->land = true;
    return p;
}

// Connects a serial Garmin driver to a fake port and a recording dialog. Tests then hand it
// packets directly or through the port and look at what it wrote, kept or told the dialog. The
// clock is declared first because the dialog and the port hold its address, so it has to outlive
// them.
struct GarminDriver : ::testing::Test {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    std::shared_ptr<Garmin> driver = std::make_shared<Garmin>(true);
    kit::FakePlaceList list;

    void SetUp() override {
        loadLanguage("ENG");
        // Connecting already sends the product data request, so the port holds one write when a
        // test body starts. A failed assertion here skips the test body.
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        dialog.listAdapter.list = &list;
    }
    // Hands the packet straight to the evaluation, past the port and its framing. No
    // acknowledgement is written on this path, so the writes show just the requests that the
    // packet set off.
    void feed(quint8 id, const QByteArray& data) {
        GarminPacket p;
        p.setData(id, data);
        driver->evalGarminPacket(p);
    }
    // Has a side effect: the driver answers a protocol table with a waypoint request. Tests that
    // check the writes therefore clear them after this call.
    void knows(const QStringList& protocols) { feed(garmin::kPidProtocolArray, garmintest::protocolArray(protocols)); }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
};

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(GarminDriver, VersionCaptionsAndRegistration) {
    EXPECT_EQ(driver->interfaceVersion(), QStringLiteral("1.1.4 2009-11-16"));
    {
        // The list names the instrument in the pilot's language.
        const TextTable saved = currentTexts();
        const QString savedLanguage = currentLanguage();
        for (const auto& [code, caption] : {std::pair{"GER", "Garmin GPS - seriell"}, std::pair{"ENG", "Garmin GPS - serial"},
                                            std::pair{"FRA", "Garmin GPS - série"}}) {
            loadLanguage(QString::fromLatin1(code));
            EXPECT_EQ(driver->modelCaption(), QString::fromUtf8(caption)) << code;
        }
        setCurrentTexts(saved, savedLanguage);
    }
    EXPECT_EQ(GarminUsb().modelCaption(), QStringLiteral("Garmin GPS - USB"));
    EXPECT_TRUE(driver->defaultInfoText().contains(pdbTxt(14478)));
    EXPECT_TRUE(GarminUsb().defaultInfoText().contains(pdbTxt(14479)));
    const QString saved = placesSettings().versionText;
    placesSettings().versionText = QStringLiteral("1.3.99");
    EXPECT_TRUE(driver->modelCaption().isEmpty());  // older programs list no Garmin
    // The version is a global setting as well. The check before it is an EXPECT, which does not
    // leave the test on failure, so this line is still reached.
    placesSettings().versionText = saved;

    registerGarminDrivers();
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("GARMINUSB", "GARMIN"));
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("GARMIN", "VARIOMITGPS"));
    EXPECT_EQ(DriverRegistry::instance().create("GARMINUSB")->className(), QStringLiteral("GARMINUSB"));
    // Other tests list the registered drivers.
    DriverRegistry::instance().remove("GARMINUSB");
    DriverRegistry::instance().remove("GARMIN");
}

TEST_F(GarminDriver, RequestsAndTheRequestInProgress) {
    // The connection asked for the product data.
    ASSERT_EQ(port->writes.size(), 1);
    // Frame layout: 16, packet id, data length, data, checksum, 16, 3. The checksum brings the sum
    // of id, length and data to a multiple of 256: 254 + 0 needs 2.
    EXPECT_EQ(port->writes[0].bytes, garmintest::bytes({16, 254, 0, 2, 16, 3}));
    EXPECT_TRUE(port->writes[0].purgeFirst);
    EXPECT_EQ(driver->symRequest(), QStringLiteral("SERIALNO"));
    // Each request is a packet 10 whose data is the command code as two bytes, low byte first. The
    // symbol is what the driver then holds as the request in progress; stopping a transmission
    // leaves it empty.
    const struct {
        std::function<void()> request;
        int code;
        const char* symbol;
    } cases[] = {{[&] { driver->requestWptInfo(); }, 7, "WPTINFO"},
                 {[&] { driver->requestWptInfoPrx(); }, 3, "WPTINFOPRX"},
                 {[&] { driver->requestFlightMemory(); }, 6, "TRACKLOG"},
                 {[&] { driver->requestStopTransmission(); }, 0, ""}};
    for (const auto& c : cases) {
        port->writes.clear();
        c.request();
        ASSERT_EQ(port->writes.size(), 1) << c.symbol;
        EXPECT_EQ(port->writes[0].bytes, garmintest::frame(10, garmintest::bytes({c.code, 0}))) << c.symbol;
        EXPECT_EQ(driver->symRequest(), QLatin1String(c.symbol));
    }
    // The acknowledgement carries the id of the packet it confirms, here 34. Its checksum follows
    // from 6 + 2 + 34 + 0 = 42, and 256 - 42 = 214, which is 0xD6.
    EXPECT_EQ(Garmin::getAcknowledgePacket(34).inhalt(), garmintest::bytes({16, 6, 2, 34, 0, 0xD6, 16, 3}));
}

TEST_F(GarminDriver, EveryValidPacketIsAcknowledgedAndNothingElse) {
    port->writes.clear();
    // The sum of 35, 1 and 7 is 43, so a valid checksum would be 213. With 99 the packet is
    // dropped without an answer.
    const QByteArray invalid = garmintest::bytes({16, 35, 1, 7, 99, 16, 3});
    // All five packets arrive in one delivery, so the driver has to split them itself. Neither the
    // acknowledgement (6) nor the refusal (21) may be acknowledged, or both sides would go on
    // answering each other. The last packet has 16, 3 in its data, the same bytes that end a
    // frame, and must not be cut there.
    port->deliver(garmintest::frame(27, garmintest::bytes({0, 0})) + garmintest::ack(254) +
                  garmintest::frame(21, garmintest::bytes({35, 0})) + invalid +
                  garmintest::frame(14, garmintest::bytes({1, 2, 16, 3})));
    clock.processEvents();
    ASSERT_EQ(written(), (QList<QByteArray>{garmintest::ack(27), garmintest::ack(14)}));
    // An acknowledgement must not purge the line, since the unit's next packet may already be
    // arriving.
    for (const auto& w : port->writes) EXPECT_FALSE(w.purgeFirst);
}

TEST_F(GarminDriver, ProductDataAndTheProtocolTable) {
    // The length 34 is given because the description has a zero byte inside: 12 characters of
    // model, the zero and 21 of version text. Without it the text would end after the model.
    // Version 370 is shown as 3.70.
    feed(255, garmintest::productData(97, 370, QByteArray("GPSMAP 60CSx\0Software Version 3.70", 34)));
    EXPECT_EQ(driver->model(), QStringLiteral("GPSMAP 60CSx"));
    EXPECT_EQ(driver->firmware(), QStringLiteral("3.70"));
    EXPECT_EQ(driver->symRequest(), QStringLiteral("PROTOKOLLINFO"));
    feed(255, garmintest::productData(97, 420, "Other"));  // only the answer to the product request counts
    EXPECT_EQ(driver->firmware(), QStringLiteral("3.70"));

    port->writes.clear();
    QString kept;
    // The callback is global and refers to a local variable, so it has to be reset before the test
    // ends.
    driverSettings().deviceInfoRead = [&kept](const QString& info) { kept = info; };
    knows({"A010", "D304"});
    EXPECT_EQ(driver->protocols(), (QStringList{"A010", "D304"}));
    EXPECT_TRUE(driver->readMode());
    EXPECT_TRUE(dialog.called("setConnected(1)"));
    // The table completes the connection, and the driver goes on by itself to ask for the
    // waypoints with command 7.
    EXPECT_EQ(written(), QList<QByteArray>{garmintest::frame(10, garmintest::bytes({7, 0}))});
    EXPECT_EQ(driver->symRequest(), QStringLiteral("WPTINFO"));
    EXPECT_TRUE(dialog.log.textValue().startsWith(QStringLiteral("Model      = GPSMAP 60CSx\r\n")));
    EXPECT_TRUE(kept.contains(QStringLiteral("A010")));
    driverSettings().deviceInfoRead = nullptr;
    EXPECT_TRUE(driver->infoString().contains(QStringLiteral("COM-Port   = /dev/ttyUSB0")));
}

// The protocol table is a set of description objects: a later table replaces the whole set,
// and a description is removed only as the very object the set holds.
TEST_F(GarminDriver, ProtocolTableIsASetOfDescriptions) {
    knows({"A010", "A100", "D108", "A100"});
    // A copy of the list, whose shared pointers keep the descriptions alive when the next table
    // replaces the set.
    const QList<GarminProtocolPtr> first = driver->protocolSet().protocols();
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[0]->className(), "GARMINPROTOCOL");
    EXPECT_EQ(first[2]->asString(), std::optional<QString>("D108"));
    EXPECT_NE(first[1], first[3]);  // one description per entry, even for a repeated name
    EXPECT_EQ(driver->waypointProtocol(), 108);

    knows({"A010", "D304"});
    EXPECT_EQ(driver->protocols(), (QStringList{"A010", "D304"}));
    EXPECT_FALSE(driver->knowsProtocol("D108"));
    EXPECT_EQ(driver->waypointProtocol(), 0);

    GarminProtocolSet set;
    const GarminProtocolPtr a = set.addProtocol("A100");
    // Adding the same object again gives it a second entry, so the set now reads A100, A100, D108.
    set.addObject(a);
    set.addProtocol("D108");
    EXPECT_FALSE(set.deleteObject(std::make_shared<GarminProtocol>("A100")));  // equal, not the same
    // Removes one of the two entries of this object. The other stays, which is why A100 is still
    // known below.
    EXPECT_TRUE(set.deleteObject(a));
    EXPECT_EQ(set.names(), (QStringList{"A100", "D108"}));
    EXPECT_TRUE(set.knows("A100"));
    set.addObject(std::make_shared<Location>());  // not a protocol description
    EXPECT_EQ(set.protocols().size(), 2);
}

// The first waypoint type in the table decides. D107 in front gives 0 even though D103 follows,
// and D108 wins over a later D103. A table without any waypoint type gives 0 too.
TEST_F(GarminDriver, TheWaypointRecordOfUploads) {
    const struct {
        QStringList protocols;
        int record;
    } cases[] = {{{"A100", "D108", "D103"}, 108}, {{"D107", "D103"}, 0}, {{"A010"}, 0}, {{"D110"}, 110},
                 {{"D105", "D103"}, 105}};
    for (const auto& c : cases) {
        knows(c.protocols);
        EXPECT_EQ(driver->waypointProtocol(), c.record) << c.protocols.join(',').toStdString();
    }
    knows({"D108"});
    // Uploading needs both a global place list and a record type for uploads. The steps below take
    // away one at a time: first the list, then the type by naming D107 alone.
    LocationList::setGlobalList(nullptr);
    EXPECT_FALSE(driver->wptEnabled());
    auto places = LocationList::create();
    places->locations.append(std::make_shared<Location>());
    LocationList::setGlobalList(places);
    EXPECT_TRUE(driver->wptEnabled());
    knows({"D107"});
    EXPECT_FALSE(driver->wptEnabled());
    // The list is shared by the whole program, so it must not stay set for the tests that follow.
    LocationList::setGlobalList(nullptr);
}

TEST_F(GarminDriver, TheProtocolListing) {
    const QString heading = pdbTxt(14472) + QStringLiteral(" = ");
    const QString indent(13, QLatin1Char(' '));
    // An empty table still gives the heading, with nothing after it.
    knows({});
    QString text;
    driver->addProtocolInfo(text);
    EXPECT_EQ(text, heading);
    // The first application protocol stays on the heading's line; each new group starts a
    // line; record types the program reads are marked.
    knows({"A010", "A100", "D108", "D103", "D107"});
    text.clear();
    driver->addProtocolInfo(text);
    // Each entry is its name and one mark, an exclamation mark or a blank, and a further blank
    // separates it from the next data type. So D107, unmarked and last, ends in a single blank.
    EXPECT_EQ(text, heading + "A010 " + "\r\n" + indent + "A100  D108! D103! D107 ");
    // A line that grew beyond 62 characters ends before the next entry; data types go on
    // 19 blanks in.
    knows({"A100", "D100", "D101", "D102", "D103", "D104", "D105", "D106", "D107", "D108", "D109", "D110"});
    text.clear();
    driver->addProtocolInfo(text);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    // The length is checked before an entry is added, so a line may end up longer than 62. With a
    // heading as wide as the 13 blanks of the indent, the line has 61 characters before D107 and
    // 67 after it, and D108 moves to the next line.
    EXPECT_EQ(lines[0], heading + "A100  D100! D101! D102! D103! D104! D105  D106  D107  ");
    EXPECT_EQ(lines[1], QString(19, QLatin1Char(' ')) + "D108! D109! D110!");
}

TEST_F(GarminDriver, ThreePlacesGoOutAsD108Records) {
    knows(garmintest::gpsmapProtocols());
    auto wallberg = std::make_shared<GarminPlace>(QStringLiteral("Wallberg"), QStringLiteral("Bayern"),
                                                  QStringLiteral("WAL"), 4770000, 1185000, 1700);
    wallberg->start = true;
    auto spitze = std::make_shared<GarminPlace>(QStringLiteral("Spitze"), QString(), QString(), 4700000, 1100000, 0);
    spitze->invalid = true;
    dialog.listAdapter.places = {koessen(), wallberg, spitze};
    // The selection counts from 1, so these are all three places.
    dialog.listAdapter.selected = {1, 2, 3};
    port->writes.clear();
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    // A count packet (27), one packet 35 for each place and a closing packet (12) with command 7.
    // The identifier is the short name and a tenth of the height in three digits: KOE and 930 give
    // KOE093. Without a short name it starts with letters of the name, as in SP0000. The comment
    // is the area in capitals, a hyphen and the name, or the name alone if there is no area.
    const QList<QByteArray> expected = {
        *kit::parseHex("10 1B 02 03 00 E0 10 03"),
        *kit::parseHex("10 23 49 00 00 00 60 06 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 47 34 E3 21 "
                       "34 93 D1 08 00 80 68 44 00 00 00 00 00 00 00 00 20 20 20 20 4B 4F 45 30 39 33 00 54 49 52 4F "
                       "4C 2D 4B 6F 65 73 73 65 6E 00 00 00 00 00 19 10 03"),
        *kit::parseHex("10 23 4B 00 00 00 60 09 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1E 85 EB 21 "
                       "06 3A 6D 08 00 80 D4 44 00 00 00 00 00 00 00 00 20 20 20 20 57 41 4C 31 37 30 00 42 41 59 45 "
                       "52 4E 2D 57 61 6C 6C 62 65 72 67 00 00 00 00 00 D3 10 03"),
        *kit::parseHex("10 23 42 00 00 00 60 61 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 C1 16 6C 21 "
                       "27 7D D2 07 00 00 00 00 00 00 00 00 00 00 00 00 20 20 20 20 53 50 30 30 30 30 00 53 70 69 74 "
                       "7A 65 00 00 00 00 00 77 10 03"),
        *kit::parseHex("10 0C 02 07 00 EB 10 03")};
    EXPECT_EQ(written(), expected);
    for (const auto& w : port->writes) EXPECT_FALSE(w.purgeFirst);
    // The count is sent low byte first: 300 = 44 + 1 * 256.
    EXPECT_EQ(driver->openWaypointSequence(300), garmintest::frame(27, garmintest::bytes({44, 1})));
}

// A place with a warning distance goes out in two transfers of three packets each: first as an
// ordinary waypoint, then as a proximity waypoint in packet 19, closed with command 3.
TEST_F(GarminDriver, ProximityWaypointsCarryTheirDistanceAfterTheRecord) {
    knows(garmintest::gpsmapProtocols());  // A400 with D108
    dialog.listAdapter.places = {koessen(250)};
    dialog.listAdapter.selected = {1};
    port->writes.clear();
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    const QList<QByteArray> w = written();
    ASSERT_EQ(w.size(), 6);
    EXPECT_EQ(w[1].at(1), 35);  // the ordinary waypoint first
    EXPECT_EQ(w[3], garmintest::frame(27, garmintest::bytes({1, 0})));
    // The distance 250 is the float 00 00 7A 43. It stands in the record's own field and once more
    // behind the record, so the data grows from 73 (49 hex) to 77 bytes (4D hex).
    EXPECT_EQ(w[4], *kit::parseHex("10 13 4D 00 00 00 60 06 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                   "47 34 E3 21 34 93 D1 08 00 80 68 44 00 00 00 00 00 00 7A 43 20 20 20 20 4B 4F 45 "
                                   "30 39 33 00 54 49 52 4F 4C 2D 4B 6F 65 73 73 65 6E 00 00 00 00 00 00 00 7A 43 AB "
                                   "10 03"));
    EXPECT_EQ(w[5], garmintest::frame(12, garmintest::bytes({3, 0})));
    // Without a distance the proximity packet is an ordinary waypoint.
    EXPECT_EQ(driver->location2PrxWaypointSequence(*koessen()).at(1), 35);
    // A403 alone: D103 records; neither: no proximity packets at all.
    knows({"A403", "D108"});
    const QByteArray d103 = driver->location2PrxWaypointSequence(*koessen(250));
    // A D103 record has a fixed 60 bytes, and the distance adds a float of 4. The table's D108 is
    // not used here, because A403 settles the record type.
    EXPECT_EQ(GarminPacket(d103).nutzdaten().size(), 60 + 4);
    // With neither A400 nor A403 the opening and closing packets must be empty as well, or the
    // unit would get a transfer that it does not know.
    knows({"A100", "D108"});
    EXPECT_TRUE(driver->location2PrxWaypointSequence(*koessen(250)).isEmpty());
    EXPECT_TRUE(driver->openPrxWaypointSequence(1).isEmpty());
    EXPECT_TRUE(driver->closePrxWaypointSequence().isEmpty());
}

TEST_F(GarminDriver, ALongCommentIsShortenedToFitThePacket) {
    knows({"D108"});
    auto p = std::make_shared<GarminPlace>(QString(300, QLatin1Char('x')), QStringLiteral("Area"),
                                           QStringLiteral("LNG"), 1, 1, 1);
    GarminPacket packet(driver->location2WaypointSequence(*p));
    ASSERT_TRUE(packet.validate());
    const QByteArray record = packet.nutzdaten();
    // The length of a packet is a single byte, so 255 is the most its data can hold. The fixed
    // fields take 48 bytes. With an identifier of six characters and its end byte, 195 characters
    // remain for the comment, besides its own end byte and the four empty texts.
    EXPECT_EQ(record.size(), 255);
    EXPECT_EQ(record.right(5), QByteArray(5, '\0'));  // the comment and four empty texts end it
}

TEST_F(GarminDriver, WaypointsReadFromTheUnitBecomePlaces) {
    knows(garmintest::gpsmapProtocols());
    EXPECT_EQ(driver->symRequest(), QStringLiteral("WPTINFO"));
    // The transfer opens with the number of records. From here the driver reads packets 35 with
    // the record type that the table named.
    feed(27, garmintest::bytes({3, 0}));
    EXPECT_EQ(driver->wptClass(), 108);
    feed(35, garmintest::d108("KOE093", "TIROL-Koessen", 4765432, 1240123, 930));
    feed(35, garmintest::d108("BRAUN", "", 4768000, 1155000, 1500));
    feed(35, garmintest::d108("KOE093", "Koessen landing", 4765432, 1240123, 931));  // the same place again
    // Three records but two places: the third replaces the name and height of the first instead of
    // adding an entry.
    ASSERT_EQ(driver->locationCount(), 2u);
    const UploadPlace& first = *driver->wptList().first();
    EXPECT_EQ(first.shortName(), QStringLiteral("KOE093"));
    EXPECT_EQ(first.name(), QStringLiteral("Koessen landing"));
    EXPECT_EQ(first.hoehe(), 931);
    // One unit of tolerance is needed because the position passes through semicircles in both
    // directions and loses a fraction each time.
    EXPECT_NEAR(first.breite(), 4765432, 1);  // semicircles and back, cut toward zero
    EXPECT_NEAR(first.laenge(), 1240123, 1);
    EXPECT_EQ(driver->wptList().last()->name(), QStringLiteral("BRAUN"));  // no comment: the identifier

    port->writes.clear();
    // The end of the waypoint transfer (command 7) makes the driver ask for the proximity
    // waypoints with command 3.
    feed(12, garmintest::bytes({7, 0}));
    EXPECT_EQ(written(), QList<QByteArray>{garmintest::frame(10, garmintest::bytes({3, 0}))});
    feed(27, garmintest::bytes({1, 0}));
    // The record has no extra distance behind it here, so the 500 in the listing comes from the
    // record's own field.
    feed(19, garmintest::d108("ZONE", "Danger zone", 4700000, 1100000, 2000, 500));
    // A known text in the log shows that the listing is appended and does not replace what was
    // there.
    dialog.log.setTextValue(QStringLiteral("before"));
    feed(12, garmintest::bytes({3, 0}));
    const QString indent(12, QLatin1Char(' '));
    // The listing covers both transfers and is sorted by name, not by identifier: BRAUN, Danger
    // zone, Koessen landing. The identifier takes 7 columns and the name 35. A distance takes the
    // last 7 of those, which leaves 28 for the name.
    EXPECT_EQ(dialog.log.textValue(), "before\r\n\r\n" + pdbTxt(13201) + " = BRAUN  " + QString("BRAUN").leftJustified(35) +
                                          "  1500 MSL\r\n" + indent + "ZONE   " +
                                          QString("Danger zone").leftJustified(28) + "[ 500m]  2000 MSL\r\n" + indent +
                                          "KOE093 " + QString("Koessen landing").leftJustified(35) + "   931 MSL");
}

TEST_F(GarminDriver, FixedWaypointNamesLoseTheirBlanks) {
    knows({"A100", "D103"});
    feed(27, garmintest::bytes({1, 0}));
    GarminWaypointRecord r;
    r.ident = QStringLiteral("AB CD ");
    r.comment = QStringLiteral("SOME WHERE");
    // D103 has fields of fixed width filled up with blanks. The driver removes the blanks inside a
    // text too, not just those at its end.
    feed(35, r.asBinString(103));
    ASSERT_EQ(driver->locationCount(), 1u);
    EXPECT_EQ(driver->wptList().first()->shortName(), QStringLiteral("ABCD"));
    EXPECT_EQ(driver->wptList().first()->name(), QStringLiteral("SOMEWHERE"));
    // A unit without a readable waypoint type delivers no places.
    knows({"A100", "D107"});
    feed(27, garmintest::bytes({1, 0}));
    // These are the same bytes that gave a place above, so the table alone makes the difference.
    // The place from the first read is gone as well.
    feed(35, r.asBinString(103));
    EXPECT_EQ(driver->locationCount(), 0u);
}

}  // namespace
}  // namespace vs
