// Window events, sizes and points as trace text: an event as text, the empty event trace,
// a size and a point as text, and how they print in a trace line.

#include <gtest/gtest.h>

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QResizeEvent>
#include <QShortcutEvent>
#include <QStringList>
#include <QTimerEvent>

#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/window_event.h"

namespace vs {
namespace {

// Fractions are rounded to the nearest whole number, so 10.4 by 20.6 gives 10x21 and -2.2 gives
// -2. Since a point has no blank after its comma, it can still be told from the ", " between list
// elements.
TEST(WindowEventText, SizesAndPointsAsWholeNumbersWithoutBlanks) {
    EXPECT_EQ(dimensionAsString(QSize(640, 480)), QStringLiteral("640x480"));
    EXPECT_EQ(pointAsString(QPoint(12, -3)), QStringLiteral("12,-3"));
    EXPECT_EQ(usualAsString(QSize(1, 2)), QStringLiteral("1x2"));
    EXPECT_EQ(usualAsString(QPoint(-7, 0)), QStringLiteral("-7,0"));
    EXPECT_EQ(usualAsString(QSizeF(10.4, 20.6)), QStringLiteral("10x21"));
    EXPECT_EQ(usualAsString(QPointF(1.6, -2.2)), QStringLiteral("2,-2"));
    EXPECT_EQ(arrayAsString(QVariantList{QSize(3, 4), QPoint(5, 6)}), QStringLiteral("{|2| 3x4, 5,6}"));
}

// The text is built from the window, the message name, then wParam and lParam. An object prints as
// its class and, if it has one, its object name.
TEST(WindowEventText, TheMessageItsParametersAndTheWindow) {
    QObject window;
    window.setObjectName(QStringLiteral("main"));
    EXPECT_EQ(objectAsString(&window), QStringLiteral("{QObject:main}"));
    EXPECT_EQ(objectAsString(nullptr), QStringLiteral("NULL_OBJECT"));

    EXPECT_EQ(Event(&window, 256, 65, 1).asString(), QStringLiteral("{QObject:main}:WM_KEYDOWN, wParam=65, lParam=1"));
    // wParam unsigned, lParam signed.
    EXPECT_EQ(Event(&window, 1025, ~quint64(0), -2).asString(),
              QStringLiteral("{QObject:main}:WM_USER+1, wParam=18446744073709551615, lParam=-2"));
    // Parameters left out count as 0, and neither a missing window nor an unlisted message stops
    // the text.
    EXPECT_EQ(Event(nullptr, 999).asString(), QStringLiteral("NULL_OBJECT:Not known <999>, wParam=0, lParam=0"));

    // WM_COMMAND names the control and the high word of wParam, WM_NOTIFY the sender and the code.
    QObject button;
    button.setObjectName(QStringLiteral("ok"));
    // wParam is 5 * 65536 + 7 = 327687. The high word 5 appears after the control, while the low
    // word 7 shows up only within the whole number.
    EXPECT_EQ(Event(&window, 273, (5u << 16) | 7, 4711).withControl(&button).asString(),
              QStringLiteral("{QObject:main}:WM_COMMAND ({QObject:ok}:5), wParam=327687, lParam=4711"));
    // For WM_NOTIFY the code comes from the second argument of withControl, not from wParam. The
    // value is -12 held in 32 unsigned bits and must print unsigned.
    EXPECT_EQ(Event(&window, 78, 3, 99).withControl(&button, 4294967284u).asString(),
              QStringLiteral("{QObject:main}:WM_NOTIFY ({QObject:ok}:4294967284), wParam=3, lParam=99"));
    // Without withControl the control prints as NULL_OBJECT, but the code is still taken from
    // wParam: 65536 has the high word 1.
    EXPECT_EQ(Event(&window, 273, 1u << 16).asString(),
              QStringLiteral("{QObject:main}:WM_COMMAND (NULL_OBJECT:1), wParam=65536, lParam=0"));

    // A window that is gone prints as none.
    auto* gone = new QObject;
    // The event is made while the object lives and read after its deletion, so it has to notice
    // that the object is gone instead of following a stale address.
    const Event late(gone, 15);
    delete gone;
    EXPECT_EQ(late.asString(), QStringLiteral("NULL_OBJECT:WM_PAINT, wParam=0, lParam=0"));

    late.trace();  // EVENT:TRACE does nothing
}

// Event::of takes the receiving object and a Qt event and fills in message number and parameters
// as Windows would. The checks go through mouse, keyboard, shortcut, timer, window and child
// events, and end with types that have no window message of their own.
TEST(WindowEventText, QtEventsStandForTheirWindowMessages) {
    QObject w;
    const QPointF at(10, 20);
    const QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    const Event p = Event::of(&w, &press);
    EXPECT_EQ(p.message(), 513u);
    EXPECT_EQ(p.wParam(), 0x1u | 0x4u);  // MK_LBUTTON | MK_SHIFT
    // The y position is in the high word and x in the low word: 20 * 65536 + 10 = 1310730.
    EXPECT_EQ(p.lParam(), (20 << 16) | 10);
    const QMouseEvent right(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Event::of(&w, &right).message(), 517u);  // WM_RBUTTONUP
    const QMouseEvent twice(QEvent::MouseButtonDblClick, at, at, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    EXPECT_EQ(msg2String(Event::of(&w, &twice).message()), QStringLiteral("WM_MBUTTONDBLCLK"));
    // A negative x must be cut to 16 bits before the two halves are joined. -1 becomes 0xFFFF and
    // y stays 2; uncut, its sign bits would overwrite the high word.
    const QMouseEvent move(QEvent::MouseMove, QPointF(-1, 2), QPointF(-1, 2), Qt::NoButton, Qt::NoButton,
                           Qt::ControlModifier);
    const Event m = Event::of(&w, &move);
    EXPECT_EQ(m.message(), 512u);
    EXPECT_EQ(m.wParam(), 0x8u);
    EXPECT_EQ(m.lParam(), (2 << 16) | 0xFFFF);

    // Key_R has the same number in Qt and Windows, 82. The 1 in lParam is the repeat count.
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier);
    EXPECT_EQ(Event::of(&w, &down).asString(), QStringLiteral("{QObject}:WM_KEYDOWN, wParam=82, lParam=1"));
    // Qt numbers Escape and the function keys far above the Windows key codes, so these need
    // translating: Escape to 27, F4 to 115.
    const QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    const Event u = Event::of(&w, &up);
    EXPECT_EQ(u.message(), 257u);
    EXPECT_EQ(u.wParam(), 27u);
    // The transition bit is bit 31, so the value is negative only if lParam is extended from a
    // signed 32-bit number.
    EXPECT_LT(u.lParam(), 0);  // the transition bit
    // Alt held down turns the key press into the system variant of the message.
    const QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(msg2String(Event::of(&w, &altF4).message()), QStringLiteral("WM_SYSKEYDOWN"));
    EXPECT_EQ(Event::of(&w, &altF4).wParam(), 115u);

    // The shortcut becomes a WM_COMMAND: its id 12 is the low word, and the 1 in the high word
    // marks an accelerator.
    const QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+R")), 12);
    const Event s = Event::of(&w, &shortcut);
    EXPECT_EQ(s.message(), 273u);
    EXPECT_EQ(s.wParam(), (1u << 16) | 12u);

    const QTimerEvent timer(42);
    EXPECT_EQ(Event::of(&w, &timer).asString(), QStringLiteral("{QObject}:WM_TIMER, wParam=42, lParam=0"));
    // The new size counts, not the old 1x1. Height is the high word and width the low one: 200 *
    // 65536 + 300 = 13107500.
    const QResizeEvent resize(QSize(300, 200), QSize(1, 1));
    EXPECT_EQ(Event::of(&w, &resize).lParam(), (200 << 16) | 300);
    EXPECT_EQ(msg2String(Event::of(&w, &resize).message()), QStringLiteral("WM_SIZE"));
    const QEvent paint(QEvent::Paint);
    EXPECT_EQ(Event::of(&w, &paint).message(), 15u);
    const QEvent close(QEvent::Close);
    EXPECT_EQ(msg2String(Event::of(&w, &close).message()), QStringLiteral("WM_CLOSE"));
    const QEvent focus(QEvent::FocusIn);
    EXPECT_EQ(msg2String(Event::of(&w, &focus).message()), QStringLiteral("WM_SETFOCUS"));
    QObject child;
    child.setObjectName(QStringLiteral("kid"));
    // The child travels as the control of a WM_PARENTNOTIFY, number 528.
    const QChildEvent added(QEvent::ChildAdded, &child);
    EXPECT_EQ(Event::of(&w, &added).message(), 528u);
    EXPECT_EQ(Event::of(&w, &added).control(), &child);

    // The program's own events from QEvent::User on are WM_USER and up; others WM_NULL with
    // the Qt event type.
    const QEvent user(static_cast<QEvent::Type>(QEvent::User + 3));
    EXPECT_EQ(msg2String(Event::of(&w, &user).message()), QStringLiteral("WM_USER+3"));
    const QEvent other(QEvent::LayoutRequest);
    EXPECT_EQ(Event::of(&w, &other).asString(),
              QStringLiteral("{QObject}:WM_NULL, wParam=%1, lParam=0").arg(int(QEvent::LayoutRequest)));
}

}  // namespace
}  // namespace vs
