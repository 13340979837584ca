// fuzz-libs: lb_online
//
// Addresses copied to the clipboard: what is left to fetch is a web address or nothing,
// and the local name of a download is always one plain file in the temporary folder.

#include <QFileInfo>
#include <QString>

#include "foundation/paths.h"
#include "online/contest_server.h"
#include "online/online_settings.h"
#include "online/url_fetch.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool prepared = [] {
        vs::setProgramFolder(vs::fuzz::scratchFolder());
        vs::OnlineSettings& s = vs::onlineSettings();
        s.contestHost = QStringLiteral("xc.example.org");
        s.contestDownloadHost = QStringLiteral("igc.example.org");
        return true;
    }();
    (void)prepared;
    const QString input = QString::fromUtf8(vs::fuzz::bytes(data, size));
    QString address = input;
    vs::processIgcDownloadUrl(address);
    if (!address.isEmpty() && !address.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
        vs::fuzz::fail("something other than a web address left to fetch");
    const QString folder = vs::dataDir() + QStringLiteral("TMP~/");
    for (const QString& text : {input, address}) {
        const QString file = vs::tempFileFromUrl(text);
        if (file.isEmpty()) continue;
        if (QFileInfo(file).absolutePath() + QLatin1Char('/') != folder ||
            QFileInfo(file).fileName().startsWith(QLatin1Char('.')))
            vs::fuzz::fail("a download name outside the temporary folder");
    }
    (void)vs::fetchAddress(input, input, 443, nullptr);
    return 0;
}
