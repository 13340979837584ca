#pragma once
// LOCATIONLISTBOX: the coloured list box form of a place list, one text row per place, beside
// the place grid. Like the grid it owns a place list adapter and is its implementor; it keeps
// the rows in the order handed over (no sorting of its own), allows extended selection,
// shares the grid's keys, type-ahead search and clipboard poll, and starts a drag of places
// at once. The route list and the instrument dialog's place list derive from it.
//
//   LocationListBox box(&owner, &dialog);   // bound to the global place list
//   box.adapter()->getContents();
//
// Rows are coloured by their places' display flags through the window library's colour
// list. User-interface thread only.

#include <memory>

#include "ui/owner_draw_list.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_view.h"
#include "windows/placeviews/place_view_behaviour.h"

namespace vs {

class LocationListBox : public ColorListBox, public PlaceView {
    Q_OBJECT
public:
    explicit LocationListBox(PlaceListOwner* owner, QWidget* parent = nullptr);
    ~LocationListBox() override;

    // ---- PlaceView ---------------------------------------------------------------------------
    PlaceListOwner* owner() const override { return owner_; }
    bool isListBox() const override { return true; }
    LocationListAdapter* adapter() const override { return adapter_.get(); }
    QWidget* widget() override { return this; }
    void fillUsing(DisplayRows& rows, PlaceRowOrder order, bool reuse) override;
    void performSortFromLocation(const LocationPtr& reference, const QString& mode) override;
    int itemCount() const override { return count(); }
    int selectedCount() const override;
    int currentItemNo() const override { return QListWidget::currentRow() + 1; }
    void setCurrentItemNo(int item) override;
    QString currentItem() const override;
    void setCurrentItem(const QString& text) override;
    LocationPtr getItemValue(int item) const override;
    void selectItem(int item) override;
    void deselectItem(int item) override;
    bool isSelected(int item) const override;
    bool isRecordSelected(int item) const override { return isSelected(item); }
    void clearSelection() override { QListWidget::clearSelection(); }
    void markAllSuper() override { markAll(); }
    int firstSelected() override;
    int nextSelected() override;
    int getNextUnselectedRecNo() override;
    void deleteItem(int item) override;
    void setTop(int item) override;

    // The colours of a row come from its place's display flags.
    bool isItemIgnored(const QVariant& value) const override;
    bool isItemInvalid(const QVariant& value) const override;
    bool isItemDeprecated(const QVariant& value) const override;
    bool isItemNewer(const QVariant& value) const override;
    bool isItemSpecial(const QVariant& value) const override;
    bool isItemSpecial2(const QVariant& value) const override;
    bool isItemSpecial3(const QVariant& value) const override;

    // The commands of the view, then its adapter's (a view's NOMETHOD).
    bool runCommand(const QString& name) { return behaviour_->runCommand(name); }
    // GETLOCATIONMENU: the places dialog's place menu, new for each call.
    static std::unique_ptr<Menzul> getLocationMenu() { return PlaceViewBehaviour::locationMenu(); }
    PlaceViewBehaviour& behaviour() { return *behaviour_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    PlaceListOwner* owner_;
    std::unique_ptr<LocationListAdapter> adapter_;
    PlaceViewBehaviour* behaviour_;
    QList<int> enumeration_;
    int enumerationAt_ = 0;
    QPoint pressAt_;
    bool pressed_ = false;
};

}  // namespace vs
