#pragma once
// DTALOGBUCH: the pane of the main window that shows the flight list. It hosts the grid
// and answers what the user does on it: a caption click orders the list (or switches the
// favourites-only view), moving and resizing columns stores the layout, a cell edit writes
// the flight, a click on the IGC picture copies the file's path, a double click runs the
// picture's action or, with Ctrl, filters the list by the cell's value (Shift removes the
// filter), and the keys and the context menu run the list's commands by name.
//
//   auto* list = new vs::FlightListWindow(&host);   // host: the main window
//   layout->addWidget(list);
//   list->setup();                                   // rows of the main logbook
//   list->commands()->add("PSHFLUGKOPIEREN", [..] { ... });   // commands of other windows
//
// Commands nobody registered show the "not implemented" box. User-interface thread only.

#include <QModelIndex>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "windows/flightlist/flight_browser.h"

class QLabel;

namespace vs {

class CommandRegistry;
class FlightGridModel;
class FlightGridView;
class Menzul;

class FlightListWindow : public QWidget {
    Q_OBJECT
public:
    explicit FlightListWindow(FlightListHost* host = nullptr, QWidget* parent = nullptr);
    ~FlightListWindow() override;

    FlightBrowser& browser() { return browser_; }
    FlightGridView* view() const { return view_; }
    FlightGridModel* model() const { return model_; }
    CommandRegistry* commands() const { return commands_; }
    Menzul* contextMenu() const { return menu_.get(); }
    QLabel* infoLabel() const { return info_; }

    // SETUP of the grid: rows, columns, fonts and heights of the normal or tablet mode.
    void setup();
    // Runs a command of the list by name (letter case ignored); FALSE when nobody answers.
    bool runCommand(const QString& name);

    // The column a cell action applies to (GETREALCOLUMN): the nation picture stands for
    // the country-code column.
    int realColumn(int column) const;
    // The grid's events, also called by tests: column positions in the browser's columns.
    void captionClick(int column);
    bool cellEditStart(int column, std::optional<QStringList>& comboTexts);
    // The end of an edit: the typed text goes into the flight and the editor; a number or
    // date that cannot be read is refused and the cell keeps its value. FALSE when refused.
    bool cellEditEnd(int column, const QString& text, bool checked = false);
    void cellSelect(int column);
    void cellDoubleClick(int column);
    bool ctrlPressedAtDoubleClick() const { return ctrlAtDoubleClick_; }
    // The columns in display order (positions in the browser's columns).
    QList<int> displayOrder() const;
    void saveLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watchShiftLetGo();
    void registerCommands();
    void registerKeys();
    void applyMenuConditions(bool rebuild);
    void syncCurrent();
    void currentRowChanged(const QModelIndex& current);
    void showInfo();

    FlightBrowser browser_;
    FlightGridModel* model_;
    FlightGridView* view_;
    QLabel* info_;
    CommandRegistry* commands_;
    std::unique_ptr<Menzul> menu_;
    bool syncing_ = false;
    int column_;  // the column of the grid's cursor, kept while the rows are read anew
    bool ctrlAtDoubleClick_ = false;
};

}  // namespace vs
