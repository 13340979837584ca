#pragma once
// The receiver test on the tracks dialog: its thermals button opens the receiver's port
// instead (receiver_test.h). Header only, like read_device_command.h: only the program,
// which links the tracks dialog too, compiles it.
//
//   vs::openReceiverTest(owner);   // modal; the port closes with the dialog

#include <QPushButton>

#include "dialogs/import/tracks_dialog.h"
#include "dialogs/instrument/receiver_test.h"

namespace vs {

inline void openReceiverTest(QWidget* owner) {
    DlgTracks dialog(owner);
    dialog.setObjectName(QStringLiteral("DLGFANET"));
    ReceiverTest receiver(&dialog);
    if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pshCopyThermals"))) {
        QObject::disconnect(button, &QPushButton::clicked, &dialog, &DlgTracks::pshCopyThermals);
        QObject::connect(button, &QPushButton::clicked, &receiver, [&receiver] { receiver.openReceiver(); });
    }
    dialog.exec();
}

}  // namespace vs
