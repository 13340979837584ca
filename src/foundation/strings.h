#pragma once
// Plain functions on texts for the readers of the program's text formats, the instrument
// drivers and the dialogs: splitting, trimming sets of characters, replacing, extracting,
// folding German letters, and encoding for URLs and HTML.
//
// Texts stand for byte strings in the Windows-1252 code page: one character per byte, so a
// "byte" below is a character of the QString. Character tests are exact (case-sensitive)
// unless a function says otherwise, a blank is the space character, and no function
// changes its arguments.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vs {

// Splits text into tokens at any of the delimiter characters. Returned delimiters are
// elements of their own; empty tokens are dropped unless keepEmpty, but the last token is
// always appended. A quote character opens a quote only at the start of a token and closes
// at the next equal character; delimiters inside quotes are ordinary characters. With one
// non-blank delimiter that is not returned, two adjacent delimiters enclose a token of one
// blank, so positional fields keep their places.
QStringList getToken(const QString& text, const QString& delimiters = QStringLiteral(" "),
                     bool returnDelimiters = true, const QString& quotes = QString(),
                     bool keepEmpty = false);

// getToken for long texts (whole IGC files, barogram lists): no blank between adjacent
// delimiters, so empty fields are dropped unless keepEmpty. With "\r\n" as delimiters a
// text of lines splits into its lines. Answers an empty list when the scan fails.
QStringList getTokenFast(const QString& text, const QString& delimiters = QStringLiteral(" "),
                         bool returnDelimiters = true, const QString& quotes = QString(),
                         bool keepEmpty = false);

// Fields of a delimited line (the delimiter taken as a whole), each with blanks removed at
// both ends; a text ending in the delimiter keeps an empty last field. When the text holds
// a TAB, fields holding one are also trimmed of TABs. An empty text gives no fields.
QStringList string2Array(const QString& text, const QString& delimiter);

// Remove the characters of the set from the start, the end, or both ends.
QString lTrimT(const QString& text, const QString& set);
QString trimT(const QString& text, const QString& set);
QString allTrimT(const QString& text, const QString& set);

// German special letters folded: "Ä" -> "AE" ("A" in the short form), ..., "ß" -> "ss" ("s").
QString normStr(const QString& text, bool shortForm = false);

// The characters of text that occur in the allowed set, in their order.
QString chrOnly(const QString& text, const QString& allowed);

// Replaces every occurrence of search, left to right, never searching an inserted
// replacement again. ignoreCase compares upper-cased; the rest of the text keeps its case.
QString strTranExt(const QString& text, const QString& search, const QString& replacement,
                   bool ignoreCase = false);

// The text strictly between the first start marker and the first end marker after it;
// empty when either is missing (an empty marker counts as missing).
QString teilString(const QString& text, const QString& startMarker, const QString& endMarker);

QString mirror(const QString& text);

// The text up to its first NUL, trailing blanks removed (fixed-width fields of devices).
QString zeroTrim(const QString& text);

// All but the last character in lower case, the last in upper case ("IGC" -> "igC").
QString properNegative(const QString& text);

// The text, CR LF, and one "-" per character.
QString asciiUnderlined(const QString& text);

// htmlMode: umlauts as entities, "ß" as "ss", CR LF as "<br>"; nothing else is escaped.
// URL mode: every byte below "0" or above "{" as "%XX" of its Windows-1252 code.
QString toUrlString(const QString& text, bool htmlMode = false);

// Code page numbers understood by convertCodePage.
constexpr int cpAcp = 0;    // the ANSI code page, Windows-1252
constexpr int cpOemCp = 1;  // the OEM code page, 850
constexpr int cp850 = 850;
constexpr int cp1252 = 1252;
constexpr int cpUtf8 = 65001;

// Text holding UTF-8 bytes (as read from a file, one character per byte) as Windows-1252
// text; characters the code page lacks become "?".
QString utf8ToAnsi(const QString& text);

// Reinterprets the bytes of text (one character per byte) from the source code page and
// encodes them into the target code page, answered again one character per byte.
// Characters without a mapping become "?". An unknown code page leaves the text unchanged.
QString convertCodePage(const QString& text, int sourceCodePage, int targetCodePage);

// The leading whole number of a text as the run time reads numbers: blanks skipped, an
// optional sign, then the digits that follow; 0 when there are none. Values beyond 32 bits
// are held at +-2147483647.
qint64 leadingInteger(QStringView text);
// The same with at most one decimal point and the digits after it.
double leadingNumber(QStringView text);

}  // namespace vs
