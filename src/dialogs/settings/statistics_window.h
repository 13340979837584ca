#pragma once
// DLGSTATMODAL and DLGTOTALMODAL: free windows that show a statistic or the totals of the
// flight list's flights as a bar chart over their whole area. The main window opens one per
// command (two commands, two windows), hands it the flight list, the editor's current
// flight and the list's filter, and sets the statistic from the editor's choices:
//
//   auto* w = new vs::DlgStatModal(mainWindow, symbol);   // deleted when closed
//   w->setWindowTitle(statInfo);
//   w->resize(w->minSize());
//   w->setSource(&flightBrowser);
//   w->setFilter(browser.filter());
//   w->setTotalMode();
//   w->setStatMode(statisticNumber, groupingText);
//   w->show();
//   w->updateSymName();
//
// The rows come from the flight list (its statistics and totals of the listed flights);
// the window only draws them. It follows the list: whenever the list shows other rows (an
// import, a filter set or cleared, a flight cut, deleted or pasted, another logbook, the
// list made anew) it counts again under the list's filter, and its title names the list's
// count and filter with the rows. A window that closes leaves its place and size for the next
// one of its kind in this run (named globals DLGSTATMODALORIGIN and DLGSTATMODALSIZE,
// DLGTOTALMODALORIGIN and DLGTOTALMODALSIZE: the frame's lower-left corner, y up, and its
// outer size, as the saved layouts keep them).

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "logbook/flight.h"
#include "ui/dialog_window.h"
#include "windows/flightlist/row_filter.h"

namespace vs {

class BarChart;
class FlightBrowser;

class DlgStatModal : public DlgDialogWindow {
    Q_OBJECT
public:
    // symName: the name the window is filed under among the open dialogs (its class name
    // when empty); a number is added when that name is taken.
    explicit DlgStatModal(QWidget* owner = nullptr, const QString& symName = QString());
    ~DlgStatModal() override;

    // MINSIZE: the least size at which the chart's rows stay readable.
    QSize minSize() const;

    // EDITOR, FLIGHT, FILTER.
    QObject* editor() const { return editor_; }
    void setEditor(QObject* editor) { editor_ = editor; }
    FlightPtr flight() const { return flight_; }
    void setFlight(const FlightPtr& flight) { flight_ = flight; }
    // The filter counted under; it becomes the list's own whenever the list shows other rows.
    const RowFilter& filter() const { return filter_; }
    void setFilter(const RowFilter& filter) { filter_ = filter; }
    // The flight list whose flights are counted and followed.
    void setSource(FlightBrowser* browser);
    FlightBrowser* source() const;

    // GRAPHGROUPBOX.
    BarChart* graphGroupBox() const { return chart_; }
    // SETTOTALMODE: the window shows what its class shows (a statistic or the totals).
    virtual void setTotalMode();
    bool totalMode() const { return totals_; }
    // CALC: the rows computed again from the flight list.
    void calc();
    // SETSTATMODE: the statistic (its number in the statistic list, from 1) and the
    // grouping text (a period such as "Saison" or a grouping caption, in any of the
    // program's languages); computes the rows.
    void setStatMode(int statisticNumber, const QString& grouping);
    int statisticNumber() const { return statistic_; }
    // The period in the current language.
    QString grouping() const;
    // _UPDATESYMNAME: files the window under its name among the open dialogs and the named
    // globals (where the editor's REFRESHCONTENTS reaches it).
    void updateSymName();
    // REFRESHCONTENTS: the flights changed; the rows are computed again.
    Q_INVOKABLE void refreshContents() override { calc(); }
    QString symName() const { return filedName_; }
    // The frame (y down) the last window of its kind had when it closed in this run; none
    // before the first one closed.
    std::optional<QRect> rememberedFrame() const;
    // Whether that place was kept while the main window had another frame, and the main window
    // as it is now (its frame given) lies under it.
    bool rememberedOverAnotherMainWindow(const QRect& mainFrame) const;

    // Part of the saved window layout with its statistic and period, kept as values (the
    // period's word follows for the versions that read only that).
    bool restorable() const override { return true; }
    QVariantList saveParams() const override;
    void restoreParams(const QVariantList& params) override;

protected:
    bool totals_ = false;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The period from its word in the current language or, as older layouts kept it, in
    // another of the program's languages; a word that names no preset is kept as given.
    void setPeriod(const QString& word);
    // The title's count and filter (after "<statistic> over <period>; of "), taken from
    // the title the window was given, and the title built anew in the current language: the
    // statistic over its period, or for the totals "Totals of <count> flights[; <filter>]".
    void takeTitleTail();
    void retitle();
    void retranslate();
    // The title's count and filter as the list shows them now.
    void takeListFigures();
    // The list showed other rows: rows and title follow.
    void followList();

    BarChart* chart_;
    QPointer<QObject> editor_;
    QPointer<FlightBrowser> source_;
    FlightPtr flight_;
    RowFilter filter_;
    int statistic_ = 1;
    // The period: one of the named presets by its place, or the months of a year, or else
    // a text that is neither (a bare year, a grouping caption of the pilot's).
    int preset_ = -1;
    int year_ = 0;
    QString periodText_;
    bool titled_ = false;  // the title has the editor's form and follows the values
    QString counted_;      // "12" or "12/40"
    QString filterTail_;   // "" or "; <filter>"
    QString symName_;
    QString filedName_;
    // The list tells of its rows while it is still changing them (a deleted flight leaves the
    // rows before the logbook, a filter's caption comes after its rows): the window follows
    // once the change is done.
    QTimer following_;
};

class DlgTotalModal : public DlgStatModal {
    Q_OBJECT
public:
    explicit DlgTotalModal(QWidget* owner = nullptr, const QString& symName = QString());
    void setTotalMode() override;
};

}  // namespace vs
