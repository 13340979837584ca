#include "windows/flightlist/filter_box.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include "foundation/texts.h"
#include "ui/menus/command_registry.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/list_filters.h"

namespace vs {

void FilterBox::setList(FlightListWindow* list) {
    disconnect(following_);
    list_ = list;
    if (!list_) return;
    following_ = connect(&list_->browser(), &FlightBrowser::filterReplaced, this, &FilterBox::followList);
    followList();
}

bool FilterBox::wordsInForce(const QString& words) const {
    return list_ && boxFilter(words.toUpper()).filter == list_->browser().filter();
}

void FilterBox::followList() {
    if (applying_ || !list_) return;
    if (wordsInForce(lastValue_) || wordsInForce(currentText())) return;
    lastValue_.clear();
    setCurrentText(QString());
}

void FilterBox::showWordsInForce() {
    setCurrentText(wordsInForce(lastValue_) ? lastValue_ : QString());
}

FilterBox::FilterBox(FlightListWindow* list, QWidget* parent) : QComboBox(parent) {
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
    const auto choose = [this] {
        if (!WorkInHand::runChoice(this, [this] { apply(); })) showWordsInForce();
    };
    connect(lineEdit(), &QLineEdit::returnPressed, this, choose);
    connect(this, &QComboBox::activated, this, choose);
    setList(list);
}

void FilterBox::apply() {
    if (!list_) return;
    FlightBrowser& browser = list_->browser();
    const QString text = currentText().toUpper();
    const BoxFilter filter = boxFilter(text);
    browser.setNoMarkerChangeByMove(true);
    browser.setFavoritesOnly(false);
    // A filter the logbook's flight class cannot take leaves list, status and entries as
    // they were, and the box shows the words of the filter in force.
    bool taken = false;
    {
        const QScopedValueRollback<bool> own(applying_, true);
        taken = browser.setFilter(filter.filter);
    }
    if (!taken) {
        showWordsInForce();
        return;
    }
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
