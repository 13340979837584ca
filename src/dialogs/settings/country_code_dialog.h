#pragma once
// DLGSETCOUNTRYCODE: a modal country picker over the country-code list of the current
// language, each country with its flag and the given code's country chosen. Typing filters
// the list; Enter, a double click or OK choose (OK without a country asks for one), Escape
// and Cancel leave it.
//
//   vs::DlgSetCountryCode dialog(owner, "D");
//   dialog.setWindowTitle(caption);
//   dialog.exec();
//   if (!dialog.cancelled()) use(dialog.countryCode());
//
// installCountryCodeDialog() makes it the picker behind getCountryCode().

#include <QList>
#include <QString>

#include "ui/dialog_window.h"

class QLineEdit;
class QListWidget;

namespace vs {

struct CountryChoice {
    QString name;
    QString code;
    QString iso;
};

// The countries the picker offers: the current language's country-code list, else the
// program's country-code table.
QList<CountryChoice> countryChoices();

class DlgSetCountryCode : public DlgDialogWindow {
    Q_OBJECT
public:
    DlgSetCountryCode(QWidget* owner, const QString& countryCode);
    void setCountries(const QList<CountryChoice>& countries);

    // COUNTRYCODE: the chosen code (the one given until a country is chosen).
    QString countryCode() const { return code_; }
    QListWidget* list() const { return list_; }
    QLineEdit* filterEdit() const { return filter_; }

    void pshOk();

private:
    void refill();

    QList<CountryChoice> countries_;
    QString code_;
    QLineEdit* filter_;
    QListWidget* list_;
};

void installCountryCodeDialog();

}  // namespace vs
