#pragma once
// The table of airspace classes that the presentation reads: per class code its long text,
// the named global of its map colour and the alpha digits of its line and fill colours.
// The application core builds the table at start (in the current language) and installs a
// function that answers it; without one every class is unknown.
//
//   setAirspaceClassTable([] { return myRows(); });
//   findAirspaceClass("CTR");   // the row, or nullopt

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vs {

struct AirspaceClassEntry {
    QString code;         // "CTR", "R", ...; compared exactly
    QString caption;      // long text in the current language
    QString colorSymbol;  // named global holding the class's colour ("COLORMAPAIRSPACECTR")
    QString lineAlpha;    // two hexadecimal digits
    QString fillAlpha;
};

using AirspaceClassTable = std::function<QList<AirspaceClassEntry>()>;
void setAirspaceClassTable(AirspaceClassTable table);  // empty: no table

// The first row of exactly that code.
std::optional<AirspaceClassEntry> findAirspaceClass(const QString& code);

}  // namespace vs
