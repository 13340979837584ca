#pragma once
// The receiver test on the tracks dialog: its thermals button opens the receiver's port
// instead (receiver_test.h). Header only, like read_device_command.h: only the program,
// which links the tracks dialog too, compiles it.
//
//   vs::openReceiverTest(owner);   // modal; the port closes with the dialog

#include <QPushButton>

#include "dialogs/import/tracks_dialog.h"
#include "dialogs/instrument/receiver_test.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"

namespace vs {

inline void openReceiverTest(QWidget* owner) {
    // One at a time, under its own name: the tracks map stays the one open tracks dialog.
    if (DlgTracks* open = DlgTracks::instance(QStringLiteral("DLGFANET"))) {
        open->raise();
        open->activateWindow();
        return;
    }
    DlgTracks dialog(owner, 0, 0, QStringLiteral("DLGFANET"));
    // It lives here, on the stack: closing it must not delete it.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    ReceiverTest receiver(&dialog);
    // The map itself stays empty: its caption says so and what the button does.
    dialog.setWindowTitle(pdbTxt(99236));
    if (auto* button = dialog.findChild<QPushButton*>(QStringLiteral("pshCopyThermals"))) {
        QObject::disconnect(button, &QPushButton::clicked, &dialog, &DlgTracks::pshCopyThermals);
        QObject::connect(button, &QPushButton::clicked, &receiver, [&receiver] {
            receiver.openReceiver();
            if (!receiver.isOpen()) zulMessageBox(pdbTxt(99237), pdbTxt(40381));
        });
    }
    dialog.exec();
}

}  // namespace vs
