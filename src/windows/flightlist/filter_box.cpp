#include "windows/flightlist/filter_box.h"

#include <QLineEdit>

#include "foundation/texts.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/list_filters.h"

namespace vs {

void FilterBox::setList(FlightListWindow* list) { list_ = list; }

FilterBox::FilterBox(FlightListWindow* list, QWidget* parent) : QComboBox(parent), list_(list) {
    setObjectName(QStringLiteral("TOOLBARCOMBO"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(12);
    // The grammar's codes and search texts are upper case.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text == text.toUpper()) return;
        const int cursor = lineEdit()->cursorPosition();
        lineEdit()->setText(text.toUpper());
        lineEdit()->setCursorPosition(cursor);
    });
    connect(lineEdit(), &QLineEdit::returnPressed, this, &FilterBox::apply);
    connect(this, &QComboBox::activated, this, [this] { apply(); });
}

void FilterBox::apply() {
    if (!list_) return;
    FlightBrowser& browser = list_->browser();
    const QString text = currentText().toUpper();
    const BoxFilter filter = boxFilter(text);
    browser.setNoMarkerChangeByMove(true);
    browser.setFavoritesOnly(false);
    // A filter the logbook's flight class cannot take leaves list, status and entries as
    // they were.
    if (!browser.setFilter(filter.filter)) return;
    lastValue_ = text;
    if (!filter.filter.isEmpty() && findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        QStringList entries;
        for (int i = 0; i < count(); ++i) entries << itemText(i);
        entries << text;
        entries.sort();
        const QSignalBlocker block(this);
        clear();
        addItems(entries);
        setCurrentText(text);
    }
    const QString status = boxFilterStatus(lastValue_, filter.caption);
    browser.host()->setStatusFilterText(status);
    setCurrentFilterCaption(lastValue_.isEmpty() ? QString() : status);
    browser.setNoRecordInfo();
    browser.recalculate();
    browser.setNoMarkerChangeByMove(true);
    browser.refreshBuffer();
}

}  // namespace vs
