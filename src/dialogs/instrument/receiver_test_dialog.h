#pragma once
// The receiver test on the tracks dialog: its thermals button opens the receiver's port
// instead (receiver_test.h). Header only, like read_device_command.h: only the program,
// which links the tracks dialog too, compiles it.
//
//   vs::openReceiverTest(owner);   // modal; the port closes with the dialog

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "dialogs/import/tracks_dialog.h"
#include "dialogs/instrument/receiver_test.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"

namespace vs {

// What the receiver test's window is for, in a line across the top of its empty map: the title
// bar holds its name, too short a place for the words.
class ReceiverTestNote : public QObject {
public:
    ReceiverTestNote(QWidget& dialog, const QString& text) : QObject(&dialog), dialog_(dialog), note_(new QLabel(text, &dialog)) {
        note_->setObjectName(QStringLiteral("RECEIVERTESTNOTE"));
        note_->setWordWrap(true);
        note_->setMargin(8);
        note_->setAutoFillBackground(true);
        note_->setFrameShape(QFrame::StyledPanel);
        dialog.installEventFilter(this);
        follow();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) follow();
        return false;
    }

private:
    void follow() {
        const int width = std::max(100, dialog_.width() - 20);
        note_->setGeometry(10, 10, width, note_->heightForWidth(width));
        note_->raise();
    }
    QWidget& dialog_;
    QLabel* note_;
};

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
    // The map itself stays empty: a note on it says so and what the button does; the title
    // names the test.
    dialog.setTitleText(40381);
    new ReceiverTestNote(dialog, pdbTxt(97721));  // the dialog's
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
