// Contest uploads: the DHV-XC form post, XContest's client, and the selection upload.

#include "mainwindow/contest_upload.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextDocumentFragment>
#include <QUrl>

#include "app/application.h"
#include "app/config.h"
#include "dialogs/settings/upload_dialog.h"
#include "foundation/codec.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "logbook/flight.h"
#include "logbook/flight_places.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "online/contest_tables.h"
#include "online/xcontest.h"
#include "ui/html_dialog.h"
#include "ui/menus/command_registry.h"
#include "mainwindow/main_window.h"
#include "mainwindow/version_check.h"

namespace vs {

const QString kDhvXcSubmitPath = QStringLiteral("/xc/modules/leonardo/flight_submit.php");

namespace {

UploadSettingsDialog& settingsDialog() {
    static UploadSettingsDialog dialog;
    return dialog;
}

// Values the server takes as they are still travel percent-encoded: the server decodes
// them to the same text, and a "+" or "%" in them cannot change it.
QString encodedAsIs(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString flightText(const Flight& flight) { return flight.asString().value_or(QString()); }

QString igcPathOf(Flight& flight) {
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook || flight.igc().isEmpty()) return {};
    return logbook->extDataDir() + flight.igc();
}

QString heading(int textNumber, const Flight& flight) {
    return QStringLiteral("<b>") + pdbTxt(textNumber).toHtmlEscaped() + QStringLiteral("</b> ") +
           pdbTxt(10060).toHtmlEscaped() + QLatin1Char(' ') + pdbTxt(10043).toHtmlEscaped() +
           QStringLiteral(" <b>") + flightText(flight).toHtmlEscaped() +
           QStringLiteral("</b>:<br><br>");
}

// The body content of a page: after the first "<body>", before the last "</body>".
QString bodyContent(const QString& page) {
    QString text = page;
    const QString lower = text.toLower();
    const int start = lower.indexOf(QStringLiteral("<body>"));
    if (start < 0) return text;
    const int end = lower.lastIndexOf(QStringLiteral("</body>"));
    if (end > start) text = text.left(end);
    return text.mid(start + 6);
}

}  // namespace

QString dhvXcSubmitAddress(const QString& setting) {
    const QString value = setting.trimmed();
    if (value.isEmpty()) return {};
    const QUrl url = value.contains(QStringLiteral("://"))
                         ? QUrl(value)
                         : QUrl(QStringLiteral("https://") + value + kDhvXcSubmitPath);
    if (!url.isValid() || url.host().isEmpty() || !isSecureOrLoopbackAddress(url.toString())) return {};
    return url.toString();
}

FormRequest dhvXcForm(const Config& config, const Flight& flight, const QString& igcText,
                      const QString& igcFileName, const QString& programVersion) {
    FormRequest form;
    form.path = kDhvXcSubmitPath;
    auto& p = form.pairs;
    p.append({QStringLiteral("OLCvnolc"), toUrlString(config.igcUploadVorname)});
    p.append({QStringLiteral("na"), toUrlString(config.igcUploadName)});
    p.append({QStringLiteral("geb"),
              toUrlString(config.igcUploadGebDat.toString(QStringLiteral("dd.MM.yyyy")))});
    p.append({QStringLiteral("user"), toUrlString(config.igcUploadUser)});
    p.append({QStringLiteral("pass"), toUrlString(config.igcUploadPassword)});
    p.append({QStringLiteral("glider"),
              toUrlString(wingShortForm(flight, config.igcUploadBrandId))});
    p.append({QStringLiteral("startType"), QString::number(startArtDhv(flight) & 0xFF)});
    p.append({QStringLiteral("klasse"), QString::number(config.igcUploadClass)});
    if (config.igcUploadComments) {
        QString remarks = flight.remarks();
        remarks.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // The entity form, percent-encoded as well so that "+", "%" and blanks arrive.
        p.append({QStringLiteral("comments"), toUrlString(toUrlString(remarks.trimmed(), true))});
    }
    if (config.igcUploadCertification <= 1024)
        p.append({QStringLiteral("gliderCertCategory"),
                  QString::number(config.igcUploadCertification)});
    if (config.igcUploadBrandId != 0)
        p.append({QStringLiteral("gliderBrandID"), QString::number(config.igcUploadBrandId)});
    p.append({QStringLiteral("software"),
              encodedAsIs(QStringLiteral("Volatiscriptor v.") + programVersion)});
    p.append({QStringLiteral("igcfn"), encodedAsIs(ohneExt(stripDir(igcFileName, true)).toLower())});
    p.append({QStringLiteral("IGCigcIGC"), toUrlString(igcText)});
    return form;
}

bool refusedGliderType(const QString& igcText) {
    if (!igcText.startsWith(QStringLiteral("AXMP"))) return false;
    const int header = igcText.indexOf(QStringLiteral("HFGTYGLIDERTYPE"));
    return header >= 0 && igcText.indexOf(QChar(0), header) >= 0;
}

QString answerAsPlainHtml(const QString& answer) {
    const QString plain = QTextDocumentFragment::fromHtml(bodyContent(answer)).toPlainText();
    QString escaped = plain.trimmed().toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

void setUploadSettingsDialog(UploadSettingsDialog dialog) { settingsDialog() = std::move(dialog); }

bool setupOlc(SdiLogbuch& window, bool upload) {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return false;
    const bool ok = settingsDialog() ? settingsDialog()(&window, upload)
                                     : runUploadSettingsDialog(&window, *config, upload);
    if (ok) config->writeToFile();
    return ok;
}

namespace {

// The upload once the settings are confirmed: the track's text is what DHV-XC gets, the
// file at the path what XContest's client sends.
QString sendFlight(SdiLogbuch& window, Flight& flight, const QString& igcPath,
                   const QString& igcText, bool quiet, int target) {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return {};
    const bool refused = refusedGliderType(igcText);
    if (refused) zulMessageBox(pdbTxt(12211), pdbTxt(10064));

    QString head;
    QString body;  // escaped plain text of the answer, or our own markup
    bool answered = false;
    if (target == 1) {
        head = heading(12212, flight);
        XContest client;
        client.url = config->igcUploadUrlXContest;
        client.userName = config->igcUploadUserXContest;
        client.userPassword = config->igcUploadPasswordXContest;
        XContestFlight upload;
        upload.trackLog = igcPath;
        upload.isActive = true;
        upload.gliderCatg = xcontestCertNum2Cert(config->igcUploadCertificationXContest,
                                                 config->igcUploadClassXContest);
        upload.flightClass = xcontestClassNum2Class(config->igcUploadClassXContest);
        upload.gliderName = flight.wing();
        if (!isSecureOrLoopbackAddress(client.url)) {
            body = pdbTxt(18395).toHtmlEscaped();
        } else if (client.uploadFlight(upload)) {
            body = pdbTxt(10083).toHtmlEscaped() + QLatin1Char('!');
        } else {
            QString raw = client.result().asRawString().toHtmlEscaped();
            raw.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
            raw.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            raw.replace(QLatin1Char(' '), QStringLiteral("&nbsp;&nbsp;"));
            body = QStringLiteral("<font color=#FF0000>") + pdbTxt(10084).toHtmlEscaped() +
                   QStringLiteral(":</font><br><br>") + raw;
        }
        answered = true;
    } else if (target == 0) {
        head = heading(12213, flight);
        if (!refused) {
            const QString address = dhvXcSubmitAddress(config->igcUploadUrl);
            if (address.isEmpty()) {
                body = pdbTxt(18382).toHtmlEscaped();
            } else {
                FormRequest form =
                    dhvXcForm(*config, flight, igcText, flight.igc(), versionText());
                form.path = address;
                const QString answer =
                    url2StringExtended(QUrl(address).host(), address, {}, nullptr, 443, &form);
                body = answerAsPlainHtml(answer);
            }
            answered = true;
        }
    }
    const QString content = answered ? head + body : QString();
    if (quiet) return content;
    const QString page = QStringLiteral("<html><body>") + content + QStringLiteral("</body></html>");
    if (!refused) showHtml(&window, page, pdbTxt(98000));
    return page;
}

}  // namespace

QString uploadSingleFlight(SdiLogbuch& window, Flight& flight, bool quiet, int target) {
    VS_SCOPE("UPLOADSINGLEFLIGHT");
    const QString igcPath = igcPathOf(flight);
    if (igcPath.isEmpty() || !QFileInfo(igcPath).isFile()) return {};
    if (!quiet && !setupOlc(window, true)) return {};
    return sendFlight(window, flight, igcPath, fromWin1252(file2String(igcPath)), quiet, target);
}

QString uploadTrack(SdiLogbuch& window, const UploadTrack& track, int target) {
    VS_SCOPE("DLGUPLOAD");
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return {};
    config->writeToFile();
    FlightPtr flight;
    if (const LogbuchPtr logbook = mainLogbuch())
        for (const FlightPtr& f : logbook->flights())
            if (f && !f->igc().isEmpty() &&
                ohneExt(stripDir(f->igc(), true)).compare(track.name, Qt::CaseInsensitive) == 0) {
                flight = f;
                break;
            }
    const QString igcPath = flight ? igcPathOf(*flight) : QString();
    if (igcPath.isEmpty()) {
        zulErrorBox(pdbTxt1(18472, track.name), pdbTxt(98096));
        return {};
    }
    return sendFlight(window, *flight, igcPath, track.igcText, false, target);
}

DlgUpload* openTrackUploadForm(SdiLogbuch& window, const QString& name, const QString& igcText) {
    auto* dialog = new DlgUpload(&window, UploadTrack{name, igcText});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSend([&window](const UploadTrack& track, int target) {
        uploadTrack(window, track, target);
    });
    dialog->show();
    return dialog;
}

void uploadAll(SdiLogbuch& window) {
    VS_SCOPE("UPLOADALL");
    if (!window.checkActualLogbuch()) return;
    FlightSet set = window.getSelectedFlights(pdbTxt(12120), true, true, false, false);
    QList<FlightPtr> flights = set.flights();
    for (qsizetype i = flights.size() - 1; i >= 0; --i) {
        const QString path = flights.at(i) ? igcPathOf(*flights.at(i)) : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) flights.removeAt(i);
    }
    if (flights.isEmpty() || !setupOlc(window, true)) return;
    const std::shared_ptr<Config> config = currentConfig();
    const int target = config ? static_cast<int>(config->igcUploadTarget) : 0;
    std::unique_ptr<Progress> progress = ui().startProgress(
        {pdbTxt(12122),
         // "1 flight is uploaded", "3 flights are uploaded"
         {(flights.size() == 1 ? pdbTxt(97422) : pdbTxt1(12121, QString::number(flights.size()))) +
              QStringLiteral(" - ") + pdbTxt(10026),
          pdbTxt(12122)},
         flights.size()});
    if (progress) progress->enableCancel(true);
    QString page;
    for (const FlightPtr& flight : flights) {
        // A cancel keeps the answers of the flights sent so far.
        if (progress && progress->cancelled()) break;
        if (progress)
            progress->update(flight->flightDate().toString(QStringLiteral("dd.MM.yyyy")) +
                             QStringLiteral(", ") + flight->timeStart() + QStringLiteral("   ") +
                             flight->area());
        QCoreApplication::processEvents();
        const QString answer = uploadSingleFlight(window, *flight, true, target);
        if (!page.isEmpty()) page += QStringLiteral("<hr>");
        page += answer;
    }
    if (progress) progress->end();
    showHtml(&window, QStringLiteral("<html><body>") + page + QStringLiteral("</body></html>"), pdbTxt(98000));
}

void registerUploadCommands(SdiLogbuch& window) {
    CommandRegistry& commands = *window.commands();
    commands.add(QStringLiteral("UploadAll"), [&window] { uploadAll(window); });
    commands.add(QStringLiteral("SetupOLC"), [&window] { setupOlc(window, false); });
    logbuchServices().upload = [&window](const QString& name, const QString& igcText) {
        openTrackUploadForm(window, name, igcText);
    };
}

}  // namespace vs
