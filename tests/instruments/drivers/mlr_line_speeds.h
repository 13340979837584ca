#pragma once
// A request as written with the line speed it went at, for the MLR drivers' tests; one type for
// all of them, so that GoogleTest finds one printer for it.

#include <QByteArray>
#include <QtGlobal>
#include <ostream>

namespace vs::mlrtest {

struct Speeds {
    QByteArray bytes;
    quint32 baud;
    bool operator==(const Speeds&) const = default;
};

inline void PrintTo(const Speeds& s, std::ostream* os) {
    *os << s.bytes.trimmed().constData() << " @" << s.baud;
}

}  // namespace vs::mlrtest
