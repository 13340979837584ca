#pragma once
// Task and flight addresses taken from the clipboard: which texts count as one, the secure
// address tried first, whether an address is the planner's, whether an answer is a GPX or
// an IGC file, and the numbering of a planner task's places.
//
//   validateUrl("https://example.org/task.gpx");     // TRUE
//   secureCandidate("http://example.org/t.gpx");     // "https://example.org/t.gpx"
//   numberTaskPlaces(list, true, "Wendepunkt", "Punkt");
//
// Everything here treats the text as outside input: nothing is fetched or run.

#include <QByteArray>
#include <QString>

#include "places/location_list.h"

namespace vs {

// _VALIDATEURL: one web address ("http://" or "https://", any case, with a host, no blanks)
// that contains ".igc" or "gpx".
bool validateUrl(const QString& text);

// The HTTPS form of a plain HTTP address on the standard port; empty for any other address.
QString secureCandidate(const QString& address);

// Whether the address lies on the planner's page: the same host and a path below the
// planner's path (either scheme).
bool isPlannerTask(const QString& address, const QString& planner);

// Whether the bytes are a GPX document, or an IGC file (an A record first, B records).
bool looksLikeGpx(const QByteArray& bytes);
bool looksLikeIgc(const QByteArray& bytes);

// A planner task: a triangle drops its first place named "TP4"; the places that are no
// airspaces are numbered in list order and marked as task places. In a triangle the place
// whose short name holds "TP0" becomes "FAI-Start" (start), the one with "TPL" "FAI-Land"
// (landing), the others trianglePrefix + " " + n; in any other task every place becomes
// otherPrefix + " " + n. Short names "TP" + n ("TPS" for the start).
void numberTaskPlaces(LocationList& list, bool triangle, const QString& trianglePrefix,
                      const QString& otherPrefix);

// Whether the task text describes a triangle ("triangle" or "dreieck", any case).
bool isTriangleTask(const QString& text);

}  // namespace vs
