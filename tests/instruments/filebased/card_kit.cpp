#include "card_kit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "airspace/airspace_classes.h"
#include "foundation/texts.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/filebased/filebased_drivers.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "places/places_classes.h"

namespace vs::card {

namespace {

// "ddmmmmmN": degrees and thousandths of minutes.
QString igcAngle(double value, int degreeDigits, char positive, char negative) {
    const double a = std::abs(value);
    const int degrees = static_cast<int>(a);
    const int milliMinutes = static_cast<int>(std::lround((a - degrees) * 60000));
    return QStringLiteral("%1%2%3")
        .arg(degrees, degreeDigits, 10, QLatin1Char('0'))
        .arg(milliMinutes, 5, 10, QLatin1Char('0'))
        .arg(QLatin1Char(value < 0 ? negative : positive));
}

void put16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void set16(QByteArray& b, qsizetype at, quint32 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void set32(QByteArray& b, qsizetype at, quint32 v) {
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, v >> 16);
}
QByteArray utf16z(const QString& s) {
    QByteArray b;
    for (QChar c : s) put16(b, c.unicode());
    put16(b, 0);
    return b;
}
// A block of a version resource: length, value length, type, key, value, children.
QByteArray versionBlock(const QString& key, const QByteArray& value, quint32 valueLength, quint32 type,
                        const QList<QByteArray>& children = {}) {
    QByteArray b;
    put16(b, 0);
    put16(b, valueLength);
    put16(b, type);
    b += utf16z(key);
    while (b.size() % 4) b.append('\0');
    b += value;
    for (const QByteArray& child : children) {
        while (b.size() % 4) b.append('\0');
        b += child;
    }
    set16(b, 0, quint32(b.size()));
    return b;
}

}  // namespace

QByteArray igcFlight(const IgcSpec& spec) {
    QString text = spec.aRecord + QStringLiteral("\r\n");
    const QString ddmmyy = spec.date.toString(QStringLiteral("ddMMyy"));
    if (spec.withDate)
        text += spec.longDateForm ? QStringLiteral("HFDTEDATE:") + ddmmyy + QStringLiteral(",01\r\n")
                                  : QStringLiteral("HFDTE") + ddmmyy + QStringLiteral("\r\n");
    text += QStringLiteral("HFPLTPILOTINCHARGE:Test Pilot\r\n");
    if (spec.blankLineBeforeFixes) text += QStringLiteral("\r\n");
    if (spec.withFixes) {
        for (int s = 0; s <= spec.seconds; s += 2) {
            const double lat = 47.0 + s * 0.0001;
            const double lon = 11.0 + s * 0.00015;
            const int alt = 1000 + (s < spec.seconds / 2 ? s * 2 : (spec.seconds - s) * 2);
            text += QStringLiteral("B") + spec.start.addSecs(s).toString(QStringLiteral("HHmmss")) +
                    igcAngle(lat, 2, 'N', 'S') + igcAngle(lon, 3, 'E', 'W') + QStringLiteral("A") +
                    QStringLiteral("%1%2\r\n").arg(alt, 5, 10, QLatin1Char('0')).arg(alt + 20, 5, 10, QLatin1Char('0'));
        }
    }
    text += QStringLiteral("G0123456789ABCDEF\r\n");
    return text.toLatin1();
}

// ---- card trees --------------------------------------------------------------------------------

CardTree::CardTree() { EXPECT_TRUE(dir_.isValid()); }

QString CardTree::root() const { return dir_.path() + QLatin1Char('/'); }

void CardTree::mkdir(const QString& relative) const { EXPECT_TRUE(QDir().mkpath(path(relative))); }

void CardTree::write(const QString& relative, const QByteArray& bytes) const {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
}

QByteArray CardTree::read(const QString& relative) const {
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool CardTree::exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

bool CardTree::copyShared(const QString& name, const QString& relative) const {
    const QString source = sharedIgc(name);
    if (source.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path(relative)).path());
    return QFile::copy(source, path(relative));
}

QStringList CardTree::files() const {
    QStringList out;
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next().mid(root().size());
    out.sort();
    return out;
}

QString sharedIgc(const QString& name) {
    const QString file = QStringLiteral(VS_SHARED_DATA "/igc/") + name;
    return QFileInfo(file).isFile() ? file : QString();
}

// ---- a program file with a version block -------------------------------------------------------

QByteArray peWithProductVersion(const QString& version) {
    QByteArray fixed;
    put32(fixed, 0xFEEF04BD);
    fixed.append(48, '\0');
    const QByteArray entry = versionBlock(QStringLiteral("ProductVersion"), utf16z(version), quint32(version.size() + 1), 1);
    const QByteArray info = versionBlock(
        QStringLiteral("VS_VERSION_INFO"), fixed, 52, 0,
        {versionBlock(QStringLiteral("StringFileInfo"), {}, 0, 1,
                      {versionBlock(QStringLiteral("040904E4"), {}, 0, 1, {entry})})});

    const quint32 rva = 0x1000;
    const quint32 align = 0x200;
    QByteArray rsrc;
    // resource type 16 (version) -> name 1 -> language 0x409 -> data
    const auto directory = [&](quint32 id, quint32 data) {
        rsrc.append(12, '\0');
        put16(rsrc, 0);
        put16(rsrc, 1);
        put32(rsrc, id);
        put32(rsrc, data);
    };
    directory(16, 0x80000000u | 0x18);
    directory(1, 0x80000000u | 0x30);
    directory(0x409, 0x48);
    put32(rsrc, rva + 0x58);
    put32(rsrc, quint32(info.size()));
    put32(rsrc, 0);
    put32(rsrc, 0);
    rsrc += info;

    QByteArray b(64, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    set32(b, 0x3C, 0x40);
    b += QByteArray("PE\0\0", 4);
    put16(b, 0x14C);  // i386
    put16(b, 1);      // one section
    b.append(12, '\0');
    put16(b, 224);  // optional header
    put16(b, 0x0102);
    const qsizetype opt = b.size();
    b.append(224, '\0');
    set16(b, opt, 0x10B);
    set32(b, opt + 92, 16);        // data directories
    set32(b, opt + 96 + 16, rva);  // the resource directory
    set32(b, opt + 96 + 20, quint32(rsrc.size()));
    b += QByteArray(".rsrc\0\0\0", 8);
    put32(b, quint32(rsrc.size()));
    put32(b, rva);
    const quint32 raw = (quint32(rsrc.size()) + align - 1) & ~(align - 1);
    put32(b, raw);
    put32(b, align);
    b.append(16, '\0');
    b.append(int(align - b.size()), '\0');
    b += rsrc;
    b.append(int(align + raw - b.size()), '\0');
    return b;
}

// ---- the fixture -------------------------------------------------------------------------------

QString CardUi::saveFileName(const QString& caption, const QString& folder, const QString& filterText) {
    suggested = folder;
    filter = filterText;
    return ScriptedChooser::saveFileName(caption, folder, filterText);
}

FileBasedTest::FileBasedTest() {
    registerPlacesClasses();
    loadLanguage(QStringLiteral("ENG"));
    registerFileBasedDrivers();
    resetGpsDumpExeSearch();
}

FileBasedTest::~FileBasedTest() {
    setInstrumentListHooks(nullptr);
    resetGpsDumpExeSearch();
}

bool FileBasedTest::connect(const FilebasedFamilyPtr& driver, bool readFlights) {
    dialog.setDriver(driver);
    driver->setSerialDevice(std::make_shared<SerialDummy>());
    driver->setCommControl(&dialog.log);
    driver->setCommDialog(&dialog);
    const bool connected = driver->connected();
    driver->setReadMode(connected);
    if (!connected) return false;
    if (readFlights)
        driver->requestFlightMemory();
    else
        driver->requestDirect();
    return true;
}

FilebasedFamilyPtr FileBasedTest::driverOn(const QString& cls, const CardTree& card) {
    auto driver = std::dynamic_pointer_cast<FilebasedFamily>(DriverRegistry::instance().create(cls));
    EXPECT_TRUE(driver) << cls.toStdString();
    if (!driver) return nullptr;
    driver->setPort(QStringLiteral("FILE"));
    const QString root = driver->getRoot(card.root());
    EXPECT_FALSE(root.isEmpty()) << cls.toStdString();
    driver->setRoot(root);
    return driver;
}

QList<int> FileBasedTest::numbers() const {
    QList<int> out;
    for (const RawFlightPtr& f : const_cast<kit::RecordingCommDialog&>(dialog).flights()) out << f->number();
    return out;
}

}  // namespace vs::card
