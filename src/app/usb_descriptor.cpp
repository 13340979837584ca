/*
 * Joins the sticks found by the drive scan with the system's list of USB ids and renders the
 * result as text. getUsbDescriptors() copies each scanned record, finds its full id through the
 * short one and then fills in the remaining fields. A stick without a match keeps an empty usbId,
 * which hasSerialNo() answers with false and asString() with "NO".
 */
#include "app/usb_descriptor.h"

#include <QFileInfo>

#include "foundation/call_stack.h"

namespace vs {

bool UsbDescriptor::hasSerialNo() const {
    return !usbId.isEmpty() && isUsbIdUnique(usbId);
}

QString UsbDescriptor::asString() const {
    const QList<std::pair<const char*, QString>> lines{
        {"Drive                  :", drive},
        {"Fully qualified        :", hasSerialNo() ? QStringLiteral("yes") : QStringLiteral("NO")},
        {"FriendlyName           :", friendlyName},
        {"Parent-ID to DOSDEVICE :", parentId},
        {"USBID (short)          :", shortUsbId},
        {"USBID (short,mapped)   :", shortUsbIdMapped},
        {"USBID (full)           :", usbId},
        {"Shortname              :", shortName},
    };
    QStringList text;
    for (const auto& [label, value] : lines)
        text << QString::fromLatin1(label).leftJustified(24, QLatin1Char(' ')) + value;
    return text.join(QStringLiteral("\r\n"));
}

bool isUsbIdUnique(const QString& usbId) {
    // Cuts at the later of the two separators. Without one both searches give -1 and the whole id
    // is examined. "a/5&1" leaves "5&1" and is not unique.
    const qsizetype cut =
        std::max(usbId.lastIndexOf(QLatin1Char('/')), usbId.lastIndexOf(QLatin1Char('\\')));
    return !usbId.mid(cut + 1).contains(QLatin1Char('&'));
}

QString getUsbFullInfo(const UsbInfo& stick) {
    if (stick.parentId.isEmpty()) return stick.friendlyName;
    return stick.friendlyName + QStringLiteral(" (/dev/") + stick.parentId + QLatin1Char(')');
}

QList<UsbDescriptor> getUsbDescriptors() {
    VS_SCOPE("GETUSBDRIVES");
    const QStringList ids = getUsbIds();
    QList<UsbDescriptor> sticks;
    for (const UsbInfo& info : getUsbDrives()) {
        UsbDescriptor d(info);
        for (const QString& id : ids) {
            // An empty short id is excluded because it would match an id that ends in "/". The
            // first match wins.
            if (!info.shortUsbId.isEmpty() && id.section(QLatin1Char('/'), -1) == info.shortUsbId) {
                d.usbId = id;
                d.shortUsbIdMapped = info.shortUsbId;
                break;
            }
        }
        d.shortName = getUsbFullInfo(info);
        d.isAvailable = QFileInfo(info.drive).isDir();
        d.recalc();
        sticks << d;
    }
    return sticks;
}

}  // namespace vs
