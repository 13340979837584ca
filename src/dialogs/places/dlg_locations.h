#pragma once
// DLGLOCATIONS: the places dialog. A place list in the grid on the left, its route in the
// route list below the grid (only while the list has a route), the map on the right (the
// web map, or the own map pane on which routes, airspaces and selection areas are drawn),
// and a row of controls above the map: automatic sorting and the sort direction, the map
// switch, the three drawing modes, the kind and class filters and the floor limit.
//
//   auto* dialog = new DlgLocations(mainWindow, QStringLiteral("Germany"), {}, 1200, 800,
//                                   QStringLiteral("DLGLOCATIONS"));
//   dialog->fillLocationsFrom(LocationList::globalList());
//   dialog->postLoad(false);
//   dialog->show();
//
// User-interface thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <optional>

class QMimeData;

#include "dialogs/places/location_dialog_window.h"
#include "dialogs/places/map_drawing.h"
#include "dialogs/places/route_list_box.h"
#include "dialogs/places/web_map_places.h"
#include "foundation/texts.h"
#include "places/location_list.h"

namespace vs {

class DownloadWatcher;
class LocationListView;
class Menzul;
class RouteListBox;

// The altitude of a point of a drawn route (1/100000 degree); empty: the place's own
// look-up (terrain, then the web service when the pilot has an account).
using RouteAltitudeLookup = std::function<qint32(qint32 breite, qint32 laenge)>;
void setRouteAltitudeLookup(RouteAltitudeLookup lookup);

class DlgLocations : public LocationDialogWindow, public MapEditHost, public RouteListHost {
    Q_OBJECT
    // The browser control shows web addresses here.
    Q_PROPERTY(bool autoNav READ autoNav)
public:
    static constexpr int kCheckBoxHeight = 14;
    static constexpr int kClipboardTimerMs = 500;
    static constexpr int kFloorInputMs = 500;
    static constexpr int kSortInputMs = 500;
    static constexpr int kWatchRetryMs = 10000;

    DlgLocations(QWidget* owner, const QString& startAddress, const QString& caption, int width, int height,
                 const QString& symName);
    ~DlgLocations() override;

    // ---- the lists ----------------------------------------------------------------------------
    LocationListView* mainListBox() const { return grid_; }
    RouteListBox* routeListBox() const { return route_; }
    LocationListAdapter* mainListAdapter() override;
    LocationListPtr locationList() const;
    // FILLLOCATIONSFROM: binds the list to the grid.
    void fillLocationsFrom(const LocationListPtr& list);
    // POSTLOAD: to the first row and home; with routeCheck a list named ...001, ...002, ...
    // in order (at least two places) becomes a route.
    void postLoad(bool routeCheck);
    QString symName_() const { return symName__; }

    // ---- PlaceListOwner -----------------------------------------------------------------------
    bool showRouteList() override;
    // REFRESHMENU: the item groups ROUTE, NOROUTE and MAPS after the list's state.
    void refreshMenu() override;
    void updateCaption() override;
    bool performAutoSort(bool updateMode) override { return performAutoSort(updateMode, false); }
    // PERFORMAUTOSORT: with exactly one place chosen, sorts from it when automatic sorting
    // is on or when forced; updateMode remembers the mode as the automatic one.
    bool performAutoSort(bool updateMode, bool force);
    std::optional<QString> sortMode() const override;
    void setSortMode(const QString& mode) override;
    std::optional<GeoRectangle> visibleRectangle() override;
    bool mapsActive() const override;
    void setMapsActive(bool on);
    std::optional<QString> listInfo() const override { return listInfo_; }
    void setListInfo(const QString& info) override;
    bool onMainListBoxSelect() override;
    // Before another list replaces the shown one: a list that is not saved is kept unless
    // the pilot agrees.
    bool mayReplaceList() override;
    // The shown list has no file of its own (and is not the program's list).
    bool listUnsaved() const;
    // Whether the shown list may go with the window: a list that is not saved only when the
    // pilot agrees, asked as the close box asks. Nothing closes yet; the main window asks it
    // of every places window before the program ends.
    bool unsavedListMayGo();
    std::optional<bool> dragging() const override { return dragging_; }
    void setDragging(bool on) override { dragging_ = on; }
    std::optional<QString> symName() const override { return symName__; }
    // PSHOK (Escape in a place view): the dialog closes.
    void pshOk() override { closeByCommand(); }

    // ---- filters and sorting -----------------------------------------------------------------
    DlgLocations& changeLocationFilter(const QString& filter);
    DlgLocations& changeAirspaceFilter(const QString& filter);
    void setFilter(bool noRefresh = false);
    // The floor limit typed beside "Airspaces: <", in feet above sea level as the airspaces'
    // limits are written; 0 (no limit) for an empty field or one that reads as no number.
    qint32 floorLimit() const;
    void updateLocationSortCombo(bool force = false);
    void updateAirspaceSortCombo(bool force = false);
    void addOneAirspaceFilter(const QString& klasse);
    void enableAirspaceFilter(const QString& klasse, bool on = true);
    QString autoSort() const;
    // The filter texts as the adapter receives them.
    QString locationFilterText() const;
    QString airspaceFilterText() const;

    // ---- drawing on the own map ---------------------------------------------------------------
    MapDrawing& drawing() { return drawing_; }
    QString wantedEditMode() const override;
    std::optional<AirspacePtr> editedAirspace() const override { return drawing_.edited(); }
    AirspacePtr airspaceUnderEdit() const override { return drawing_.edited(); }
    MapEditHost* mapEditHost() override { return this; }
    std::optional<bool> noPaintHelper() const override { return suppressPaintHelper_; }
    std::optional<bool> optimize() const override { return true; }
    std::shared_ptr<AirspacePoint> editedAirspacePoint() const override { return drawing_.movingPoint(); }
    QString editMode() const override { return drawing_.editMode(); }
    AirspacePtr mapMouseClick(unsigned code, double latitude, double longitude, const AirspacePtr& airspaceHit,
                              const LocationPtr& placeHit, int section) override;
    std::shared_ptr<AirspacePoint> nearestEditPoint(double latitude, double longitude) override;
    // PSHGET: from the route list (or with one of its points) the point's task data;
    // otherwise the object, a marker the pilot set on the web map, a Google Earth placemark
    // on the clipboard or the grid's current place, offered in its add dialog. Places the
    // pilot dragged on the web map are taken over after a question.
    void pshGet(const LocationPtr& object) override;
    // Space in the grid or the route list.
    void pshGet() override;
    // The watch for route points dragged on the web map (every tick of the clipboard
    // timer): TRUE when one moved.
    bool checkRoutePointsMovedInGoogleMaps();
    // The question about places the pilot dragged on the web map; on Yes they take their
    // new positions. The map is shown anew either way.
    void takeMovedPlaces(const QList<MovedPlace>& moved);
    QTimer& clipboardTimer() { return clipboardTimer_; }
    bool autoNav() const { return true; }
    void resetEditedAirspace() override;
    // The route point dialog brackets its work with these two.
    void suppressPaintHelper() override { suppressPaintHelper_ = true; }
    void activatePaintHelper() override { suppressPaintHelper_ = false; }

    // ---- commands -----------------------------------------------------------------------------
    // A command of the menu, the toolbar or a context menu: the dialog's own, else the route
    // list's (when it came from there), else the grid's or its adapter's.
    bool runCommand(const QString& name, bool fromRouteList = false);
    // A new place at the position of the map address in the clipboard (or the text
    // given), offered in the place dialog; TRUE when one was added.
    bool takeLocationFromWebMap(const QString& text = {});
    // EXPORTMAPASHGT: the own map's visible area as tile and map set archives (the name
    // asked when none is given); TRUE when both archives were written.
    bool exportMapAsHgt(const QString& chosenName = {});
    // The report of the last export (HTML).
    QString lastExportReport() const { return lastExportReport_; }
    // Where a connected Skytraxx 2 is found for the export (tests give their folder).
    static std::function<QString()>& exportInstrumentRoot();
    // The web map of the area last shown, in the desktop's browser.
    bool openWebMap();
    // Files and places dropped on the dialog; TRUE when places were added.
    bool dropFiles(const QStringList& files);
    // What a drop brings: places dragged from another place window, or files.
    bool drop(const QMimeData& data);
    bool dropPlaces(const QString& sourceSymName);

    // ---- menu, toolbar, caption, download folder ------------------------------------------------
    Menzul* menu() const { return menu_.get(); }
    // The context menus of the place grid and of the route list.
    Menzul* gridMenu() const { return gridMenu_.get(); }
    Menzul* routeMenu() const { return routeMenu_.get(); }
    QMenuBar* menuBar() const { return menuBar_; }
    QWidget* toolbar() const { return toolbar_; }
    // _UPDATECONTROLS: map, drawing buttons, name and the list column after a change.
    void updateControls();
    // _UPDATESYMNAME: a dialog on a file list takes the first free DLGLOCATIONSn.
    void updateSymName();
    // GLOBALLISTOPENED: a places dialog of the program's dialog group shows the program's list.
    static bool globalListOpened();
    // PSHPRINT: the print preview of the map.
    void pshPrint();
    // PSHCLEAR: the list emptied (all of it, or keeping the pilot's own places) on request.
    void pshClear();
    // PSHROZURIZIZ: the program's planner page in the planner window, or the pilot's own
    // planner (the setting) at the current place in the desktop's browser.
    bool pshRozuriziz();
    // The planner's address: the built-in page, or the pilot's planner at the place.
    static QString plannerAddressFor(const LocationPtr& current);
    // _PROCESSDOWNLOADCHANGES: the first new or changed .WPT/.CUP file of the watcher's
    // rows (name first, marker last) is loaded into a file list and deleted. TRUE when
    // one was taken.
    bool processDownloadChanges(const QVariantList& changes, const QString& folder);
    // The watch of the download folder is made here (tests give none).
    static std::function<DownloadWatcher*(QObject*)>& downloadWatchFactory();
    DownloadWatcher* downloadWatcher() const { return watcher_; }
    // After the watch failed: when the watch of the download folder is tried again.
    QTimer& downloadWatchRetry() { return watchRetry_; }

    // ---- layout (tests read it) ---------------------------------------------------------------
    int listWidth() const;
    QRect gridRect() const;
    QRect routeRect() const;
    QRect mapRect() const;
    QComboBox* sortCombo() const { return cmbSort_; }
    QComboBox* locationFilterCombo() const { return cmbLocationFilter_; }
    QComboBox* airspaceFilterCombo() const { return cmbAirspaceFilter_; }
    QLineEdit* floorEdit() const { return sleFloor_; }
    QCheckBox* mapsCheck() const { return chkMaps_; }
    QCheckBox* autoSortCheck() const { return chkAutoSort_; }
    QTimer& floorTimer() { return floorTimer_; }
    QTimer& sortTimer() { return sortTimer_; }

protected:
    void webMapReported(const QString& name) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    // A language switch: everything the dialog shows takes the new language at once.
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    // The words of the control row, in the current language.
    void nameControls();
    // One entry per class of the class table (the FAI sectors aside), and the last for every
    // class it lacks; none ticked.
    void fillClassFilter();
    std::optional<qint32> typedFloorLimit() const;
    // The floor field's tip names its unit, or says that what it holds limits nothing.
    void markFloorLimit();
    void retranslate();
    void createMenu();
    // The height of the menu bar and toolbar above the controls.
    int topOffset() const;
    void onDownloadNotification();
    void startWatch();
    void downloadWatchFailed(const QString& error);
    void layoutAll();
    void adjust();
    static void releaseRouteControls(LocationList& list);
    bool listHasRoute() const;
    bool queryClose();
    void enableClipboardTimer(bool on, int delayMs = kClipboardTimerMs);
    void takeObject(const LocationPtr& object);
    void takePlace(const LocationPtr& place, bool shown);
    void takeAirspace(const AirspacePtr& airspace);
    // AUTOSORT and OWNMAPS changed in another window: the tick and the map follow.
    void followSettings();

    QString symName__;
    QString listInfo_;
    TextTable listInfoTexts_;  // the language listInfo_ was worded in
    bool dragging_ = false;
    bool fillingRoute_ = false;
    bool destroying_ = false;
    bool suppressPaintHelper_ = false;
    bool askingMoved_ = false;
    QString autoSort_;
    bool ownMapsSetting_ = false;  // OWNMAPS when this dialog last chose its map
    bool autoSortSetting_ = false;  // AUTOSORT as this dialog last saw or wrote it
    QList<QPair<QString, bool>> kindFilter_;   // letter, ticked
    QList<QPair<QString, bool>> classFilter_;  // class code, ticked; last: the classes the table lacks
    std::unique_ptr<MapDrawingHost> drawingHost_;
    MapDrawing drawing_;

    LocationListView* grid_ = nullptr;
    RouteListBox* route_ = nullptr;
    // The route's result above the route list: its caption and its picture.
    QLabel* xcInfo_ = nullptr;
    QLabel* xcBitmap_ = nullptr;
    std::weak_ptr<LocationList> routeShownFor_;
    QCheckBox* chkMaps_ = nullptr;
    QCheckBox* chkAutoSort_ = nullptr;
    QComboBox* cmbSort_ = nullptr;
    QRadioButton* rbSelect_ = nullptr;
    QRadioButton* rbAirspace_ = nullptr;
    QRadioButton* rbRoute_ = nullptr;
    QLabel* ftLocations_ = nullptr;
    QComboBox* cmbLocationFilter_ = nullptr;
    QLabel* ftAirspace_ = nullptr;
    QLineEdit* sleFloor_ = nullptr;
    QLabel* ftFloor_ = nullptr;
    QComboBox* cmbAirspaceFilter_ = nullptr;
    QTimer floorTimer_;
    QTimer sortTimer_;
    QTimer clipboardTimer_;
    QTimer watchRetry_;
    std::unique_ptr<Menzul> menu_;
    std::unique_ptr<Menzul> gridMenu_;
    std::unique_ptr<Menzul> routeMenu_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* toolbar_ = nullptr;
    DownloadWatcher* watcher_ = nullptr;
    QString lastExportReport_;
};

}  // namespace vs
