#pragma once
// The user's contact with support and documentation: the plain-text system report (shown,
// or offered as a support mail), the change log shown once per installed version, and
// the help file.

#include <QString>

class QWidget;

namespace vs {

// Where support mails go.
struct SupportSettings {
    QString address = QStringLiteral("support@volatiscriptor.org");
};
SupportSettings& supportSettings();

// GETSYSTEMINFO: CR LF lines, beginning with a CR LF: version and time, system,
// instrument and port of the settings, the USB drives and devices, the last instrument read.
QString getSystemInfo();
// The report as the HTML window shows it: line breaks as "<br>", blanks as "&nbsp;".
QString systemInfoHtml(const QString& report);
void showSysInfo(QWidget* owner);
void support();
// CHANGELOG: "whatsnew.htm" of the program folder when its size differs from the dismissed
// "whatsnew.last.htm". Once its window has closed the pilot is asked whether to show it again;
// answered No, it becomes the dismissed one. TRUE when shown.
bool changeLog(QWidget* owner);
// HELP: the program's help page at the part of the current language, in the HTML window over
// the owner. A missing help file is reported in a box; FALSE then.
bool help(QWidget* owner);
// The place of a language's part on the help page: "#de", "#en", "#fr" for "GER", "ENG", "FRA".
QString helpAnchor(const QString& languageCode);

}  // namespace vs
