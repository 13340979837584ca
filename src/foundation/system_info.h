#pragma once
// What the system says about the user's folders, the screen, the last system error and
// the version block of a program file. Failures are empty results; nothing is shown.

#include <QString>
#include <optional>

namespace vs {

// Numbers of the special folders (the Windows numbering, as the callers name them).
namespace csidl {
constexpr int kDesktop = 0x00;
constexpr int kPersonal = 0x05;  // documents
constexpr int kMyMusic = 0x0D;
constexpr int kMyVideo = 0x0E;
constexpr int kDesktopDirectory = 0x10;
constexpr int kAppData = 0x1A;
constexpr int kLocalAppData = 0x1C;
constexpr int kMyPictures = 0x27;
constexpr int kProfile = 0x28;
}  // namespace csidl

// The path of a special folder without a trailing "/", trimmed of blanks; created first
// with create. Empty for an unknown number or when the folder cannot be made.
QString getShellFolder(int folderNumber, bool create);
// The user's home folder, ending in "/".
QString getUserProfileDirectory();
// The user's download folder, ending in "/"; empty when it does not exist.
QString getDownloadDirectory();

// TRUE when the primary screen has 96 logical dots per inch; FALSE without a screen.
bool checkForSmallFonts();

// The last system error of the calling thread (errno) as one line: "Error #: " + the
// number + ", " before the message when the number is not 0.
QString getLastApiError();

// The full path of the program file.
QString getExeName();

// The "ProductVersion" text of the version block of a Windows program file (of the
// program itself when file is empty) with every "," replaced by "."; empty when none.
QString getProductVersion(const QString& file = QString());

// The text named name from the string table of the version block of a Windows program
// file (the program itself when file is empty), trimmed, zero characters removed; empty
// when there is none. The program itself, no Windows file, answers its version text for
// "ProductVersion" and "FileVersion".
QString getVersionInformation(const QString& file, const QString& name);

// The named text of the file's version block, cut to bufferSize characters; nothing when
// the file has no version block or the block no such text. Texts are looked up under the
// block's first translation, or under "040904E4" when it has none.
std::optional<QString> getStringFileInfoValue(const QString& file, const QString& name,
                                              int bufferSize);

}  // namespace vs
