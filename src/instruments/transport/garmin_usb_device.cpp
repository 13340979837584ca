#include "instruments/transport/garmin_usb_device.h"

#include <libusb.h>

#include "foundation/texts.h"

namespace vs {

GarminUsbDevice::~GarminUsbDevice() = default;

int GarminUsbDevice::errorCode() const {
    std::lock_guard<std::mutex> lock(errorLock_);
    return errorCode_;
}

QString GarminUsbDevice::errorText() const {
    std::lock_guard<std::mutex> lock(errorLock_);
    return errorText_;
}

void GarminUsbDevice::setError(int code, const QString& text) {
    std::lock_guard<std::mutex> lock(errorLock_);
    errorCode_ = code;
    errorText_ = text;
}

namespace {

class LibusbGarminDevice : public GarminUsbDevice {
public:
    ~LibusbGarminDevice() override { close(); }

    bool open() override;
    void close() override;
    bool isOpen() const override { return handle_ != nullptr; }
    quint16 packetSize() const override { return packetSize_; }
    Result readInterrupt(char* buffer, int size, int timeoutMs) override {
        return transfer(interruptIn_, true, reinterpret_cast<unsigned char*>(buffer), size, timeoutMs);
    }
    Result readBulk(char* buffer, int size, int timeoutMs) override {
        return transfer(bulkIn_, false, reinterpret_cast<unsigned char*>(buffer), size, timeoutMs);
    }
    Result writeBulk(const QByteArray& bytes, int timeoutMs) override {
        QByteArray copy = bytes;  // libusb takes a writable buffer
        return transfer(bulkOut_, false, reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                        timeoutMs);
    }

private:
    Result transfer(unsigned char endpoint, bool interrupt, unsigned char* data, int size, int timeoutMs);
    bool fail(int code, const QString& text) {
        setError(code, text);
        close();
        return false;
    }
    bool findEndpoints(libusb_device* device);

    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    int interface_ = 0;
    unsigned char bulkIn_ = 0;
    unsigned char bulkOut_ = 0;
    unsigned char interruptIn_ = 0;
    quint16 packetSize_ = 0;
};

QString usbErrorText(int code) { return QString::fromUtf8(libusb_strerror(static_cast<libusb_error>(code))); }

// The library's own words for a failure, in the program's language where it has them.
void speakProgramLanguage() {
    const QString language = currentLanguage();
    libusb_setlocale(language == QLatin1String("FRA") ? "fr" : language == QLatin1String("GER") ? "de" : "en");
}

bool LibusbGarminDevice::open() {
    close();
    speakProgramLanguage();
    int rc = libusb_init(&context_);
    if (rc < 0) {
        context_ = nullptr;
        return fail(rc, pdbTxt1(99640, usbErrorText(rc)));
    }
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    libusb_device* unit = nullptr;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) == 0 && d.idVendor == garminusb::kVendorId &&
            d.idProduct == garminusb::kProductId) {
            unit = list[i];
            break;
        }
    }
    if (unit) rc = libusb_open(unit, &handle_);
    const bool endpoints = unit && rc == 0 && findEndpoints(unit);
    if (n >= 0) libusb_free_device_list(list, 1);
    if (!unit) return fail(LIBUSB_ERROR_NO_DEVICE, pdbTxt(99641));
    if (rc == LIBUSB_ERROR_ACCESS)
        return fail(rc, pdbTxt(99642));
    if (rc != 0) return fail(rc, pdbTxt1(99643, usbErrorText(rc)));
    if (!endpoints) return fail(LIBUSB_ERROR_NOT_FOUND, pdbTxt(99644));
    // The kernel's serial driver for the unit steps aside while the program holds it.
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    rc = libusb_claim_interface(handle_, interface_);
    if (rc != 0) {
        const QString text = rc == LIBUSB_ERROR_BUSY ? pdbTxt(99645) : pdbTxt1(99646, usbErrorText(rc));
        return fail(rc, text);
    }
    return true;
}

bool LibusbGarminDevice::findEndpoints(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || !config) return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        if (config->interface[i].num_altsetting < 1) continue;
        const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
        unsigned char bulkIn = 0, bulkOut = 0, interruptIn = 0;
        quint16 size = 0;
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            const int kind = ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
            const bool in = (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
            if (kind == LIBUSB_TRANSFER_TYPE_BULK && in) bulkIn = ep.bEndpointAddress;
            if (kind == LIBUSB_TRANSFER_TYPE_BULK && !in) {
                bulkOut = ep.bEndpointAddress;
                size = ep.wMaxPacketSize & 0x7FF;
            }
            if (kind == LIBUSB_TRANSFER_TYPE_INTERRUPT && in) interruptIn = ep.bEndpointAddress;
        }
        if (bulkIn && bulkOut && interruptIn) {
            interface_ = alt.bInterfaceNumber;
            bulkIn_ = bulkIn;
            bulkOut_ = bulkOut;
            interruptIn_ = interruptIn;
            packetSize_ = size;
            found = true;
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

void LibusbGarminDevice::close() {
    if (handle_) {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);  // gives the unit back to the kernel's driver
        handle_ = nullptr;
    }
    if (context_) {
        libusb_exit(context_);
        context_ = nullptr;
    }
    packetSize_ = 0;
}

GarminUsbDevice::Result LibusbGarminDevice::transfer(unsigned char endpoint, bool interrupt, unsigned char* data,
                                                     int size, int timeoutMs) {
    if (!handle_) return {Status::Failed, 0};
    int moved = 0;
    const unsigned timeout = static_cast<unsigned>(qMax(1, timeoutMs));  // 0 would wait for ever
    const int rc = interrupt ? libusb_interrupt_transfer(handle_, endpoint, data, size, &moved, timeout)
                             : libusb_bulk_transfer(handle_, endpoint, data, size, &moved, timeout);
    if (rc == 0) return {Status::Ok, moved};
    if (rc == LIBUSB_ERROR_TIMEOUT) return {Status::Timeout, moved};
    // The reading worker comes here too: the words around it are the port's, on the main thread.
    setError(rc, usbErrorText(rc));
    return {Status::Failed, moved};
}

GarminUsbDeviceFactory& installedFactory() {
    static GarminUsbDeviceFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<GarminUsbDevice> createGarminUsbDevice() {
    if (installedFactory()) return installedFactory()();
    return std::make_unique<LibusbGarminDevice>();
}

void setGarminUsbDeviceFactory(GarminUsbDeviceFactory factory) { installedFactory() = std::move(factory); }

}  // namespace vs
