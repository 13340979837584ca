// Contest uploads against a local capture server that checks the request body.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "dialogs/settings/upload_dialog.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "ui/html_dialog.h"
#include "../ui/ui_test_helpers.h"
#include "local_http_server.h"
#include "window_fixture.h"
#include "mainwindow/contest_upload.h"

namespace vs::test {

class ContestUpload : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        setVersionText("1.8.067");
        auto config = currentConfig();
        config->igcUploadUrl = server.url(kDhvXcSubmitPath);
        config->igcUploadVorname = "Anna Maria";
        config->igcUploadName = "Müller&Co";
        config->igcUploadGebDat = QDate(1970, 2, 1);
        config->igcUploadUser = "anna";
        config->igcUploadPassword = "p&ss w+rd%";
        config->igcUploadClass = 2;
        config->igcUploadCertification = 1024;
        config->igcUploadBrandId = 0;
        config->igcUploadComments = true;
        server.handler = [](const QByteArray&) {
            return LocalHttpServer::Answer{
                200, "<html><head><title>t</title></head><body><script>alert(1)</script>"
                     "<b>Flight&nbsp;received</b> <a href=\"file:///etc\">x</a></body></html>"};
        };
        setUploadSettingsDialog([this](QWidget*, bool upload) {
            settingsAsked << upload;
            return confirm;
        });
    }
    void TearDown() override {
        setUploadSettingsDialog({});
        WindowFixture::TearDown();
    }
    FlightPtr flightWithIgc(const QDate& date, bool withFile = true, bool marked = false) {
        FlightPtr f = addFlight(date, marked);
        f->setIgc(date.toString("yyyy-MM-dd") + " Flug.IGC");
        f->setRemarks("Schöne Thermik\r\näußerst gut +1");
        if (withFile) {
            EXPECT_TRUE(writeFile(logbook->extDataDir() + f->igc(), "AXXX\r\nHFPLTPILOT:Anna\r\n"));
        }
        return f;
    }

    LocalHttpServer server;
    QList<bool> settingsAsked;
    bool confirm = true;
};

TEST_F(ContestUpload, TheFormCarriesEveryFieldEncodedInTheServersOrder) {
    FlightPtr flight = flightWithIgc(QDate(2024, 5, 1));
    const QString answer = uploadSingleFlight(*window, *flight, true, 0);
    ASSERT_EQ(server.requests.size(), 1);
    const auto& request = server.requests.first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.target.startsWith(kDhvXcSubmitPath.toLatin1()));
    EXPECT_TRUE(request.head.toLower().contains("content-type: application/x-www-form-urlencoded"));
    const QByteArray expected =
        "OLCvnolc=Anna%20Maria&na=M%FCller%26Co&geb=01%2E02%2E1970&user=anna"
        "&pass=p%26ss%20w%2Brd%25&glider=&startType=1&klasse=2"
        "&comments=Sch%26ouml;ne%20Thermik%20%26auml;usserst%20gut%20%2B1"
        "&gliderCertCategory=1024&software=Volatiscriptor%20v.1.8.067"
        "&igcfn=2024-05-01%20flug&IGCigcIGC=AXXX%0D%0AHFPLTPILOT:Anna%0D%0A";
    EXPECT_EQ(request.body, expected);
    // The answer is shown as text: no markup of the server survives.
    EXPECT_TRUE(answer.contains("Flight")) << answer.toStdString();
    EXPECT_FALSE(answer.contains("<script")) << answer.toStdString();
    EXPECT_FALSE(answer.contains("<a ")) << answer.toStdString();
    EXPECT_TRUE(answer.startsWith("<b>" + pdbTxt(12213) + "</b>"));
    EXPECT_TRUE(settingsAsked.isEmpty());  // quiet: no settings dialog
}

TEST_F(ContestUpload, ConditionalFieldsTargetsAndRefusals) {
    FlightPtr flight = flightWithIgc(QDate(2024, 5, 2));
    auto config = currentConfig();
    config->igcUploadCertification = 1025;
    config->igcUploadBrandId = 77;
    config->igcUploadComments = false;
    uploadSingleFlight(*window, *flight, true, 0);
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray body = server.requests.first().body;
    EXPECT_FALSE(body.contains("gliderCertCategory"));
    EXPECT_FALSE(body.contains("comments"));
    EXPECT_TRUE(body.contains("&klasse=2&gliderBrandID=77&software="));

    // Another target sends nothing; a flight without its file neither.
    EXPECT_TRUE(uploadSingleFlight(*window, *flight, true, 2).isEmpty());
    FlightPtr missing = flightWithIgc(QDate(2024, 5, 3), false);
    EXPECT_TRUE(uploadSingleFlight(*window, *missing, false, 0).isEmpty());
    EXPECT_TRUE(settingsAsked.isEmpty());
    // Not confirmed: nothing sent.
    confirm = false;
    EXPECT_TRUE(uploadSingleFlight(*window, *flight, false, 0).isEmpty());
    EXPECT_EQ(settingsAsked, QList<bool>{true});
    EXPECT_EQ(server.requests.size(), 1);

    // An address that is not secure is never posted to.
    config->igcUploadUrl = "http://example.org";
    const QString answer = uploadSingleFlight(*window, *flight, true, 0);
    EXPECT_TRUE(answer.contains(pdbTxt(18382).toHtmlEscaped()));
    EXPECT_EQ(server.requests.size(), 1);

    // Neither is a contest interface without HTTPS.
    config->igcUploadUrlXContest = "http://example.org/api";
    EXPECT_TRUE(uploadSingleFlight(*window, *flight, true, 1).contains(pdbTxt(18395).toHtmlEscaped()));

    // An XMP file with binary data after its glider type is refused with a message.
    writeFile(logbook->extDataDir() + flight->igc(), QByteArray("AXMP\r\nHFGTYGLIDERTYPE:X\0\r\n", 27));
    config->igcUploadUrl = server.url(kDhvXcSubmitPath);
    EXPECT_TRUE(uploadSingleFlight(*window, *flight, true, 0).isEmpty());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12211)});
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(ContestUpload, SubmitAddressesComeFromTheSettingAndMustBeSecure) {
    const QList<std::pair<QString, QString>> cases{
        {"xc.example.org", "https://xc.example.org" + kDhvXcSubmitPath},
        {"https://xc.example.org/other.php", "https://xc.example.org/other.php"},
        {"http://xc.example.org/x", ""},
        {"http://127.0.0.1:9/x", "http://127.0.0.1:9/x"},
        {"", ""},
    };
    for (const auto& [setting, address] : cases)
        EXPECT_EQ(dhvXcSubmitAddress(setting), address) << setting.toStdString();
}

TEST_F(ContestUpload, UploadAllSendsOnlyFlightsWithTheirFileAndJoinsTheAnswers) {
    flightWithIgc(QDate(2024, 5, 1), true, true);
    flightWithIgc(QDate(2024, 5, 2), false, true);
    flightWithIgc(QDate(2024, 5, 3), true, true);
    window->refreshBrowser(true);
    ui.choices = {1};  // the marked flights
    window->runCommand("UploadAll");
    EXPECT_EQ(settingsAsked, QList<bool>{true});
    EXPECT_EQ(server.requests.size(), 2);
    for (const auto& r : server.requests) EXPECT_TRUE(r.body.contains("&pass=p%26ss"));
}

TEST_F(ContestUpload, CancelStopsBeforeTheNextFlight) {
    flightWithIgc(QDate(2024, 5, 1), true, true);
    flightWithIgc(QDate(2024, 5, 3), true, true);
    window->refreshBrowser(true);
    ui.choices = {1};
    ui.cancelAtStep = 1;
    window->runCommand("UploadAll");
    EXPECT_EQ(ui.cancelOffers, 1);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(ContestUpload, TheSettingsDialogEditsTheSettingsOnOkAndIsGrabbed) {
    auto config = currentConfig();
    DlgUpload dialog(window, *config);
    EXPECT_EQ(dialog.dhvPasswordEdit()->echoMode(), QLineEdit::Password);
    dialog.firstNameEdit()->setText("Berta");
    dialog.dhvServerEdit()->setText("https://xc.example.org");
    dialog.show();
    dialog.grab().save(QDir::tempPath() + "/vs_upload_dialog.png");
    dialog.pshOk();
    EXPECT_TRUE(dialog.positiv());
    EXPECT_EQ(config->igcUploadVorname, "Berta");
    EXPECT_EQ(config->igcUploadUrl, "https://xc.example.org");
    EXPECT_EQ(config->igcUploadPassword, "p&ss w+rd%");
}

TEST_F(ContestUpload, AFlightsUploadFormSendsItsTrackToTheChosenContest) {
    FlightPtr flight = flightWithIgc(QDate(2024, 6, 1));
    uploadFlight(*flight);
    QList<DlgUpload*> forms = window->findChildren<DlgUpload*>();
    ASSERT_EQ(forms.size(), 1);
    DlgUpload* form = forms.first();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    ASSERT_TRUE(form->track());
    EXPECT_EQ(form->track()->name, "2024-06-01 Flug");
    EXPECT_EQ(form->track()->igcText, "AXXX\r\nHFPLTPILOT:Anna\r\n");
    auto* name = form->findChild<QLabel*>("IGCNAME");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "2024-06-01 Flug");
    EXPECT_TRUE(form->windowTitle().endsWith("2024-06-01 Flug"));
    QTemporaryDir shots;
    grabToPng(form, shots.path(), "upload_form_flight");

    form->firstNameEdit()->setText("Berta");
    form->targetBox()->setCurrentIndex(0);
    form->okButton()->click();
    // The values are the settings from now on, written to the file before the post.
    EXPECT_TRUE(form->positiv());
    EXPECT_EQ(currentConfig()->igcUploadVorname, "Berta");
    QFile settings(currentConfig()->fullPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("Berta"));
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray body = server.requests.first().body;
    EXPECT_TRUE(body.startsWith("OLCvnolc=Berta&")) << body.constData();
    EXPECT_TRUE(body.contains("&igcfn=2024-06-01%20flug&IGCigcIGC=AXXX%0D%0AHFPLTPILOT:Anna%0D%0A"));
    EXPECT_TRUE(settingsAsked.isEmpty());  // the form is the settings dialog
    // The server's answer is shown to the pilot.
    bool shown = false;
    for (DlgHtml* page : window->findChildren<DlgHtml*>())
        if (!qobject_cast<DlgUpload*>(page) && page->windowTitle() == "Info") shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(ContestUpload, AFormWhoseFlightLeftTheLogbookSendsNothing) {
    FlightPtr flight = flightWithIgc(QDate(2024, 6, 2));
    uploadFlight(*flight);
    DlgUpload* form = window->findChild<DlgUpload*>();
    ASSERT_TRUE(form);
    logbook->removeFlight(flight, false);
    ui.boxes.clear();
    form->okButton()->click();
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(18472, "2024-06-02 Flug")});
}

}  // namespace vs::test
