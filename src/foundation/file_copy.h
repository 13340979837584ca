#pragma once
// File copies (reported, quiet with a list of failures, or only when newer) and a file's
// date, time of day and size.
//
// Every copy replaces an existing target and keeps the source's modification time (and
// mode) on the copy; the copy is written beside the target and renamed into place, so an
// interrupted copy never leaves half a target. Times are the modification time in local
// time; a file's time of day reads "hh:mm:ss".

#include <QDate>
#include <QString>
#include <QVariantList>

namespace vs {

// " <system error text> (<number>)" of the last copy or time-setting on this thread;
// empty when it succeeded.
QString lastDosError();

// Copies, creating the target's folder; shows an error box on failure unless quiet.
bool fCopy(const QString& source, const QString& target, bool quiet = false);

// Copies without any message. FALSE when the source is missing, when onlyIfChanged is set
// and the target has the source's size and modification time (within the two seconds a
// FAT stick stores), or when the copy failed; a failed copy appends {source, target} to
// failedPairs.
bool fCopySafe(const QString& source, const QString& target, QVariantList& failedPairs,
               bool onlyIfChanged = false);

// TRUE when both are readable files of the same bytes.
bool sameFileContent(const QString& a, const QString& b);

// TRUE when the source is an existing file and the target is empty, missing or has a
// smaller time stamp.
bool isNewer(const QString& source, const QString& target);
// Copies when isNewer; TRUE only when it copied.
bool copyNewer(const QString& source, const QString& target);

QDate fileDate(const QString& file);    // null date when missing
qint64 fileSize(const QString& file);   // 0 when missing
QString fileTime(const QString& file);  // "hh:mm:ss", empty when missing
// "yyyyMMddhhmmss" of the file's modification time; 14 blanks when missing.
QString fileTimeStamp(const QString& file);

// Sets the file's modification time (with allTimes its access time too; there is no
// creation time to set) to the local date and time of day. A null date means today, an
// empty time the current time; the time reads "hh:mm:ss" or "hhmmss", and seconds left out
// ("14:30") are 0. A missing file or an impossible time changes nothing.
void touchFile(const QString& file, const QDate& date = {}, const QString& timeOfDay = {},
               bool allTimes = false);

}  // namespace vs
