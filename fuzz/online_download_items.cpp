// fuzz-libs: lb_online
//
// The download service's list of items: any text gives download items or none, and no
// item ever names a target outside the program's folders or an address off the service.

#include <QString>

#include "foundation/paths.h"
#include "online/download.h"
#include "online/download_server.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool prepared = [] {
        vs::setProgramFolder(vs::fuzz::scratchFolder());
        vs::downloadServer().downloadUrl = QStringLiteral("https://dl.example/downloads");
        return true;
    }();
    (void)prepared;
    const QString text = QString::fromUtf8(vs::fuzz::bytes(data, size));
    const auto items = vs::readDownloadItems(text);
    if (!items) return 0;
    const QString scratch = vs::fuzz::scratchFolder();
    for (const auto& item : *items) {
        if (!item) vs::fuzz::fail("an empty item");
        const QString target = item->localPath();
        if (!target.isEmpty() &&
            (!target.startsWith(scratch) || target.contains(QStringLiteral("/../"))))
            vs::fuzz::fail("a target outside the program's folders");
        const QString address = item->address();
        if (!address.isEmpty() &&
            !address.startsWith(QStringLiteral("https://dl.example/downloads/")))
            vs::fuzz::fail("an address off the download service");
        (void)item->requestDownload();
    }
    return 0;
}
