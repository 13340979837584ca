#pragma once
// What the instrument box offers and what its port line says.
//
// The machine's instrument list names only what it found: serial drivers with the port
// their mask picked (or none), a Garmin unit that answered, GPSDump models on a matching
// port, cards and folders that are plugged in. The box still offers every instrument family
// the program has, so that a pilot can choose one before it is plugged in and be told on
// "Verbinden" what is missing:
//
//   entries = offeredInstruments(globalVarioList());
//   portLabel->setText(portLineText(*entries[i].driver));

#include <QList>
#include <QString>

#include "instruments/drivers/instrument_list.h"

namespace vs {

// The list as found, completed by one entry for every driver family it lacks: card and
// folder instruments (port "FILE", looked for on connect), the Garmin USB unit (port
// "USB"), GPSDump (no port) and serial drivers (no port). Sorted by caption; the cards
// and folders found stay last.
QList<VarioListEntry> offeredInstruments(QList<VarioListEntry> listed);

// The port line under the box: the port, the card's folder, or why there is none.
QString portLineText(const Vario& driver);

}  // namespace vs
