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
// the window only draws them.

#include <QPointer>
#include <QString>
#include <QStringList>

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
    const RowFilter& filter() const { return filter_; }
    void setFilter(const RowFilter& filter) { filter_ = filter; }
    // The flight list whose flights are counted.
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
    // grouping text (a period such as "Saison" or a grouping caption); computes the rows.
    void setStatMode(int statisticNumber, const QString& grouping);
    int statisticNumber() const { return statistic_; }
    QString grouping() const { return grouping_; }
    // _UPDATESYMNAME: files the window under its name among the open dialogs and the named
    // globals (where the editor's REFRESHCONTENTS reaches it).
    void updateSymName();
    // REFRESHCONTENTS: the flights changed; the rows are computed again.
    Q_INVOKABLE void refreshContents() override { calc(); }
    QString symName() const { return filedName_; }

    // Part of the saved window layout with its statistic and grouping text.
    bool restorable() const override { return true; }
    QVariantList saveParams() const override;
    void restoreParams(const QVariantList& params) override;

protected:
    bool totals_ = false;
    void changeEvent(QEvent* event) override;

private:
    // The words of the window's title and period in the language they were given in, so
    // that a language switch names the same statistic and period in the new one.
    struct Wording {
        QStringList periods;
        QString kind, over, count, flights;
    };
    static Wording currentWording(int statisticNumber);
    void retranslate();

    BarChart* chart_;
    Wording wording_;
    QPointer<QObject> editor_;
    QPointer<FlightBrowser> source_;
    FlightPtr flight_;
    RowFilter filter_;
    int statistic_ = 1;
    QString grouping_;
    QString symName_;
    QString filedName_;
};

class DlgTotalModal : public DlgStatModal {
    Q_OBJECT
public:
    explicit DlgTotalModal(QWidget* owner = nullptr, const QString& symName = QString());
    void setTotalMode() override;
};

}  // namespace vs
