#include "logbook/logbuch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "persistence/damaged_file.h"
#include "persistence/json.h"
#include "persistence/object_reader.h"
#include "tracks/tracks_classes.h"

namespace vs {

namespace {

// Dated backups kept beside the logbook file, the new one included.
constexpr int kMaxBackups = 10;

LogbuchPtr& mainRef() {
    static LogbuchPtr logbook;
    return logbook;
}

bool& pendingRef() {
    static bool pending = false;
    return pending;
}

qint64 clampedCount(qint64 v) {
    return std::clamp<qint64>(v, 0, 0xFFFFFFFFLL);
}

// "Flugbuch.20240503.XML" for the base name "Flugbuch": eight digits between the dots.
bool isBackupName(const QString& name, const QString& baseName) {
    if (name.size() != baseName.size() + 13 || !name.startsWith(baseName + QLatin1Char('.')))
        return false;
    if (!name.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive)) return false;
    for (qsizetype i = baseName.size() + 1; i < baseName.size() + 9; ++i)
        if (!name.at(i).isDigit()) return false;
    return true;
}

// A plain file that holds the folder's name is kept under a new name beside it.
void moveFileAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + QStringLiteral(".moved-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".moved-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(path, aside)) {
        VS_TRACE(QStringLiteral("file in the way of the flight-file folder moved"), path, aside);
        zulMessageBox(pdbTxt2(12680, path, aside), pdbTxt(10064));
    } else {
        VS_TRACE(QStringLiteral("file in the way of the flight-file folder not moved"), path);
    }
}

}  // namespace

LogbuchSettings& logbuchSettings() {
    static LogbuchSettings settings{0, false, QStringLiteral(VS_VERSION_TEXT),
                                    QDate::currentDate()};
    return settings;
}

LogbuchServices& logbuchServices() {
    static LogbuchServices services;
    return services;
}

bool pendingLogbookChange() {
    return pendingRef();
}
void setPendingLogbookChange(bool pending) {
    pendingRef() = pending;
}

void markLogbookChanged(bool pendingWithoutWindow) {
    if (logbuchServices().setChange)
        logbuchServices().setChange(true);
    else if (pendingWithoutWindow)
        pendingRef() = true;
}

LogbuchPtr mainLogbuch() {
    return mainRef();
}

void setMainLogbuch(LogbuchPtr logbook) {
    mainRef() = std::move(logbook);
    Logbuch* const main = mainRef().get();
    setMainValueListOwner(main);
    setRawFlightLogbook(main);
    if (main)
        Flight::setFlightFileFolderProvider([] {
            const LogbuchPtr m = mainLogbuch();
            return m ? m->extDataDir() : QString();
        });
    else
        Flight::setFlightFileFolderProvider({});
}

// ---- Class ----------------------------------------------------------------------------------

const ClassInfo& Logbuch::staticClassInfo() {
    using L = Logbuch;
    constexpr int kHidden = visibility::kHidden;
    const auto list = [](const char* symbol) {
        return [symbol](const L& logbook) -> QVariant {
            const QVariantList* values =
                const_cast<L&>(logbook).valueList(QString::fromLatin1(symbol));
            return values ? *values : QVariantList();
        };
    };
    static const ClassInfo info = ClassBuilder<L>("LOGBUCH")
                                      .field("_AFLIGHTS", &L::aFlights_, kHidden)
                                      .field("_APILOTS", &L::aPilots_, kHidden)
                                      .field("_AWINGS", &L::aWings_, kHidden)
                                      .field("_AAREAS", &L::aAreas_, kHidden)
                                      .field("_ASTARTS", &L::aStarts_, kHidden)
                                      .field("_ALANDS", &L::aLands_, kHidden)
                                      .field("_APASSENGERS", &L::aPassengers_, kHidden)
                                      .field("_AHARNESSES", &L::aHarnesses_, kHidden)
                                      .field("_AREGISTRATIONS", &L::aRegistrations_, kHidden)
                                      .field("_APILOTJOBS", &L::aPilotJobs_, kHidden)
                                      .field("_CACTUALPATH", &L::cActualPath_, kHidden)
                                      .field("_NTANDEMLAST90D", &L::nTandemLast90D_, kHidden)
                                      .field("_NCHECKLAST3Y", &L::nCheckLast3Y_, kHidden)
                                      .field("_DCHECKDATE", &L::dCheckDate_, kHidden)
                                      .field("_SYMFLIGHTCLASS", &L::symFlightClass_, kHidden)
                                      .field("_NCOUNTSTART", &L::nCountStart_, kHidden)
                                      .field("_LSORTED", &L::lSorted_, kHidden)
                                      .field("VERSION", &L::version_)
                                      // The editor's choice lists by name (5.182).
                                      .property("PILOTLIST", list("PILOT"), nullptr)
                                      .property("PILOT2LIST", list("PILOT"), nullptr)
                                      .property("PILOTJOBLIST", list("PILOTJOB"), nullptr)
                                      .property("PILOT2JOBLIST", list("PILOTJOB"), nullptr)
                                      .property("WINGLIST", list("WING"), nullptr)
                                      .property("AREALIST", list("AREA"), nullptr)
                                      .property("STARTLIST", list("START"), nullptr)
                                      .property("LANDLIST", list("LAND"), nullptr)
                                      .property("REGISTRATIONLIST", list("REGISTRATION"), nullptr)
                                      .property("PASSENGERLIST", list("PASSENGER"), nullptr)
                                      .property("HARNESSLIST", list("HARNESS"), nullptr)
                                      .property("STARTARTLIST", [](const L&) -> QVariant {
                                          return startArtList();
                                      }, nullptr)
                                      .property("WINDBEARINGLIST", [](const L&) -> QVariant {
                                          QVariantList names;
                                          for (const QString& n : windBearingList())
                                              names.append(n);
                                          return names;
                                      }, nullptr);
    return info;
}

Logbuch::~Logbuch() {
    if (mainValueListOwner() == this) setMainValueListOwner(nullptr);
    if (rawFlightLogbook() == this) setRawFlightLogbook(nullptr);
}

std::shared_ptr<Logbuch> Logbuch::create() {
    auto logbook = std::make_shared<Logbuch>();
    logbook->init();
    return logbook;
}

void Logbuch::init() {
    aFlights_.clear();
    aPilots_.clear();
    aWings_.clear();
    aPilotJobs_.clear();
    aRegistrations_.clear();
    aPassengers_.clear();
    aHarnesses_.clear();
    setup();
}

Logbuch& Logbuch::destroy() {
    aFlights_.clear();
    for (QVariantList* list : {&aPilots_, &aWings_, &aAreas_, &aStarts_, &aLands_, &aPassengers_,
                               &aHarnesses_, &aRegistrations_, &aPilotJobs_})
        list->clear();
    return *this;
}

namespace {

constexpr int kLogbookIncompleteText = 90040;

// Fewer flights than the head line counts, or anything else left out on the way: the user is
// told, and the file is kept aside before the first save can write over it.
void reportIncompleteLogbook(const QString& path, const Logbuch& logbook,
                             const ReadLosses& losses) {
    const auto head = metadataFromXmlSerializedFile(path);
    bool counted = false;
    const qint64 expected =
        head ? head->get(QStringLiteral("COUNT")).toLongLong(&counted) : qint64(0);
    if (counted && expected > logbook.count())
        reportIncompleteFile(path, pdbTxt3(kLogbookIncompleteText, path,
                                           QString::number(logbook.count()),
                                           QString::number(expected)));
    else if (losses.any())
        reportIncompleteFile(path, entriesLostText(path, losses.total()));
}

}  // namespace

LogbuchPtr Logbuch::readFile(const QString& path) {
    VS_SCOPE("LOGBUCH:READFILE");
    registerTracksClasses();
    registerLogbookClasses();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    return protect(
        [&] {
            ReadLosses losses;
            auto logbook = std::dynamic_pointer_cast<Logbuch>(
                objectFromXmlSerializedFile(path, 100, &losses));
            if (logbook) reportIncompleteLogbook(path, *logbook, losses);
            return logbook;
        },
        [](const Error&) { return LogbuchPtr(); });
}

std::optional<QVariantList> Logbuch::serialize() const {
    // Names a field the logbook does not have: everything is stored.
    return QVariantList{QVariant(QVariantList{makeSymbol(QStringLiteral("MARKED"))})};
}

QString Logbuch::sortKey(const Flight& flight) {
    return flight.flightDate().toString(QStringLiteral("yyyyMMdd")) + flight.timeStart();
}

void Logbuch::sortFlights(bool newestFirst) {
    // Keys are computed once: a large logbook is sorted at every save.
    QList<std::pair<QString, FlightPtr>> keyed;
    keyed.reserve(aFlights_.size());
    for (const FlightPtr& f : aFlights_) keyed.append({f ? sortKey(*f) : QString(), f});
    if (newestFirst)
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i) aFlights_[i] = std::move(keyed[i].second);
}

void Logbuch::deserialize() {
    VS_SCOPE("LOGBUCH:DESERIALIZE");
    // Entries that were no flight in the file are dropped.
    aFlights_.removeIf([](const FlightPtr& f) { return !f; });
    for (const FlightPtr& f : aFlights_)
        if (Flight::isUnknownAreaWord(f->area())) f->setArea(QString());
    aAreas_.removeIf([](const QVariant& area) { return Flight::isUnknownAreaWord(area.toString()); });
    const qint64 start = countStart();
    if (!lSorted_) {
        sortFlights(false);
        for (qsizetype i = 0; i < aFlights_.size(); ++i) aFlights_[i]->setIndex(start + i + 1);
    }
    checkTandem(QDate::currentDate());
    idsInFile_.clear();
    for (const FlightPtr& f : aFlights_) idsInFile_.insert(f->id());
}

bool Logbuch::holdsFlightsAfterStart() const {
    const QDate started = logbuchSettings().startupDate;
    return std::any_of(aFlights_.begin(), aFlights_.end(), [&started](const FlightPtr& f) {
        return f && f->flightDate().isValid() && f->flightDate() > started;
    });
}

bool Logbuch::writeToFile(const QString& path, bool /*oneLine*/) {
    VS_SCOPE("LOGBUCH:WRITETOFILE");
    const LogbuchSettings& settings = logbuchSettings();
    version_ = settings.versionText;
    if (holdsFlightsAfterStart()) {
        zulErrorBox(pdbTxt1(99628, settings.startupDate.toString(QStringLiteral("dd.MM.yyyy"))),
                    properPdbTxt(10038));
        return false;
    }
    if (!aFlights_.isEmpty()) {
        sortFlights(true);
        lSorted_ = true;
    }
    const QString target = path.isEmpty() ? cActualPath_ : path;
    if (target.isEmpty()) {
        // A logbook that never had a file (an unreadable one, for example) is not written
        // anywhere by chance.
        VS_TRACE(QStringLiteral("logbook has no path, not written"));
        return false;
    }
    const QString folder = stripDir(target);
    if (!folder.isEmpty()) mkDirDeep(folder);
    // A run that lasts past midnight keeps the last day's state too before it is replaced.
    if (isMain() && target == cActualPath_) protect([&] { keepDailyBackup(target); });
    const bool written = SerializableBusinessObject::writeToFile(target, false);
    // Only once its own file no longer holds the deleted flights do their files go.
    if (written && target == cActualPath_) {
        removeDeletedFlightFiles();
        unsavedFlightFiles_.clear();  // their flights are in the file now
        unsavedRenames_.clear();
        idsInFile_.clear();
        for (const FlightPtr& f : aFlights_)
            if (f) idsInFile_.insert(f->id());
    }
    return written;
}

ObjectPtr Logbuch::metadata() const {
    auto json = std::make_shared<Json>();
    const QDateTime now = QDateTime::currentDateTime();
    json->set(QStringLiteral("VERSION"), logbuchSettings().versionText);
    json->set(QStringLiteral("TIMESTAMP"), now.date().toString(QStringLiteral("dd.MM.yyyy")) +
                                               QLatin1Char(':') +
                                               now.time().toString(QStringLiteral("hh:mm:ss")));
    json->set(QStringLiteral("COUNT"), count());
    if (!aFlights_.isEmpty()) {
        const FlightPtr& first = aFlights_.first();
        const FlightPtr& last = aFlights_.last();
        json->set(QStringLiteral("LASTFLIGHT"), first ? QVariant(first->flightDate()) : QVariant());
        json->set(QStringLiteral("FIRSTFLIGHT"), last ? QVariant(last->flightDate()) : QVariant());
    }
    json->set(QStringLiteral("SORTED"), lSorted_);
    return json;
}

// ---- Path, backups, flight-file folder --------------------------------------------------------

void Logbuch::setActualPath(const QString& path) {
    VS_SCOPE("LOGBUCH:ACTUALPATH");
    if (isMain() && !path.isEmpty()) {
        // Copy and delete failures are not reported: the path is stored regardless.
        protect([&] { keepDailyBackup(path); });
    }
    // The file the deletions were made in keeps those flights and needs their files. A cut
    // flight waiting for its paste is no such deletion: its files go along with the logbook
    // (updateExtFiles).
    if (path != cActualPath_)
        deletedFlightFiles_.removeIf([](const DeletedFlightFiles& d) { return !d.held; });
    cActualPath_ = path;
}

void Logbuch::keepDailyBackup(const QString& path) {
    const QFileInfo file(path);
    const QString base = ohneExt(path);
    const QString folder = stripDir(base, false, true);
    const QString baseName = base.mid(folder.size());
    const QDate written = fileDate(path);
    const QString backup = base + QLatin1Char('.') + written.toString(QStringLiteral("yyyyMMdd")) +
                           QStringLiteral(".XML");

    // Names sort by their date: the first is the oldest.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QStringList backups;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (isBackupName(name, baseName)) backups.append(name);
    std::sort(backups.begin(), backups.end());
    while (backups.size() >= kMaxBackups) {
        if (!QFile::remove(folder + backups.first()))
            VS_TRACE(QStringLiteral("backup not deleted"), folder + backups.first());
        backups.removeFirst();
    }

    if (!file.isFile() || QFileInfo::exists(backup) || written == QDate::currentDate()) return;
    if (file.size() > 0) {
        fCopy(path, backup, true);
    } else {
        // An empty logbook file is never kept.
        QFile::remove(path);
    }
}

QString flightFileFolderOf(const QString& logbookPath) {
    if (logbookPath.isEmpty()) return {};
    const QString folder = ohneExt(logbookPath);
    // A name without an extension would make the folder the logbook file itself, a name that
    // is only one (".xml") the folder the file lies in, "..XML" and "...XML" that folder or
    // the one above it.
    const QString name = stripDir(folder, true);
    if (folder != logbookPath && !name.isEmpty() && name != QLatin1String(".") &&
        name != QLatin1String(".."))
        return folder;
    return logbookPath + QStringLiteral("_files");
}

QString Logbuch::extDataDir(bool* created) {
    if (created) *created = false;
    const QString folder = flightFileFolderOf(cActualPath_);
    if (folder.isEmpty()) return {};
    const QFileInfo info(folder);
    if (!info.isDir()) {
        if (info.exists() || info.isSymLink()) moveFileAside(folder);
        if (mkDirDeep(folder) && created) *created = QFileInfo(folder).isDir();
    }
    return checkPath(folder);
}

// ---- Numbers, counts, identity ------------------------------------------------------------------

bool Logbuch::isMain() const {
    return mainRef().get() == this;
}

qint64 Logbuch::countStart() {
    const qint64 configured = clampedCount(logbuchSettings().countStart);
    if (nCountStart_ == 0 && configured != 0) {
        nCountStart_ = configured;
        if (isMain()) markLogbookChanged();
    }
    return nCountStart_;
}

qint64 Logbuch::setCountStart(qint64 n) {
    const qint64 value = n > 0 ? clampedCount(n) : clampedCount(logbuchSettings().countStart);
    if (value != nCountStart_) {
        nCountStart_ = value;
        if (isMain()) markLogbookChanged();
    }
    return nCountStart_;
}

void Logbuch::takeOwnValuesFrom(const Logbuch& other) {
    for (QVariantList Logbuch::*list : {&Logbuch::aPilots_, &Logbuch::aWings_, &Logbuch::aAreas_, &Logbuch::aStarts_,
                                        &Logbuch::aLands_, &Logbuch::aPassengers_, &Logbuch::aHarnesses_,
                                        &Logbuch::aRegistrations_, &Logbuch::aPilotJobs_})
        this->*list = other.*list;
    nTandemLast90D_ = other.nTandemLast90D_;
    nCheckLast3Y_ = other.nCheckLast3Y_;
    dCheckDate_ = other.dCheckDate_;
    nCountStart_ = other.nCountStart_;
}

void Logbuch::checkTandem(const QDate& date) {
    const QDate d = date.isValid() ? date : QDate::currentDate();
    dCheckDate_ = d;
    nTandemLast90D_ = 0;
    nCheckLast3Y_ = 0;
    for (const FlightPtr& f : aFlights_) {
        if (!f) continue;
        if (f->isValidCheckflug(d)) ++nCheckLast3Y_;
        if (f->isValidTandem(d)) ++nTandemLast90D_;
    }
}

QString Logbuch::id() const {
    return stripDir(ohneExt(cActualPath_), true) + QLatin1Char('(') +
           QString::number(count()) + QLatin1Char(')');
}

QVariantList* Logbuch::valueList(const QString& symbol) {
    const QString s = symbol.toUpper();
    if (s == QLatin1String("PILOT") || s == QLatin1String("PILOT2")) return &aPilots_;
    if (s == QLatin1String("PILOTJOB") || s == QLatin1String("PILOT2JOB")) return &aPilotJobs_;
    if (s == QLatin1String("WING")) return &aWings_;
    if (s == QLatin1String("AREA")) return &aAreas_;
    if (s == QLatin1String("START")) return &aStarts_;
    if (s == QLatin1String("LAND")) return hasFlightClass() ? &aStarts_ : &aLands_;
    if (s == QLatin1String("REGISTRATION")) return &aRegistrations_;
    if (s == QLatin1String("PASSENGER")) return &aPassengers_;
    if (s == QLatin1String("HARNESS")) return &aHarnesses_;
    return nullptr;
}

}  // namespace vs
