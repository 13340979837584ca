// The place grid's timers, keys and mouse: the delayed selection report, the delayed drag
// start, the Ctrl and Shift clicks that keep the current row, the double click.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/small_controls.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {

void LocationListView::keyPressEvent(QKeyEvent* event) {
    if (!behaviour_->keyPress(event)) QTableView::keyPressEvent(event);
}

void LocationListView::keyReleaseEvent(QKeyEvent* event) {
    if (!behaviour_->keyRelease(event)) QTableView::keyReleaseEvent(event);
}

void LocationListView::wheelEvent(QWheelEvent* event) {
    if (!behaviour_->wheel(event)) QTableView::wheelEvent(event);
}

void LocationListView::enterEvent(QEnterEvent* event) {
    behaviour_->mouseContact();
    QTableView::enterEvent(event);
}

void LocationListView::mousePressEvent(QMouseEvent* event) {
    behaviour_->mouseContact();
    if (behaviour_->mapHoldsControl()) {
        QTableView::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) adapter_->updateLastSelection();
    const bool ctrl = ctrlHeld(event->modifiers());
    const bool shift = shiftHeld(event->modifiers());
    if (ctrl || shift) {
        recNoBeforeMouseSelection_ = currentItemNo();
        if (!isSelected(recNoBeforeMouseSelection_)) recNoBeforeMouseSelection_ = adapter_->lastSelected();
    } else {
        recNoBeforeMouseSelection_ = 0;
    }
    // A row chosen by the pilot ends any drag the owner still counts as running.
    if (owner_ && owner_->dragging()) owner_->setDragging(false);
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !ctrl && !shift && behaviour_->dragAllowed())
        enableDragDelayTimer(true, event->buttons());
}

void LocationListView::mouseMoveEvent(QMouseEvent* event) {
    behaviour_->mouseContact();
    QTableView::mouseMoveEvent(event);
    // Each move with the button held restarts the delay: a drag starts once the mouse rests.
    if (event->buttons().testFlag(Qt::LeftButton) && dragDelayTimer_.isActive())
        enableDragDelayTimer(true, event->buttons());
}

void LocationListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) enableDragDelayTimer(false);
    QTableView::mouseReleaseEvent(event);
}

void LocationListView::mouseDoubleClickEvent(QMouseEvent*) {
    mouseButtonDoubleClick(viewport());
}

bool LocationListView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        std::any_of(info_.begin(), info_.end(), [watched](const auto& box) { return box == watched; })) {
        mouseButtonDoubleClick(watched);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void LocationListView::mouseButtonDoubleClick(QObject* source) {
    const int current = adapter_->currentItemNo();
    const LocationPtr place = current != 0 ? getItemValue(current) : nullptr;
    if (source == info_[1] || source == info_[2]) selectOverlays();
    else if ((source == this || source == viewport()) && place) adapter_->edit();
}

// ---- the selection report ----------------------------------------------------------------------

void LocationListView::enableSelectionTimer(bool on) {
    selectionTimer_.stop();
    if (on && suspendSelectionTimer_ <= 0) selectionTimer_.start(kSelectionTimeout);
}

void LocationListView::selectionChangedByGrid(const QItemSelection&, const QItemSelection& deselected) {
    // A Ctrl click that took a row out: the row to go back to is the last one still selected.
    if (!deselected.isEmpty() && recNoBeforeMouseSelection_ != 0) recNoBeforeMouseSelection_ = adapter_->lastSelected();
    enableSelectionTimer(true);
}

void LocationListView::delayedRowSelect() {
    if (behaviour_->ownerDragging()) {
        selectionTimer_.start(kSelectionTimeout);
        return;
    }
    suspendSelectionTimer();
    selectionTimer_.stop();
    const int current = currentItemNo();
    if (recNoBeforeMouseSelection_ != 0 && recNoBeforeMouseSelection_ != current) {
        // A Ctrl or Shift click changes the selection, not the current row.
        moveCurrentRow(recNoBeforeMouseSelection_);
    } else if (recNoBeforeMouseSelection_ == 0 && selectedCount() == 1) {
        setCurrentItemNo(firstSelected());
    }
    viewport()->update();
    if (owner_) reportSelection();
    recNoBeforeMouseSelection_ = 0;
    resetSelectionTimer();
}

void LocationListView::reportSelection() {
    if (lSuspended_) return;
    currentSelection_.clear();
    for (int n = firstSelected(); n != 0; n = nextSelected()) currentSelection_.append(n);
    lSuspended_ = true;
    owner_->onMainListBoxSelect();
    lSuspended_ = false;
    updateCaption();
}

// ---- the drag start ----------------------------------------------------------------------------

void LocationListView::enableDragDelayTimer(bool on, Qt::MouseButtons buttons) {
    dragDelayTimer_.stop();
    dragButtons_ = on ? buttons : Qt::NoButton;
    if (on) dragDelayTimer_.start(kDragDelayTimeout);
}

void LocationListView::delayedMouseDrag() {
    if (behaviour_->ownerDragging()) {
        dragDelayTimer_.start(kDragDelayTimeout);
        return;
    }
    const Qt::MouseButtons buttons = dragButtons_;
    enableDragDelayTimer(false);
    if (!buttons.testFlag(Qt::LeftButton) || ctrlHeld(Qt::NoModifier) || shiftHeld(Qt::NoModifier)) return;
    behaviour_->startDrag();
}

}  // namespace vs
