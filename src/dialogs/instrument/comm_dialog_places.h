#pragma once
// The instrument dialog's list box in waypoint mode, inside the dialog only.
//
// PlaceAdapter  the places shown, as the drivers read and refill them (UploadListAdapter).
// WaypointView  the same list box as a place view with a place list adapter of its own, so
//               that the place menu's commands (distance and compass sorts, loading a route,
//               saving, editing a place) run as in every other place list.
//
// Both work on the dialog's rows only: the program's place list changes only when the pilot
// edits a place.

#include <memory>

#include "dialogs/instrument/comm_dialog_window.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_view.h"

namespace vs {

class CommDialogWindow::PlaceAdapter : public UploadListAdapter {
public:
    explicit PlaceAdapter(CommDialogWindow& dialog) : dialog_(dialog) {}
    int itemCount() const override { return static_cast<int>(places.size()); }
    UploadPlacePtr itemValue(int position) const override { return places.value(position - 1); }
    int firstSelected() const override;
    int nextSelected() const override;
    UploadPlaceList* locationList() const override { return list; }
    void fillUsing(const QList<LabelledPlace>& entries) override;
    void setCurrentItemNo(int position) override;
    void removeRow(int row);
    // The rows (from 1) selected, in list order.
    QList<int> selection() const;
    // The upload place of a record shown, or a new one for it.
    UploadPlacePtr placeOf(const LocationPtr& record) const;

    QList<UploadPlacePtr> places;
    QList<LocationPtr> records;  // the place records of the rows, one per place
    QStringList labels;
    UploadPlaceList* list = nullptr;

private:
    CommDialogWindow& dialog_;
    mutable QList<int> selected_;
    mutable int cursor_ = 0;
};

class CommDialogWindow::WaypointView : public PlaceView, public PlaceListOwner {
public:
    explicit WaypointView(CommDialogWindow& dialog);
    ~WaypointView() override;

    // The adapter bound to the place list the rows come from.
    LocationListAdapter& boundAdapter();

    // ---- PlaceView ----
    PlaceListOwner* owner() const override { return const_cast<WaypointView*>(this); }
    bool isListBox() const override { return true; }
    LocationListAdapter* adapter() const override { return adapter_.get(); }
    QWidget* widget() override;
    void fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) override;
    void performSortFromLocation(const LocationPtr& reference, const QString& mode) override;
    int itemCount() const override;
    int selectedCount() const override;
    int currentItemNo() const override;
    void setCurrentItemNo(int item) override;
    QString currentItem() const override;
    void setCurrentItem(const QString& text) override;
    LocationPtr getItemValue(int item) const override;
    void selectItem(int item) override;
    void deselectItem(int item) override;
    bool isSelected(int item) const override;
    void clearSelection() override;
    void markAllSuper() override;
    int firstSelected() override;
    int nextSelected() override;
    int getNextUnselectedRecNo() override;
    void deleteItem(int item) override;
    void setTop(int item) override;
    void updateFlightList() override;
    // The list box does these itself (or not at all): the adapter leaves them alone.
    bool virtualFilterCtr() const override { return true; }
    bool virtualCopy() const override { return true; }
    bool virtualPaste() const override { return true; }
    bool virtualToggleRoute() const override { return true; }

    // ---- PlaceListOwner ----
    QWidget* ownerWidget() override { return widget(); }
    bool showSelectedLocations() override;
    bool mapsActive() const override { return true; }
    bool ownMaps() const override;
    bool waypointMode() const override;

private:
    CommDialogWindow& dialog_;
    std::unique_ptr<LocationListAdapter> adapter_;
    QList<int> enumeration_;
    int enumerationAt_ = 0;
};

}  // namespace vs
