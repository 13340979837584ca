#include "airspace/overlay_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"

namespace vs {

namespace {

constexpr int kTextListing = 12631;
const QString kTitle = QStringLiteral("Overlays");

// The file name part of a name from outside; empty when it names no file of its own.
QString bareName(const QString& name) {
    const QString n = stripDir(name, true);
    if (n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0))) return {};
    return n;
}

}  // namespace

OverlaySettings& overlaySettings() {
    static OverlaySettings settings;
    return settings;
}

OverlayManager::OverlayManager()
    : cDir_(dataDir() + QStringLiteral("OVERLAYS/")), cCacheDir_(cDir_ + QStringLiteral("CACHE/")) {}

LocationListOverlayPtr OverlayManager::overlayOf(const OverlayEntryPtr& entry) {
    return entry ? std::dynamic_pointer_cast<LocationListOverlay>(entry->overlay) : nullptr;
}

QStringList OverlayManager::enabledNames() {
    const auto& enabled = overlaySettings().enabledOverlays;
    QStringList names = enabled ? enabled() : QStringList();
    for (QString& n : names) n = n.toUpper();
    return names;
}

QString OverlayManager::diskNameOf(const QString& upperName) const {
    for (const QString& name : QDir(cDir_).entryList(QDir::Files, QDir::Name))
        if (name.toUpper() == upperName) return name;
    return {};
}

void OverlayManager::initialize(Progress* progress, const QElapsedTimer& started) {
    VS_SCOPE("OVERLAYMANAGER:INITIALIZE");
    aOverlays_.clear();
    if (overlaySettings().fastMode || overlaySettings().suppressOverlays) return;
    for (const QString& name : QDir(cDir_).entryList(QDir::Files, QDir::Name)) {
        if (progress) {
            TimeBuilder elapsed;
            elapsed.fromSeconds(started.isValid() ? static_cast<qint32>(started.elapsed() / 1000) : 0);
            progress->update(pdbTxt(kTextListing) + QStringLiteral(" (") + name.toUpper() +
                             QStringLiteral(") ") + elapsed.time());
        }
        update(cDir_ + name, true);
    }
}

LocationListOverlayPtr OverlayManager::initOverlay(const QString& diskName) {
    const QString upper = diskName.toUpper();
    LocationListOverlayPtr overlay;
    for (const OverlayEntryPtr& e : aOverlays_) {
        const LocationListOverlayPtr o = overlayOf(e);
        if (o && o->file() == upper) {
            overlay = o;
            break;
        }
    }
    if (!overlay) overlay = std::make_shared<LocationListOverlay>();
    overlay->setFile(diskName, cDir_, cCacheDir_);
    return overlay;
}

bool OverlayManager::update(const QString& file, bool noQuestion) {
    VS_SCOPE("OVERLAYMANAGER:UPDATE");
    // Only the bare name of a file from outside names the file in the folder.
    const QString bare = bareName(file);
    if (bare.isEmpty()) return false;
    const QString upper = bare.toUpper();
    QString diskName = diskNameOf(upper);
    bool copied = false;
    if (!sameFolder(QFileInfo(file).absolutePath(), cDir_)) {
        const bool replace = diskName.isEmpty() || noQuestion ||
                             zulJaNeinBox(pdbTxt1(99623, cDir_ + bare), kTitle);
        if (replace) {
            // The copy lands beside the old file and replaces it only once complete; a failed
            // copy leaves the old file and its cache as they were.
            QVariantList failed;
            copied = fCopySafe(file, cDir_ + bare, failed);
            if (copied) {
                if (!diskName.isEmpty() && diskName != bare) QFile::remove(cDir_ + diskName);
                diskName = bare;
                QFile::remove(cCacheDir_ + upper + QStringLiteral(".XML"));
            } else {
                VS_TRACE(QStringLiteral("not copied: ") + file + QStringLiteral(" -> ") + cDir_ + bare);
            }
        }
    } else if (diskName.isEmpty()) {
        diskName = QFileInfo(file).fileName();
    }
    if (diskName.isEmpty()) diskName = bare;
    const LocationListOverlayPtr overlay = initOverlay(diskName);
    const bool known = std::any_of(aOverlays_.begin(), aOverlays_.end(),
                                   [&overlay](const OverlayEntryPtr& e) { return overlayOf(e) == overlay; });
    if (!known) {
        auto entry = std::make_shared<OverlayEntry>();
        entry->overlay = overlay;
        entry->enabled = enabledNames().contains(overlay->file());
        aOverlays_.append(entry);
    }
    return copied;
}

bool OverlayManager::deleteOverlay(const QString& name, bool noQuestion) {
    VS_SCOPE("OVERLAYMANAGER:DELETE");
    const QString bare = bareName(name);
    if (bare.isEmpty()) return false;
    const QString upper = bare.toUpper();
    const auto at = std::find_if(aOverlays_.begin(), aOverlays_.end(), [&upper](const OverlayEntryPtr& e) {
        const LocationListOverlayPtr o = overlayOf(e);
        return o && o->file() == upper;
    });
    if (at == aOverlays_.end()) return false;
    if (!noQuestion && !zulJaNeinBox(pdbTxt1(99624, cDir_ + bare), kTitle)) return false;
    overlayOf(*at)->deleteFiles();
    aOverlays_.erase(at);
    return true;
}

void OverlayManager::initializeAllOverlays() {
    VS_SCOPE("OVERLAYMANAGER:INITIALIZEALLOVERLAYS");
    const qsizetype unread = std::count_if(aOverlays_.begin(), aOverlays_.end(), [](const OverlayEntryPtr& e) {
        const LocationListOverlayPtr o = overlayOf(e);
        return o && !o->read();
    });
    std::unique_ptr<Progress> progress;
    if (unread > 0) {
        ProgressSpec spec;
        spec.lines = {pdbTxt1(99625, QString::number(aOverlays_.size()))};
        spec.steps = aOverlays_.size();
        progress = ui().startProgress(spec);
    }
    for (qsizetype i = aOverlays_.size() - 1; i >= 0; --i) {
        const LocationListOverlayPtr o = overlayOf(aOverlays_[i]);
        if (!o || !o->initialized()) aOverlays_.removeAt(i);
        if (progress) progress->update(QString());
    }
    if (progress) progress->end();
}

void OverlayManager::ensureOverlays() {
    if (!enabledNames().isEmpty()) initializeAllOverlays();
}

void OverlayManager::refreshFlags() {
    const QStringList names = enabledNames();
    for (const OverlayEntryPtr& e : aOverlays_) {
        const LocationListOverlayPtr o = overlayOf(e);
        if (o) e->enabled = names.contains(o->file());
    }
}

}  // namespace vs
