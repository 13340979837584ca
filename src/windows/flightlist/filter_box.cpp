#include "windows/flightlist/filter_box.h"

#include <QLineEdit>

#include "foundation/texts.h"
#include "ui/menus/command_registry.h"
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
    // Enter and a pick are the pilot's choices: refused while work is in hand, which may work
    // on the very flights the filter would untick.
    const auto choose = [this] { WorkInHand::runChoice(this, [this] { apply(); }); };
    connect(lineEdit(), &QLineEdit::returnPressed, this, choose);
    connect(this, &QComboBox::activated, this, choose);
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
