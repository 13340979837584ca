#pragma once
// A Garmin unit on USB as the Garmin USB port reaches it: the unit's interrupt-in endpoint
// (asynchronous packets, read in pieces of at most 64 bytes), its bulk-in endpoint (the
// packets announced by "data available") and its bulk-out endpoint (whole packets; a
// zero-length write ends a transfer whose length is a multiple of the endpoint's packet
// size). The program uses libusb-1.0 (vendor 0x091E, product 0x0003); tests install a fake
// with setGarminUsbDeviceFactory(), since these machines have no USB bus.
//
// Reads run on the port's worker thread, or on the user-interface thread while the session
// starts; writes on the user-interface thread. Every call returns within its time-out, so
// a worker asked to stop ends within one time-out.
//
// On Linux the kernel's garmin_gps serial driver claims the unit; it is detached while the
// program holds the unit and given back afterwards. A user who is not root needs a udev
// rule for the device (README.md).

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace vs {

namespace garminusb {
constexpr quint16 kVendorId = 0x091E;
constexpr quint16 kProductId = 0x0003;
constexpr int kInterruptPiece = 64;
constexpr int kBulkBuffer = 4096;
}  // namespace garminusb

class GarminUsbDevice {
public:
    enum class Status { Ok, Timeout, Failed };
    struct Result {
        Status status = Status::Failed;
        int count = 0;  // bytes moved (a timed-out transfer may still have moved some)
    };

    virtual ~GarminUsbDevice();

    // Finds and claims the unit. FALSE with a code and text when there is none or it
    // cannot be used.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The bulk-out endpoint's wMaxPacketSize; 0 while none is known.
    virtual quint16 packetSize() const = 0;
    // The last failure (a libusb code and its text); kept until the next one.
    int errorCode() const;
    QString errorText() const;

    virtual Result readInterrupt(char* buffer, int size, int timeoutMs) = 0;
    virtual Result readBulk(char* buffer, int size, int timeoutMs) = 0;
    // An empty array writes a zero-length packet.
    virtual Result writeBulk(const QByteArray& bytes, int timeoutMs) = 0;

protected:
    void setError(int code, const QString& text);

private:
    mutable std::mutex errorLock_;  // a failure may be noted on the worker thread
    int errorCode_ = 0;
    QString errorText_;
};

using GarminUsbDeviceFactory = std::function<std::unique_ptr<GarminUsbDevice>()>;
// The device a new port opens: the libusb one, or what a test installed.
std::unique_ptr<GarminUsbDevice> createGarminUsbDevice();
// Empty restores the libusb device.
void setGarminUsbDeviceFactory(GarminUsbDeviceFactory factory);

}  // namespace vs
