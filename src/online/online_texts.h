#pragma once
// Numbers of the online services' own texts in the language tables.

namespace vs {

inline constexpr int kTextOtherMaker = 14177;         // the maker table's last entry
inline constexpr int kTextNoDownloadAddress = 92701;  // download service address not set
inline constexpr int kTextForeignTarget = 92702;      // %1: a target outside our folders
inline constexpr int kTextForeignAddress = 92703;     // %1: an address off the service
inline constexpr int kTextDownloadFailed = 92704;     // %1 item, %2 reason
inline constexpr int kTextProgramSaved = 92705;       // %1: where the new version lies
inline constexpr int kTextNotInPlace = 92706;         // %1: the target
inline constexpr int kTextNoContestAddress = 92707;   // contest server address not set
inline constexpr int kTextNoXContestAddress = 92708;  // XContest interface address not set
inline constexpr int kTextUnreadableAnswer = 92709;   // %1: the server's answer was unusable
inline constexpr int kTextNoTrackLog = 92710;         // %1: the IGC file cannot be read

}  // namespace vs
