#pragma once
// The kinds of a flight as the editor's tick boxes, the list columns and the totals show them,
// and the tandem-currency counts of a logbook.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "logbook/flight.h"

namespace vs {

struct FlightKind {
    quint32 bit;
    const char* property;  // the flag's property name
    const char* caption;   // the German caption of the editor's tick box
};

// The twelve flags in bit order.
const QList<FlightKind>& flightKinds();

// CHECKTANDEM: how many flights pass ISVALIDTANDEM and ISVALIDCHECKFLUG on the reference date.
struct TandemCounts {
    int tandem = 0;
    int checkflug = 0;
};
TandemCounts countTandemCurrency(const QList<std::shared_ptr<Flight>>& flights,
                                 const QDate& reference = QDate::currentDate());

}  // namespace vs
