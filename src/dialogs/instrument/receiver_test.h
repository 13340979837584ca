#pragma once
// The receiver test of the developer: the first USB modem port ("USBSER000", on this
// system's port list "USBSER0": a radio receiver on a USB serial adapter) is opened at 115200 baud, and from
// then on every byte it sends goes to the developer trace, one per line. Nothing is shown
// to the user; a port that does not open is passed over.
//
//   ReceiverTest receiver;
//   receiver.openReceiver();      // the button's click; a second click searches again
//
// receiver_test_dialog.h puts it on the tracks dialog's thermals button.

#include <QObject>
#include <functional>

#include "instruments/drivers/instrument_list.h"
#include "instruments/transport/serial_mle.h"

namespace vs {

// Whether a port's device name is that of the receiver's port.
bool isReceiverToken(const QString& token);

class ReceiverTest : public QObject, public SerialMleOwner, public PortEventReceiver {
    Q_OBJECT
public:
    explicit ReceiverTest(QObject* parent = nullptr);
    ~ReceiverTest() override;

    // The machine's serial ports (tests give their own); default: getValidComPorts().
    std::function<QList<ComPortPair>()> ports;

    // PSHCOPYTHERMALS: closes an open port and searches again.
    void openReceiver();
    // The port found (open) or the last one tried; null before the first search.
    SerialPortPtr port() const { return log_.device(); }
    bool isOpen() const;

    // ---- the log box's side ----
    PortEventReceiver* currentReceiver() override { return this; }
    bool receiveMode() const override { return true; }
    void readDataSet(quint16 code) override;
    bool hasReadPacket() const override { return true; }
    void readPacket(SerialMle& control) override;

private:
    SerialMle log_;
};

}  // namespace vs
