#pragma once
// What an application-wide event filter may ask of any receiver of an event.

class QObject;

namespace vs {

// Whether the receiver is a widget. The application's event filters see the objects of other
// libraries too (the web engine's Qt Quick items), whose types the undefined-behaviour
// sanitizer cannot look up for its check of member calls, and it stops the program there;
// whether an object is a widget is a flag every object carries, sound to read for all.
bool isWidgetReceiver(const QObject* receiver);
// Whether the receiver is a window of the window system (a QWindow), likewise.
bool isWindowReceiver(const QObject* receiver);

}  // namespace vs
