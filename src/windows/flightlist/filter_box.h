#pragma once
// TOOLBARCOMBO: the flight filter box of the main window's toolbar. The user types a
// filter text (in upper case) and confirms it with Enter or by choosing a text used
// before; the box turns it into the list's filter (list_filters.h has the grammar), keeps
// the texts that made a filter in its sorted drop-down, and shows the filter in the status
// bar.
//
//   auto* box = new vs::FilterBox(listWindow, toolbar);
//   toolbar->registerToolbarControl(box);

#include <QComboBox>
#include <QPointer>

namespace vs {

class FlightListWindow;

class FilterBox : public QComboBox {
    Q_OBJECT
public:
    FilterBox(FlightListWindow* list, QWidget* parent = nullptr);

    // Defined where the list window is known: a guard's assignment needs the whole class.
    // The box follows that list's filter: words that are not its filter go.
    void setList(FlightListWindow* list);
    // Applies the box's text to the list, as confirming it does.
    void apply();
    // The text of the box when the filter was last applied.
    QString lastValue() const { return lastValue_; }
    // BEENDEN and AUTOSELECT, read by the main window.
    bool beenden() const { return beenden_; }
    void setBeenden(bool on) { beenden_ = on; }
    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool on) { autoSelect_ = on; }

private:
    // The list's filter was set or cleared elsewhere (a command, the status bar, a double
    // click, a new logbook): the box keeps its words only while they make that filter.
    void followList();
    // Back to the words of the filter in force, after a filter that was not taken.
    void showWordsInForce();
    bool wordsInForce(const QString& words) const;

    QPointer<FlightListWindow> list_;
    QMetaObject::Connection following_;
    bool applying_ = false;
    QString lastValue_;
    bool beenden_ = false;
    bool autoSelect_ = false;
};

}  // namespace vs
