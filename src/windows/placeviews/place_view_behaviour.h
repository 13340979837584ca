#pragma once
// What the place grid and the place list box share: the key table, the type-ahead search,
// the route list's wheel, the one-second clipboard poll, the taking back of the focus from
// the map, the start of a place drag, and the commands a view passes on to its adapter.
//
// Each view owns one and calls it from its event handlers:
//
//   void keyPressEvent(QKeyEvent* e) override {
//       if (!behaviour_.keyPress(e)) QTableView::keyPressEvent(e);
//   }
//
// User-interface thread only.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "places/places_settings.h"
#include "places/location.h"
#include "ui/menus/menu_object.h"

class QKeyEvent;
class QWheelEvent;
class QWidget;

namespace vs {

class PlaceView;

class PlaceViewBehaviour : public QObject {
    Q_OBJECT
public:
    // places: what the type-ahead search looks through (the grid: the list and its active
    // overlays, the list box: the list alone).
    PlaceViewBehaviour(PlaceView& view, QWidget* widget, std::function<LocationPtrList()> places);

    // The type-ahead delay: DIRECTINPUTDELAY x 0.7 ms (1750 with the default of 2500).
    static int inputDelay();
    static constexpr int kClipboardPollMs = 1000;

    QTimer& inputTimer() { return input_; }
    QTimer& downloadTimer() { return download_; }
    // Starting always restarts the full delay; FALSE stops.
    void enableInputTimer(bool on);
    void enableDownloadTimer(bool on);
    // Whether the clipboard poll waits for a tick while the owner drags places.
    void setPollPausedWhileDragging(bool on) { pausePollWhileDragging_ = on; }

    // The owner's map holds the keyboard: the view handles nothing itself.
    bool mapHoldsControl() const;
    // The mouse came over the view while the map held control: the view takes it back.
    void mouseContact();
    // The owner drags places now.
    bool ownerDragging() const;

    // A key of the key table (taken on press and release; acts on press); TRUE when taken.
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    // The route list's wheel moves rows; TRUE when taken.
    bool wheel(QWheelEvent* event);

    // Whether a drag of places may start now: the owner offers DRAGGING (not dragging now)
    // and SYMNAME, and neither Ctrl nor Shift is held (by the event's modifiers or now).
    bool dragAllowed(Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Starts the drag of the stored selection through the place clipboard; TRUE when dropped.
    bool startDrag();

    // The commands a view answers by name, then its adapter's; FALSE when neither has one.
    bool runCommand(const QString& name);

    // The type-ahead search now (the input timer's expiry).
    void typeAheadSearch();
    // A name is being typed: its search waits for the delay.
    bool typingName() const;
    // A waiting search runs now, so that what follows acts on the row it finds.
    void finishTypeAhead();
    // The first place searched whose name, or else area, begins with the text (case ignored);
    // none for an empty text.
    LocationPtr placeBeginningWith(const QString& typed) const;

    // GETLOCATIONMENU: a new place menu of the places dialog in the current language; null
    // before the menu texts are loaded.
    static std::unique_ptr<Menzul> locationMenu();

private:
    void clipboardPoll();

    PlaceView& view_;
    QWidget* widget_;
    std::function<LocationPtrList()> places_;
    QTimer input_;
    QTimer download_;
    bool downloadEnabled_ = false;
    bool pausePollWhileDragging_ = false;
};

// Ctrl or Shift held: by the event's modifiers or the program's on-screen toggles.
bool ctrlHeld(Qt::KeyboardModifiers modifiers);
bool shiftHeld(Qt::KeyboardModifiers modifiers);

}  // namespace vs
