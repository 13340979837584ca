#include "ui/event_receivers.h"

#include <QObject>

namespace vs {

#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool isWidgetReceiver(const QObject* receiver) {
    return receiver && receiver->isWidgetType();
}

#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
bool isWindowReceiver(const QObject* receiver) {
    return receiver && receiver->isWindowType();
}

}  // namespace vs
