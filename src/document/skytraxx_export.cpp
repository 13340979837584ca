#include "document/skytraxx_export.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "foundation/file_copy.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "instruments/filebased/drive_scan.h"
#include "logbook/flight_files.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"

namespace vs {

namespace {

// A flight's step: "%1 created" on the card, or found there already.
constexpr int kTextCreated = 99796;
constexpr int kTextFoundOnTheCard = 99797;

QByteArray head500(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(500);
}

}  // namespace

QString skytraxxFlightFolder(const QString& root, const QDate& date, bool model2) {
    static const char* const months[] = {"Januar", "Februar", "März",     "April",
                                         "Mai",    "Juni",    "Juli",     "August",
                                         "September", "Oktober", "November", "Dezember"};
    const int m = qBound(1, date.month(), 12);
    const QString month = model2 ? QString::fromUtf8(months[m - 1])
                                 : QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    return root + QStringLiteral("flights/%1/").arg(date.year(), 4, 10, QLatin1Char('0')) + month;
}

QString skytraxxFileName(const Flight& flight) {
    const QString area = flight.area().toUpper();
    for (const QChar c : area)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return {};
    return flight.flightDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') +
           flight.timeStartUtc().left(5).replace(QLatin1Char(':'), QLatin1Char('.')) +
           QLatin1Char('_') + area + QStringLiteral(".IGC");
}

int exportToSkytraxx(DocumentHost& host, const QString& givenRoot) {
    VS_SCOPE("SDILOGBUCH:EXPORTTOSKYTRAXX3");
    QString root = givenRoot.isEmpty() ? getRootOfClass(QStringLiteral("SKYTRAXX2")) : givenRoot;
    if (root.isEmpty()) {
        zulErrorBox(pdbTxt(98112), pdbTxt(98113));
        return 0;
    }
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    if (!QFileInfo(root + QStringLiteral("flights")).isDir()) return 0;
    const bool model2 =
        !QDir(root + QStringLiteral("firmware")).entryList({QStringLiteral("*.skt")}, QDir::Files).isEmpty();
    const QString caption = pdbTxt1(98114, model2 ? QStringLiteral("2.0") : QStringLiteral("3.0"));
    const FlightSet set = host.getSelectedFlights(caption, true, true, false, true);
    if (set.count() == 0) {
        if (!zulJaNeinBox(pdbTxt(98115), caption))
            return 0;
        QStringList files;
        QDirIterator it(root + QStringLiteral("flights"), {QStringLiteral("*.igc")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files.append(it.next());
        ProgressSpec spec;
        spec.lines = {pdbTxt(98116)};
        spec.steps = files.size();
        std::unique_ptr<Progress> progress = ui().startProgress(spec);
        int corrected = 0;
        for (qsizetype i = files.size() - 1; i >= 0; --i) {
            progress->update(QString());
            if (files[i].right(4) != QLatin1String(".igc") &&
                QFile::rename(files[i], ohneExt(files[i]) + QStringLiteral(".igc")))
                ++corrected;
        }
        progress->end();
        zulMessageBox(pdbTxt2(98117, QString::number(corrected), QString::number(files.size())), caption);
        return 0;
    }
    const LogbuchPtr logbook = mainLogbuch();
    const QString folder = logbook ? logbook->extDataDir() : QString();
    QList<FlightPtr> flights;
    for (const FlightPtr& f : set.flights())
        if (f && !f->igc().isEmpty() && !folder.isEmpty() && QFileInfo(folder + f->igc()).isFile())
            flights.append(f);
    if (flights.isEmpty()) {
        zulErrorBox(pdbTxt(98118), caption);
        return 0;
    }
    ProgressSpec spec;
    spec.lines = {caption};
    spec.steps = flights.size() * 2;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    int copied = 0;
    int failed = 0;
    for (const FlightPtr& f : flights) {
        progress->update(infoZeile(*f));
        VS_TRACE(infoZeile(*f));
        const QByteArray head = head500(folder + f->igc());
        const QString target = skytraxxFlightFolder(root, f->flightDate(), model2);
        bool found = false;
        for (const QFileInfo& onCard :
             QDir(target).entryInfoList({QStringLiteral("*.igc")}, QDir::Files))
            if (head500(onCard.absoluteFilePath()) == head) {
                found = true;
                break;
            }
        VS_TRACE(found ? QStringLiteral("found by content") : QStringLiteral("not on the card"));
        QString name;
        if (!found) {
            name = skytraxxFileName(*f);
            if (name.isEmpty() || QFileInfo::exists(target + QLatin1Char('/') + ohneExt(name) + QStringLiteral(".igc")))
                name = f->igc();
            if (QFileInfo::exists(target + QLatin1Char('/') + ohneExt(name) + QStringLiteral(".igc")))
                found = true;
        }
        VS_TRACE(target + QLatin1Char('/') + name + (found ? QStringLiteral(" FOUND") : QString()));
        bool done = false;
        if (!found && !QDir().mkpath(target)) {
            ++failed;
        } else if (!found) {
            QString source = f->igc();
            // The logbook's file takes the card's name only when the renaming worked.
            if (name != f->igc() && !QFileInfo::exists(folder + name) &&
                QFile::rename(folder + f->igc(), folder + name)) {
                // Until the logbook is saved its file names the old name.
                logbook->renamedUnlessSaved(f->igc(), name);
                f->setIgc(name);
                source = name;
                markLogbookChanged();
            }
            // Copied beside and renamed into place: a failed copy leaves no piece of a track
            // that a later run would take for the whole one.
            QVariantList refused;
            done = fCopySafe(folder + source, target + QLatin1Char('/') + ohneExt(name) + QStringLiteral(".igc"),
                             refused);
            if (done)
                ++copied;
            else
                ++failed;
        }
        const QString shown = found ? QString() : name;
        progress->update(done    ? pdbTxt1(kTextCreated, shown)
                         : found ? pdbTxt(kTextFoundOnTheCard)
                                 : pdbTxt1(14498, shown));
    }
    progress->end();
    if (failed > 0)
        zulErrorBox(pdbTxt2(14499, QString::number(failed), QString::number(flights.size())), caption);
    return copied;
}

}  // namespace vs
