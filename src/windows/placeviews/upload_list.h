#pragma once
// The place list box as the instrument drivers see it: the upload interface over a place
// list adapter, so that a driver reads the places shown and fills the list with the places
// an instrument sent.
//
//   PlaceUploadList upload(listBox.adapter());
//   upload.itemValue(1)->name();
//   upload.fillUsing({{label, std::make_shared<LocationUploadPlace>(place)}});

#include "instruments/drivers/comm_dialog.h"
#include "places/location_list.h"

namespace vs {

class LocationListAdapter;

// LOCATIONLIST as the upload reads it.
class LocationUploadList : public UploadPlaceList {
public:
    explicit LocationUploadList(LocationListPtr list) : list_(std::move(list)) {}
    const LocationListPtr& list() const { return list_; }
    QString name() const override;
    bool route() const override;
    QList<UploadPlacePtr> routePoints() const override;

private:
    LocationListPtr list_;
};

class PlaceUploadList : public UploadListAdapter {
public:
    explicit PlaceUploadList(LocationListAdapter* adapter) : adapter_(adapter) {}

    int itemCount() const override;
    UploadPlacePtr itemValue(int position) const override;
    int firstSelected() const override;
    int nextSelected() const override;
    // The adapter's list as it stands now; null without one.
    UploadPlaceList* locationList() const override;
    // The instrument's places, shown as labelled.
    void fillUsing(const QList<LabelledPlace>& entries) override;
    void setCurrentItemNo(int position) override;

private:
    LocationListAdapter* adapter_;
    mutable std::unique_ptr<LocationUploadList> list_;
};

}  // namespace vs
