// Tasks and flights by address: a GPX task (a planner task becomes the route) or an IGC
// flight (take-off, landing and thermals) downloaded and pasted into the shown list. An
// address found in the clipboard is offered to the pilot once; nothing is fetched unasked.

#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "online/contest_server.h"
#include "online/http.h"
#include "windows/placeviews/place_downloads.h"
#include "online/url_fetch.h"
#include "places/place_import.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_clipboard.h"
#include "windows/placeviews/place_views_services.h"
#include "windows/placeviews/task_address.h"

namespace vs {

namespace {

constexpr int kTextGpxInGlobalList = 14118;
constexpr int kTextGpxTaskCaption = 14119;
constexpr int kTextGpxProgress = 14120;
constexpr int kTextPlannerTask = 14121;
constexpr int kTextTrianglePoint = 14122;
constexpr int kTextTaskPoint = 14123;
constexpr int kTextIgcInGlobalList = 14124;
constexpr int kTextIgcCaption = 14125;
constexpr int kTextIgcProgress = 14126;
constexpr int kTextNotGpx = 14691;
constexpr int kTextNotIgc = 14692;
constexpr int kTextReplaceTask = 14693;
constexpr int kTextOfferAddress = 14694;
constexpr int kTextOfferCaption = 14695;

// The addresses already offered to the pilot in this run: each is asked once.
QSet<QString>& offeredAddresses() {
    static QSet<QString> offered;
    return offered;
}

QString hostOf(const QString& address) {
    return QUrl(address.trimmed()).host();
}

}  // namespace

QByteArray LocationListAdapter::downloadTask(const QString& address, Progress* progress) const {
    const qint64 limit = placeViewsSettings().maxTaskBytes;
    // The encrypted address first, where the server offers it.
    const QString secure = secureCandidate(address);
    if (!secure.isEmpty()) {
        const HttpReply reply = fetchWithLimit(secure, limit, 15000, progress);
        if (reply.status != 0) {
            if (reply.ok()) return reply.body;
            VS_TRACE(QStringLiteral("download error ") + QString::number(reply.status) + QLatin1Char(' ') + reply.error);
            return {};
        }
    }
    if (progress && progress->cancelled()) return {};
    const HttpReply reply = fetchWithLimit(address.trimmed(), limit, HttpClient::kDefaultTimeoutMs, progress);
    if (!reply.ok()) {
        VS_TRACE(QStringLiteral("download error ") + reply.error);
        return {};
    }
    return reply.body;
}

void LocationListAdapter::pasteTaskList(const LocationListPtr& list) {
    setPlaceClipboard(list);
    if (!implementor_ || !implementor_->virtualPaste()) paste();
}

void LocationListAdapter::checkClipboard() {
    if (globalList() || !placeViewsTopMost(owner())) return;
    const QString text = placeViewsClipboardText().trimmed();
    if (!validateUrl(text) || offeredAddresses().contains(text)) return;
    offeredAddresses().insert(text);
    if (!zulJaNeinBox(pdbTxt2(kTextOfferAddress, hostOf(text), text), pdbTxt(kTextOfferCaption))) return;
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("gpx"))) getGpx(text);
    else if (lower.contains(QLatin1String("igc"))) getIgc(text);
}

void LocationListAdapter::getGpx(const QString& given) {
    VS_SCOPE("LOCATIONLISTADAPTER:GETGPX");
    if (globalList()) {
        zulMessageBox(pdbTxt(kTextGpxInGlobalList), pdbTxt(kTextGpxTaskCaption));
        return;
    }
    const QString address = (given.isEmpty() ? placeViewsClipboardText() : given).trimmed();
    const bool planner = isPlannerTask(address, plannerAddress());
    if (validateUrl(address) && address.toUpper().contains(QLatin1String("GPX")) && list_) {
        std::unique_ptr<Progress> progress =
            ui().startProgress({QString(), {pdbTxt(kTextGpxProgress), planner ? pdbTxt(kTextPlannerTask) : address}, 1});
        progress->enableCancel(true);
        const QByteArray body = downloadTask(address, progress.get());
        if (!body.isEmpty() && !looksLikeGpx(body)) {
            progress->end();
            zulErrorBox(pdbTxt1(kTextNotGpx, address), pdbTxt(kTextGpxTaskCaption));
        } else if (!body.isEmpty()) {
            const QString text = answerText(body);
            auto task = LocationList::create();
            importGpx(*task, text, true, false, false, false);
            if (planner) {
                // The places of the previous task make way, unless the pilot keeps them.
                clearSelection();
                int previous = 0;
                for (int n = 1; n <= itemCount(); ++n) {
                    const LocationPtr p = getItemValue(n);
                    if (p && p->turnPoint) {
                        selectItem(n);
                        ++previous;
                    }
                }
                if (previous > 0) {
                    if (zulJaNeinBox(pdbTxt1(kTextReplaceTask, QString::number(previous)), pdbTxt(kTextGpxTaskCaption))) {
                        deleteRows(true);
                    } else {
                        for (const LocationPtr& p : selectedLocations()) p->turnPoint = false;
                        clearSelection();
                    }
                }
                numberTaskPlaces(*task, isTriangleTask(text), pdbTxt(kTextTrianglePoint), pdbTxt(kTextTaskPoint));
                bool refused = false;
                for (const LocationPtr& p : task->locations) {
                    if (!p || !p->turnPoint) continue;
                    p->retrieveAltitude(false, refused);
                    p->retrieveCountry(refused);
                }
            }
            pasteTaskList(task);
            list_->clearRoutePoints();
            if (planner) {
                int first = 0;
                for (int n = 1; n <= itemCount(); ++n) {
                    const LocationPtr p = getItemValue(n);
                    if (!p || !p->turnPoint) continue;
                    list_->addRoutePoint(*p, nullptr, QString(p->name).remove(QStringLiteral("FAI-")));
                    if (first == 0) first = n;
                }
                if (list_->route() && first > 0) selectItem(first);
            }
            progress->end();
        } else {
            progress->end();
        }
        showRouteList();
    }
    ownerRefreshMenu();
}

void LocationListAdapter::getIgc(const QString& given) {
    VS_SCOPE("LOCATIONLISTADAPTER:GETIGC");
    if (globalList()) {
        zulMessageBox(pdbTxt(kTextIgcInGlobalList), pdbTxt(kTextIgcCaption));
        return;
    }
    QString address = given.isEmpty() ? placeViewsClipboardText() : given;
    processIgcDownloadUrl(address);
    if (address.isEmpty() || !list_) return;
    std::unique_ptr<Progress> progress = ui().startProgress({QString(), {pdbTxt(kTextIgcProgress), address}, 1});
    progress->enableCancel(true);
    const QByteArray body = downloadTask(address, progress.get());
    if (!body.isEmpty() && !looksLikeIgc(body)) {
        progress->end();
        zulErrorBox(pdbTxt1(kTextNotIgc, address), pdbTxt(kTextIgcCaption));
        return;
    }
    if (!body.isEmpty()) {
        // The flight's reader takes a file: a private one of this run.
        QTemporaryFile file(tempDirectory() + QStringLiteral("flightXXXXXX.igc"));
        if (file.open() && file.write(body) == body.size() && file.flush()) {
            auto flight = LocationList::create();
            importFromIgc(*flight, file.fileName(), progress.get());
            pasteTaskList(flight);
        }
    }
    progress->end();
}

}  // namespace vs
