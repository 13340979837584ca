#pragma once
// XCONTEST: the client of XContest's upload interface. The caller sets the login (the
// password from the keychain, through the settings object), the interface's address (the
// setting IGCUPLOADURLXCONTEST) and uploads one flight at a time.
//
//   XContest client;
//   client.url = config.igcUploadUrlXContest;
//   client.userName = config.igcUploadUserXContest;
//   client.userPassword = config.igcUploadPasswordXContest;
//   XContestFlight flight;
//   flight.trackLog = igcPath;
//   if (!client.uploadFlight(flight)) show(client.result().asRawString());
//
// The upload is one HTTPS POST of a multipart form to the address: the fields "username",
// "password", "is_active" ("1" or "0"), "glider_catg", "flightclass", "glider_name",
// "country" and the IGC file as "tracklog". The answer counts as success only when the
// server answered with a success status and a JSON object without an "error" member.
// The password travels in the request body only, never in an address or a trace line.

#include <QJsonObject>
#include <QString>

namespace vs {

// XCONTESTFLIGHT: one flight for the upload.
struct XContestFlight {
    QString trackLog;      // TRACKLOG: path of the IGC file
    bool isActive = true;  // IS_ACTIVE
    QString gliderCatg;    // GLIDER_CATG: category letter (xcontestCertNum2Cert)
    QString flightClass;   // FLIGHTCLASS (xcontestClassNum2Class)
    QString gliderName;    // GLIDER_NAME
    QString country;       // COUNTRY
};

// The server's answer (RESULT).
struct XContestResult {
    bool success = false;
    int status = 0;      // HTTP status; 0 when no answer came
    QJsonObject answer;  // the JSON object of the answer (empty when there was none)
    QString raw;         // the answer's text, or why there is none
    // ASRAWSTRING
    QString asRawString() const { return raw; }
};

// Reads an answer of the interface.
XContestResult parseXContestAnswer(int status, const QByteArray& body);

class XContest {
public:
    QString url;           // the interface's address
    QString userName;      // USERNAME
    QString userPassword;  // USERPASSWORD

    // UPLOADFLIGHT: TRUE when the server took the flight; result() holds its answer.
    bool uploadFlight(const XContestFlight& flight);
    const XContestResult& result() const { return result_; }

private:
    XContestResult result_;
};

}  // namespace vs
