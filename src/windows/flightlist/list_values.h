#pragma once
// The main logbook's value lists as the flight list offers them in its drop-downs: the
// texts used so far for a property (PILOTLIST, WINGLIST, ...), the start-kind codes and
// the compass directions.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace vs {

// The main logbook has a list named property + "LIST".
bool hasValueList(const QString& property);
// The texts of the list of that name ("PILOTLIST"); for STARTARTLIST the kind codes.
QStringList valueListTexts(const QString& listName);
// {control name, list name} of every list the logbook offers, as an editor with a combo
// box for each would name them: {"ODCPILOT", "PILOTLIST"}, ..., {"STARTART", "STARTARTLIST"}.
QList<std::pair<QString, QString>> standardComboBoxList();

}  // namespace vs
