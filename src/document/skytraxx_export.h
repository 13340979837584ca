#pragma once
// EXPORTTOSKYTRAXX3: the IGC files of chosen flights copied into the flight folders of a
// connected Skytraxx 2.0 or 3.0, skipping tracks already there (by content); without a
// choice, a repair pass gives every IGC file on the card the extension ".igc".

#include <QDate>
#include <QString>

#include "logbook/flight.h"

namespace vs {

class DocumentHost;

// The flight folder below the card's root ("/" at the end) for a date: month names on a
// Skytraxx 2.0, month numbers on a 3.0.
QString skytraxxFlightFolder(const QString& root, const QDate& date, bool model2);
// "2014-08-03_11.05_BRAUNECK.IGC"; empty when the area holds characters a file name cannot.
QString skytraxxFileName(const Flight& flight);

// The command on the card at root (empty: the first Skytraxx found). Answers the number of
// tracks copied.
int exportToSkytraxx(DocumentHost& host, const QString& root = QString());

}  // namespace vs
