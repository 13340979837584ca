/*
 * Writes trace output as lines with a prefix and the caller's name, and translates Windows message
 * numbers into names. safeDebOut32() turns a list of values into text, masks it, splits it to a
 * fixed width and hands each line to emitTraceLine(), which passes it to the installed sink or
 * else to stderr. The switch, the prefix and the sink are shared by the whole program and read
 * anew for each output. msg2String() stands apart from this and works on the table from
 * msgString().
 */
#include "foundation/trace.h"

#include <QStringList>
#include <cstdio>

#include "foundation/secrets.h"
#include "foundation/value_text.h"

namespace vs {

namespace {
// Off at the start; until it is turned on, only callers with "PROFILER" in their name get output.
bool gTraceSwitch = false;
QString& prefixRef() {
    static QString prefix = QStringLiteral("???");
    return prefix;
}
TraceSink& sinkRef() {
    // Starts empty, which means stderr; setting an empty sink again returns to that.
    static TraceSink sink;
    return sink;
}
const QChar kContinuation(0x00BB);  // »
}  // namespace

bool traceSwitch() { return gTraceSwitch; }
void setTraceSwitch(bool on) { gTraceSwitch = on; }
QString tracePrefix() { return prefixRef(); }
void setTracePrefix(const QString& prefix) { prefixRef() = prefix; }
void setTraceSink(TraceSink sink) { sinkRef() = std::move(sink); }

void emitTraceLine(const QString& line) {
    if (sinkRef()) {
        // The sink receives the line without a line break, whereas the stderr path adds one.
        sinkRef()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void safeDebOut32(const QVariantList& values) {
    const QString caller = procNameInfo(0, 1);
    const bool fromProfiler = caller.contains(QStringLiteral("PROFILER"));
    // Leaves before any value is converted, so with tracing off a call costs little more than
    // finding the caller's name.
    if (!gTraceSwitch && !fromProfiler) return;

    const QString& prefix = prefixRef();
    QString header;
    // These callers get the prefix and one blank, without their name, which leaves more of the
    // line for the text.
    if (fromProfiler || caller.contains(QStringLiteral("PERFORMWRITE")) ||
        caller.contains(QStringLiteral("VIRTUALOUTPUT")) ||
        caller.contains(QStringLiteral("LL:ADDLINE"))) {
        header = prefix + QLatin1Char(' ');
    } else {
        const int keep = qMax(0, 49 - static_cast<int>(prefix.size()));
        header = (prefix + QLatin1Char(' ') + caller.right(keep)).leftJustified(50, QLatin1Char(' ')) +
                 QStringLiteral(": ");
    }
    // Header and text together aim at 256 characters, so a 52-character header leaves 204. The
    // minimum of 1 matters to the splitting loop below: with a width of 0 the remainder would
    // never get shorter.
    const int width = qMax(1, 256 - static_cast<int>(header.size()));

    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& v : values) texts << usualAsString(v);
    // Masking works on the joined text before any splitting, so it sees each value whole and not
    // in pieces cut at the line width. Splitting at the same "\r\n" used for joining puts each
    // value on a line of its own, as well as the lines within a value.
    QStringList lines = maskSecrets(texts.join(QStringLiteral("\r\n"))).split(QStringLiteral("\r\n"));
    // A value ending in a line break would leave an empty last line; one such line is dropped.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    // An empty list of values still produces one line, showing the header alone.
    if (lines.isEmpty()) lines << QString();

    // Runs parallel to lines and must grow at the same positions; true marks a piece cut off by
    // the width, not by a real line break.
    QList<bool> continuation(lines.size(), false);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > width) {
            // The remainder becomes the next line, which the loop then visits and splits again if
            // need be: 500 characters at width 204 end as 204, 204 and 92. It has to be copied out
            // before the truncate below.
            lines.insert(i + 1, lines[i].mid(width));
            continuation.insert(i + 1, true);
            lines[i].truncate(width);
        }
    }

    // Later lines repeat only the prefix and fill the rest of the header's width with blanks, so
    // their text starts in the same column as the first.
    const int pad = static_cast<int>(header.size() - prefix.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            emitTraceLine(header + lines[i]);
            continue;
        }
        QString blanks(pad, QLatin1Char(' '));
        // The mark takes the place of the last blank, directly before the text, and so does not
        // shift the column.
        if (continuation[i] && pad > 0) blanks[pad - 1] = kContinuation;
        emitTraceLine(prefix + blanks + lines[i]);
    }
}

QList<QPair<QString, unsigned>> msgString() {
    // The order of the rows matters, since some numbers occur twice: 256 is both WM_KEYDOWN and
    // WM_KEYFIRST, 512 both WM_MOUSEMOVE and WM_MOUSEFIRST. msg2String() takes the first match, so
    // the name to be shown must stand before its range marker.
    static const struct {
        const char* name;
        unsigned number;
    } rows[] = {
        {"WM_COMPACTING", 65},        {"WM_WININICHANGE", 26},     {"WM_SYSCOLORCHANGE", 21},
        {"WM_QUERYNEWPALETTE", 783},  {"WM_PALETTEISCHANGING", 784}, {"WM_PALETTECHANGED", 785},
        {"WM_FONTCHANGE", 29},        {"WM_SPOOLERSTATUS", 42},    {"WM_DEVMODECHANGE", 27},
        {"WM_TIMECHANGE", 30},        {"WM_NULL", 0},              {"WM_USER", 1024},
        {"WM_PENWINFIRST", 896},      {"WM_PENWINLAST", 911},      {"WM_COALESCE_FIRST", 912},
        {"WM_COALESCE_LAST", 927},    {"WM_POWER", 72},            {"WM_QUERYENDSESSION", 17},
        {"WM_ENDSESSION", 22},        {"WM_QUIT", 18},             {"WM_SYSTEMERROR", 23},
        {"WM_CREATE", 1},             {"WM_NCCREATE", 129},        {"WM_DESTROY", 2},
        {"WM_NCDESTROY", 130},        {"WM_SHOWWINDOW", 24},       {"WM_SETREDRAW", 11},
        {"WM_ENABLE", 10},            {"WM_SETTEXT", 12},          {"WM_GETTEXT", 13},
        {"WM_GETTEXTLENGTH", 14},     {"WM_WINDOWPOSCHANGING", 70}, {"WM_WINDOWPOSCHANGED", 71},
        {"WM_MOVE", 3},               {"WM_SIZE", 5},              {"WM_QUERYOPEN", 19},
        {"WM_CLOSE", 16},             {"WM_GETMINMAXINFO", 36},    {"WM_SYSTIMER", 280},
        {"WM_PAINT", 15},             {"WM_ERASEBKGND", 20},       {"WM_ICONERASEBKGND", 39},
        {"WM_NCPAINT", 133},          {"WM_NCCALCSIZE", 131},      {"WM_NCHITTEST", 132},
        {"WM_QUERYDRAGICON", 55},     {"WM_DROPFILES", 563},       {"WM_ACTIVATE", 6},
        {"WM_ACTIVATEAPP", 28},       {"WM_NCACTIVATE", 134},      {"WM_GETDLGCODE", 135},
        {"WM_SETFOCUS", 7},           {"WM_KILLFOCUS", 8},         {"WM_KEYDOWN", 256},
        {"WM_KEYUP", 257},            {"WM_CHAR", 258},            {"WM_DEADCHAR", 259},
        {"WM_SYSKEYDOWN", 260},       {"WM_SYSKEYUP", 261},        {"WM_SYSCHAR", 262},
        {"WM_SYSDEADCHAR", 263},      {"WM_KEYFIRST", 256},        {"WM_KEYLAST", 264},
        {"WM_MOUSEMOVE", 512},        {"WM_LBUTTONDOWN", 513},     {"WM_LBUTTONUP", 514},
        {"WM_LBUTTONDBLCLK", 515},    {"WM_RBUTTONDOWN", 516},     {"WM_RBUTTONUP", 517},
        {"WM_RBUTTONDBLCLK", 518},    {"WM_MBUTTONDOWN", 519},     {"WM_MBUTTONUP", 520},
        {"WM_MBUTTONDBLCLK", 521},    {"WM_MOUSEFIRST", 512},      {"WM_MOUSELAST", 521},
        {"WM_NCMOUSEMOVE", 160},      {"WM_NCLBUTTONDOWN", 161},   {"WM_NCLBUTTONUP", 162},
        {"WM_NCLBUTTONDBLCLK", 163},  {"WM_NCRBUTTONDOWN", 164},   {"WM_NCRBUTTONUP", 165},
        {"WM_NCRBUTTONDBLCLK", 166},  {"WM_NCMBUTTONDOWN", 167},   {"WM_NCMBUTTONUP", 168},
        {"WM_NCMBUTTONDBLCLK", 169},  {"WM_MOUSEACTIVATE", 33},    {"WM_CANCELMODE", 31},
        {"WM_INITMENU", 278},         {"WM_INITMENUPOPUP", 279},   {"WM_MENUSELECT", 287},
        {"WM_MENUCHAR", 288},         {"WM_COMMAND", 273},         {"WM_HSCROLL", 276},
        {"WM_VSCROLL", 277},          {"WM_CUT", 768},             {"WM_COPY", 769},
        {"WM_PASTE", 770},            {"WM_CLEAR", 771},           {"WM_UNDO", 772},
        {"WM_RENDERFORMAT", 773},     {"WM_RENDERALLFORMATS", 774}, {"WM_DESTROYCLIPBOARD", 775},
        {"WM_DRAWCLIPBOARD", 776},    {"WM_PAINTCLIPBOARD", 777},  {"WM_SIZECLIPBOARD", 779},
        {"WM_VSCROLLCLIPBOARD", 778}, {"WM_HSCROLLCLIPBOARD", 782}, {"WM_ASKCBFORMATNAME", 780},
        {"WM_CHANGECBCHAIN", 781},    {"WM_SETCURSOR", 32},        {"WM_SYSCOMMAND", 274},
        {"WM_MDICREATE", 544},        {"WM_MDIDESTROY", 545},      {"WM_MDIACTIVATE", 546},
        {"WM_MDIRESTORE", 547},       {"WM_MDINEXT", 548},         {"WM_MDIMAXIMIZE", 549},
        {"WM_MDITILE", 550},          {"WM_MDICASCADE", 551},      {"WM_MDIICONARRANGE", 552},
        {"WM_MDIGETACTIVE", 553},     {"WM_MDISETMENU", 560},      {"WM_CHILDACTIVATE", 34},
        {"WM_INITDIALOG", 272},       {"WM_NEXTDLGCTL", 40},       {"WM_PARENTNOTIFY", 528},
        {"WM_ENTERIDLE", 289},        {"WM_CTLCOLOR", 25},         {"WM_SETFONT", 48},
        {"WM_GETFONT", 49},           {"WM_DRAWITEM", 43},         {"WM_MEASUREITEM", 44},
        {"WM_DELETEITEM", 45},        {"WM_COMPAREITEM", 57},      {"WM_VKEYTOITEM", 46},
        {"WM_CHARTOITEM", 47},        {"WM_QUEUESYNC", 35},        {"WM_COMMNOTIFY", 68},
        {"WM_PAINTICON", 38},         {"WM_NOTIFY", 78},           {"WM_TIMER", 275},
        {"WM_CTLCOLORDLG", 310},
    };
    // Built anew on each call, so the caller owns the list and may change it.
    QList<QPair<QString, unsigned>> table;
    for (const auto& r : rows) table.append({QString::fromLatin1(r.name), r.number});
    return table;
}

QString msg2String(unsigned number) {
    // Kept after the first call, so that the list is not rebuilt for each message.
    static const QList<QPair<QString, unsigned>> table = msgString();
    for (const auto& row : table)
        if (row.second == number) return row.first;
    // Checked after the table, so 1024 itself is plain WM_USER and 1025 gives "WM_USER+1". A
    // smaller number missing from the table, such as 500, falls through to "Not known <500>".
    if (number >= 1024) return QStringLiteral("WM_USER+") + QString::number(number - 1024);
    return QStringLiteral("Not known <") + QString::number(number) + QLatin1Char('>');
}

}  // namespace vs
