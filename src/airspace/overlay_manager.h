#pragma once
// The overlays of the run: one LocationListOverlay per file of the overlay folder
// (DATA/OVERLAYS/, caches in its CACHE/ folder), each paired with the flag the settings give
// it. Start-up lists the folder without reading a file; the first map or place display that
// wants overlays reads all of them once and drops those that cannot be read. Files come in
// by copy and go with their cache.
//
//   OverlayManager overlays;
//   overlays.initialize(progress, started);   // entries for every file, none read
//   overlays.ensureOverlays();                // reads all when any is enabled
//   overlays.update("/home/me/alps.txt", false);   // copied in (asks before replacing)
//
// Overlays are known by their bare file name in capitals. User-interface thread only.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

#include "airspace/overlay_file.h"
#include "places/places_settings.h"

namespace vs {

class Progress;

// What the manager reads of the settings; the application core fills it.
struct OverlaySettings {
    // OVERLAYS: the bare names, in capitals, of the overlays the user enabled.
    std::function<QStringList()> enabledOverlays;
    bool suppressOverlays = false;  // SUPPRESSOVERLAYS: no overlays this run
    bool fastMode = false;          // the developer switch "FastMode": no overlays either
};
OverlaySettings& overlaySettings();

class OverlayManager {
public:
    // The folders below this run's data folder; neither is created here.
    OverlayManager();

    QString asString() const { return QStringLiteral("OVERLAYMANAGER"); }
    // The entries themselves (shared with the place lists), not a copy.
    const OverlayEntries& overlays() const { return aOverlays_; }
    QString dir() const { return cDir_; }            // ends in "/"
    QString cacheDir() const { return cCacheDir_; }  // dir() + "CACHE/"

    // An entry per file of the folder, in name order, none read; none at all while overlays
    // are suppressed. The progress, when given, shows each file with the time since started.
    void initialize(Progress* progress, const QElapsedTimer& started);
    // Brings a file into the folder and into the entries. A file from elsewhere is copied in
    // (after asking, unless noQuestion, when the folder holds one of its name); the copy
    // replaces the old file only once complete. TRUE when the file was copied.
    bool update(const QString& file, bool noQuestion);
    // Erases the overlay's file and cache after asking (unless noQuestion) and drops its
    // entry; FALSE when there is no such overlay or the user said no.
    bool deleteOverlay(const QString& name, bool noQuestion);
    // Reads every overlay not read yet (with a progress display while any is unread) and
    // drops those that give no place list.
    void initializeAllOverlays();
    // initializeAllOverlays() when any overlay is enabled in the settings.
    void ensureOverlays();
    // The flags again from the settings.
    void refreshFlags();

    // The overlay of an entry.
    static LocationListOverlayPtr overlayOf(const OverlayEntryPtr& entry);

private:
    LocationListOverlayPtr initOverlay(const QString& diskName);
    // The name of the folder's file that is the overlay of that name in capitals; empty when
    // there is none.
    QString diskNameOf(const QString& upperName) const;
    static QStringList enabledNames();

    OverlayEntries aOverlays_;
    QString cDir_;
    QString cCacheDir_;
};

}  // namespace vs
