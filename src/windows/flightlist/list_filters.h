#pragma once
// The filters the user makes in the flight list: the typed text of the filter box, and
// the value of a cell taken with Ctrl and a double click; the cell tooltips that say what
// such a click would do; and the one process-wide caption of the active filter that other
// windows show.
//
// Filter box grammar (the box delivers upper case):
//   THERMIK      flights whose area, take-off, pilot, glider, passenger, harness, kind
//                letters or date text contain THERMIK
//   A,B          A or B          A+B    A and B ("+" wins: A+B,D is A and "B,D")
//   -A           not A           ^T     a flag code (^FL ^WF ^ST ^T ^K ^W ^R ^H)
//   ALPS#        ... and only flights with external data (IGC, KML or a track)
//
//   BoxFilter f = boxFilter("^T+-^ST");
//   browser.setFilter(f.filter);  status(boxFilterStatus("^T+-^ST", f.caption));

#include <QString>
#include <QStringList>
#include <QVariant>

#include "windows/flightlist/row_filter.h"

namespace vs {

// What a text of the filter box stands for.
struct BoxFilter {
    RowFilter filter;   // empty: no filter
    QString caption;    // the parts' captions joined, without "Filter: "
    QStringList parts;  // each part's expression, for the trace
};

// The cells the plain search terms look in, in this order: area, take-off, pilot, glider,
// passenger, harness, kind letters, date.
QList<FieldRef> searchFields();

BoxFilter boxFilter(const QString& boxText);
// The status bar's filter text for the box text and the caption of its filter: text 14017
// for an empty box, else "Filter: " + caption, and text 14018 when a search term follows
// another term.
QString boxFilterStatus(const QString& boxText, const QString& caption);

// The process-wide caption of the active filter ("Filter: ..."); empty at start.
QString currentFilterCaption();
void setCurrentFilterCaption(const QString& caption);

// The column a cell belongs to, as the value filter and the tooltips see it.
struct CellColumn {
    FieldRef field;
    QString fieldName;  // the caption in upper case (for picture columns the bitmap name)
    QString type;       // N, C, D, M, L, O
};

// The filter a Ctrl double click on the cell sets; an empty filter when the column has
// none (a picture column without a rule, or no flight for the tandem and hike-and-fly
// pictures). tandem and walkAndFly are the row's flight's flags.
struct ValueFilter {
    RowFilter filter;
    QString caption;
};
ValueFilter valueFilter(const CellColumn& column, const QVariant& value, bool hasFlight,
                        bool tandem, bool walkAndFly);
// What a Ctrl double click on the cell would show; empty when nothing.
QString cellTooltip(const CellColumn& column, const QVariant& value);

// The field name with an upper-case first letter and the rest in lower case.
QString properName(const QString& fieldName);

}  // namespace vs
