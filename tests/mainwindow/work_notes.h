#pragma once
// What the pilot sees of the work in hand: its progress box, and the note beside it that says a
// choice he made meanwhile was not carried out.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "ui/progress_dialog.h"

namespace vs::test {

inline DlgProcess* progressOfTheWork() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// The note that says a choice was not carried out, while it shows.
inline QLabel* notDoneNote() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* note = qobject_cast<QLabel*>(w); note && note->objectName() == "CHOICEREFUSED" && note->isVisible())
            return note;
    return nullptr;
}

}  // namespace vs::test
