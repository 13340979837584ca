#pragma once
// The docked flight editor below the flight list: its base class (fields bound through a
// table, the edit cycle, change marks for blank flights, group-edit rule, save and reset,
// value lists) and the info area beside the fields with its six modes (statistics,
// diagram, map, totals, pictures, remarks enlarged).
//
//   auto* editor = createStandardEditor(host);     // or createJarEditor(host)
//   editor->reread(flight, true);                  // shows the flight
//   editor->fieldPut("PILOT", "Anna");             // as the user would type it
//   editor->pshSave();                             // into the flight (through the host)
//
// User-interface thread only.

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <utility>

#include "logbook/flight.h"
#include "ui/time_edit.h"
#include "windows/editors/editor_form.h"
#include "windows/editors/info_panes.h"

class QButtonGroup;
class QComboBox;

namespace vs {

class BaroPane;
class ImagesPane;
class FlightEditor;

// How a field's value passes between the flight and its control.
enum class FieldConversion {
    Plain,
    Time,     // HH:MM:00 from the first five characters
    Offset,   // as Time; an empty control reads "00:00:00"
    Number,   // a decimal comma is taken; text that is no number reads 0
    Compass,  // degrees in the flight, the compass text in the control
};

struct EditorField {
    const char* name;
    FieldConversion conversion = FieldConversion::Plain;
};

// What an editor needs of the window that hosts it: the flight list's current flight and
// selection, the list's save path, the statistics of the listed flights and the separate
// windows. Everything has a harmless default, so a test implements only what it watches.
class EditorHost : public MapPreviewHost {
public:
    virtual ~EditorHost();
    // The flight list's current flight (null: none or past the last row).
    virtual FlightPtr listCurrentFlight() { return nullptr; }
    // The flights that are visible and ticked in the list.
    QList<FlightPtr> visibleAndCheckedFlights() override { return {}; }
    // The save button: the list commits the editor as when it leaves its row, without its
    // question. The default commits straight into the current flight (commitEditor()).
    virtual void saveEditor(FlightEditor& editor);
    // A new flight (the editor had none): TRUE when the logbook took it.
    virtual bool insertFlight(const FlightPtr& /*flight*/) { return false; }
    virtual void refreshCurrent() {}
    // The list's rows of these flights built anew (a group edit wrote into them).
    virtual void refreshRows(const QList<FlightPtr>& /*flights*/) {}
    virtual void setChange(bool /*changed*/) {}
    // The editor now holds an edit not yet written into its flight, or no longer does: what
    // offers to save it follows.
    virtual void editInHandChanged() {}
    // The main window's windows of the current flight (SHOWFLIGHTWINDOWS).
    virtual void showFlightWindows() {}
    // A main-window command with FALSE: SHOWDLGSTATMODAL, SHOWDLGBAROMODAL, ...
    virtual void runWindowCommand(const QString& /*command*/) {}
    // A double click in the barogram pane: the barogram window (or the map-only one) of the
    // pane's flight, which takes the focus. The default runs the window's command.
    virtual void showBaroWindow(const FlightPtr& flight, bool mapOnly);
    // The chart box of the statistics and totals modes (null: an empty frame).
    virtual QWidget* createChartBox(QWidget* /*parent*/) { return nullptr; }
    // Fills the chart box with a statistic over a period, or with the totals, of the
    // flights that pass the list's filter.
    virtual void updateStatistics(QWidget* /*box*/, int /*statistic*/, const QString& /*period*/) {}
    virtual void updateTotals(QWidget* /*box*/) {}
    // The statistics kinds and periods the statistics mode offers.
    virtual QStringList statisticKinds() { return {}; }
    virtual QStringList statisticPeriods() { return {}; }
    // The latest year in which the logbook has a flight; 0 without flights.
    virtual int newestFlightYear() { return 0; }
    virtual int visibleCount() { return 0; }
    virtual int logbookCount() { return 0; }
    // The list's filter as the pilot reads it; empty without filter.
    virtual QString filterText() { return {}; }
    // A Ctrl click on a flag's check box: the list shows the flights with that flag set
    // (favourites restriction off), the description in the status bar.
    virtual void filterOnFlag(const QString& /*property*/, const QString& /*description*/) {}
    // The width the editor and its info panes share (the main window's canvas).
    virtual int canvasWidth() { return 0; }
    bool online() override { return false; }
    // The main window is closing: nothing is drawn any more.
    bool closing() override { return false; }
};

// A control's look that a flight sets after checking it against its recorded data.
class ControlValidState : public ValidStateControl {
public:
    explicit ControlValidState(QWidget* control) : control_(control) {}
    void setToolTipText(const QString& text) override;
    void setBackground(const QString& brushName) override;
    bool isFileEdit() const override;
    QString textValue() const override;
    bool hasAutoUpdate() const override;

private:
    QWidget* control_;
};

// Sets a control's background (edits, combos and pickers through their base colour,
// buttons and labels through their window colour); answers the one it had.
QColor setControlBackground(QWidget* control, const QColor& colour);
QColor controlBackground(QWidget* control);

class FlightEditor : public QWidget, public AutoUpdateOwner {
    Q_OBJECT
public:
    FlightEditor(EditorHost& host, const FormSpec& form, QList<EditorField> fields, QWidget* parent = nullptr);
    ~FlightEditor() override;

    // "DTAFLIGHT" or "DTAFLIGHTJAR".
    QString className() const { return className_; }
    EditorHost& host() { return host_; }
    FlightPtr flight() const { return flight_; }
    void setFlight(const FlightPtr& flight);

    // ---- the edit cycle --------------------------------------------------------------------
    // REREAD: shows the flight; a blank one without flight or with several ticked flights.
    void reread(const FlightPtr& flight, bool force = true);
    // FIELDPUT / FIELDGET: a field's value into its control and back, converted.
    Q_INVOKABLE virtual QVariant fieldPut(const QString& field, const QVariant& value);
    virtual QVariant fieldGet(const QString& field) const;
    // The fields the editor reads and writes (the flight's names).
    bool hasField(const QString& field) const;
    QStringList fieldNames() const;
    // A value changed outside the editor (a cell of the list) shown in its control without
    // counting as an edit; FALSE when the editor has no control for it.
    bool showValue(const QString& field, const QVariant& value);
    bool edited() const { return edited_; }
    // The EDITED write: TRUE derives landing or duration and enables save and reset.
    virtual void setEdited(bool edited);
    bool comboChanged() const { return comboChanged_; }
    void setComboChanged(bool changed) { comboChanged_ = changed; }
    // COMBOBOXLIST: {control, logbook value list} of every value-list combo.
    QList<std::pair<QString, QString>> comboBoxList() const { return comboBoxes_; }
    QStringList changedProperties() const { return changedProperties_; }
    // GROUPEDITALLOWED: the field was changed in the blank flight and is no time, date or
    // track file.
    bool groupEditAllowed(const QString& field) const;
    void pshSave();
    void pshCancel();
    void fillComboBoxes();
    // The focused control (the user types there); empty without flight.
    QString current() const { return symCurrent_; }

    // ---- a double click on a restorable field (AutoUpdateOwner) --------------------------------
    std::optional<QVariant> recordedValue(const QString& field) const override;
    std::optional<QVariant> fieldValue(const QString& field) const override;
    // The recorded value goes into the flight and the field: the logbook has changed.
    void restoreField(const QString& field, const QVariant& value, QWidget* control) override;

    // ---- the info area ---------------------------------------------------------------------
    int statMode() const;
    void setStatMode(int mode);
    void setupInfoArea(bool draw);
    void drawData(bool force = true);
    // The width of the fields and the mode column; the info panes take the rest.
    virtual int initialWidth() const;
    // The width the fields keep beside the panes, set once the form is built: the initial
    // width, 20 pixels less on a tablet.
    int minWidth() const { return minWidth_; }
    // Places the pane of the current mode beside the fields.
    void adjustBaroWindow();
    // The map pane's size for an editor of that height, on a normal or a tablet screen.
    static QSize mapPaneSize(int editorHeight, bool tablet);
    // SWITCHBAROMAP: the charts pane with or without its map; the settings file is written.
    void switchBaroMap();
    // HORIZONTALSLIDE: the smoothing slider's new value becomes the setting GLAETTUNG, and the
    // barogram of a dated flight is analysed again with it.
    void horizontalSlide(int value);
    BaroPane* baroWindow() const { return baro_; }
    // The charts of the preset chosen in the box; a new editor (the one a language switch
    // makes) takes its predecessor's with setChartPreset() and chooses them at its first fill.
    QStringList chartPreset() const;
    void setChartPreset(const QStringList& charts);
    MapPreviewPane* mapWindow() const { return map_; }
    ImagesPane* imageWindow() const { return images_; }
    QWidget* chartBox() const { return chartBox_; }
    // The pilot's choices of the statistics mode in words of no language: the statistic by its
    // place in the list, the period by its place among the named groupings or by its year,
    // and whether the pilot picked the period. An editor made anew (a language switch) takes
    // them over and shows them in its own words.
    struct StatisticsChoice {
        int statistic = 0;
        int preset = -1;
        int year = 0;
        bool periodChosen = false;
    };
    StatisticsChoice statisticsChoice() const;
    void setStatisticsChoice(const StatisticsChoice& choice);
    // STATINFO: a line describing the statistics shown; empty here.
    virtual QString statInfo() const { return {}; }
    void removeInteractiveBaroLines();

    // The control of a field or command by name (null: the form has none).
    QWidget* control(const QString& name) const;
    template <class T>
    T* control(const QString& name) const {
        return qobject_cast<T*>(control(name));
    }

protected:
    // The controls of the modes (statistics 1, diagram 2, map 3, totals 4, pictures 5).
    virtual QList<QWidget*> modeControls(int mode) const;
    // The editor's own reaction to a selection, after the base's (FIELD + "SELECT").
    virtual void afterSelect(const QString& /*name*/) {}
    // A push button of the form that the base does not handle.
    virtual void buttonCommand(const QString& /*name*/) {}
    // The online map's switch in the map mode (the standard editor has one).
    virtual void updateOnlineMapButton() {}
    // A double click in the barogram pane: the barogram window of the flight shown, or the
    // map-only one for a click on the map.
    void openBaroWindow(const FlightPtr& shown, bool mapOnly);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl + right click copies the editor's picture to the clipboard.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void fillPresets(const QVariantList& presets);
    // The statistics' periods of the logbook as it is now; the pilot's choice stays while it
    // is offered, else the months of the shown flight's year are chosen (without a dated
    // flight, of the newest year that has flights).
    void fillPeriods();
    // Writes by the program (not the user) run under this guard: no change is tracked.
    struct ProgramWrite {
        explicit ProgramWrite(FlightEditor& e) : editor(e) { ++editor.programWrites_; }
        ~ProgramWrite() { --editor.programWrites_; }
        ProgramWrite(const ProgramWrite&) = delete;
        ProgramWrite& operator=(const ProgramWrite&) = delete;
        FlightEditor& editor;
    };
    bool programWriting() const { return programWrites_ > 0; }

private:
    friend struct ProgramWrite;
    void wireControls();
    // The smoothing slider follows a change made in any window, and the shown barogram is
    // analysed again when its smoothing is no longer the setting's. TRUE when it was.
    bool followSettings();
    void editChange(const QString& name);
    void listBoxSelect(const QString& name);
    void buttonClick(const QString& name);
    void track(const QString& name, bool allowRed);
    // The five buttons beside the modes: the mode, then its window.
    bool modeWindowButton(const QString& name);
    void unmark();
    void deriveTimes();
    void enableTimeStart(bool on);
    void enableTimeLand(bool on);
    void showModeControls();

    EditorHost& host_;
    QString className_;
    QList<EditorField> fields_;
    QHash<QString, FieldConversion> conversions_;
    QHash<QString, QWidget*> controls_;
    FlightPtr flight_;
    bool edited_ = false;
    bool comboChanged_ = true;
    bool diffMode_ = false;
    QStringList changedProperties_;
    QList<std::pair<QPointer<QWidget>, QColor>> changedControls_;
    QString symCurrent_;
    QList<std::pair<QString, QString>> comboBoxes_;
    QButtonGroup* modes_ = nullptr;
    BaroPane* baro_ = nullptr;
    MapPreviewPane* map_ = nullptr;
    ImagesPane* images_ = nullptr;
    QWidget* chartBox_ = nullptr;
    QWidget* memo_ = nullptr;
    QRect remarksGeometry_;
    QPoint infoOrigin_;
    int formWidth_ = 0;
    int minWidth_ = 0;
    int programWrites_ = 0;
    bool periodChosen_ = false;  // the pilot picked the statistics' period
    QStringList wantedCharts_;   // the preset to choose while the box is still empty
    int chosenPreset_ = -1;      // that period: a named grouping by its place,
    int chosenYear_ = 0;         // or the months of a year
    int editedWrites_ = 0;
    QString movedCombo_;  // the flight's box whose index moved, until the pilot's choice is told
};

// The commit of the editor into the flights (the list leaves its row, or the save button):
// unless ignore, the user is asked first; the editor's values go into its flight, or with
// two or more selected flights the group-edit fields into each of them; a new flight is
// inserted through the host. FALSE when nothing was committed. The question's Cancel (also
// Escape and its close) stays with the edit where stay is given, and answers so in it;
// without stay it keeps the edit in its flight as Yes does: nothing is dropped unasked.
bool commitEditor(FlightEditor& editor, const QList<FlightPtr>& selection, bool ignore, bool* stay = nullptr);

// The editors of the two flight classes.
FlightEditor* createStandardEditor(EditorHost& host, QWidget* parent = nullptr);
FlightEditor* createJarEditor(EditorHost& host, QWidget* parent = nullptr);

}  // namespace vs
