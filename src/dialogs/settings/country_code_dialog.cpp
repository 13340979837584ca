#include "dialogs/settings/country_code_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/startup_tables.h"
#include "foundation/formats.h"
#include "foundation/icons_choice.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "ui/dialog_window.h"
#include "ui/form_texts.h"
#include "ui/gui_utilities.h"

namespace vs {

namespace {
// "Please choose a country in the list."
constexpr int kTextChooseACountry = 99784;

// The flag of a country: a picture of the program's pictures when there is one (the
// language flags among them), else a small badge with the country's letters.
QIcon flagIcon(const CountryChoice& c) {
    static const QHash<QString, QString> languageFlags = {
        {QStringLiteral("DE"), QStringLiteral("bmpFlagGer")},
        {QStringLiteral("GB"), QStringLiteral("bmpFlagEng")},
        {QStringLiteral("FR"), QStringLiteral("bmpFlagFra")}};
    const QString iso = c.iso.trimmed().left(2).toUpper();
    QPixmap picture = holeBitmap(QStringLiteral("bmpFlag") + iso, true);
    if (picture.isNull() && languageFlags.contains(iso))
        picture = holeBitmap(languageFlags.value(iso), true);
    if (!picture.isNull())
        return QIcon(picture.scaled(22, 14, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPixmap badge(22, 14);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(0, 0, 21, 13);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 22, 14), Qt::AlignCenter, iso.isEmpty() ? c.code.left(3) : iso);
    return QIcon(badge);
}
}  // namespace

QList<CountryChoice> countryChoices() {
    // Countries only: the value list's "- auto -" and "UTC" name no country a place could
    // lie in, and their blank code would change nothing.
    QList<CountryChoice> out;
    for (const CountryCodeValueRow& row : countryCodeChoices())
        if (!row.code.trimmed().isEmpty()) out.append({row.name, row.code, row.iso});
    if (out.isEmpty())
        for (const CountryCodeRow& row : countryCodeTable())
            if (!row.code.trimmed().isEmpty()) out.append({row.code, row.code, row.iso});
    return out;
}

DlgSetCountryCode::DlgSetCountryCode(QWidget* owner, const QString& countryCode)
    : DlgDialogWindow(owner, true), code_(countryCode) {
    setWindowTitle(formText(94018, QStringLiteral("Land wählen")));
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("sleFilter"));
    filter_->setClearButtonEnabled(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstCountries"));
    list_->setIconSize(QSize(22, 14));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgSetCountryCode::pshOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgSetCountryCode::reject);
    connect(list_, &QListWidget::itemActivated, this, [this] { pshOk(); });
    connect(filter_, &QLineEdit::textChanged, this, &DlgSetCountryCode::refill);
    connect(filter_, &QLineEdit::returnPressed, this, &DlgSetCountryCode::pshOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(300, 420);
    setCountries(countryChoices());
}

void DlgSetCountryCode::setCountries(const QList<CountryChoice>& countries) {
    countries_ = countries;
    refill();
}

void DlgSetCountryCode::refill() {
    const QString filter = filter_->text().trimmed();
    list_->clear();
    for (const CountryChoice& c : countries_) {
        if (!filter.isEmpty() && !c.name.contains(filter, Qt::CaseInsensitive) &&
            !c.code.contains(filter, Qt::CaseInsensitive) &&
            !c.iso.contains(filter, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(
            flagIcon(c), c.name + QStringLiteral("  (") + c.code.trimmed() + QLatin1Char(')'),
            list_);
        item->setData(Qt::UserRole, c.code);
        if (!list_->currentItem() && !code_.trimmed().isEmpty() &&
            c.code.trimmed().compare(code_.trimmed(), Qt::CaseInsensitive) == 0)
            list_->setCurrentItem(item);
    }
    if (!list_->currentItem() && list_->count() > 0 && !filter.isEmpty()) list_->setCurrentRow(0);
    if (QListWidgetItem* current = list_->currentItem()) list_->scrollToItem(current);
}

void DlgSetCountryCode::pshOk() {
    // OK without a country (the filter hides all, or none was given) would hand back the
    // code given as if chosen: the pilot is asked to choose one instead.
    QListWidgetItem* item = list_->currentItem();
    if (!item) {
        zulMessageBox(pdbTxt(kTextChooseACountry), windowTitle());
        return;
    }
    code_ = item->data(Qt::UserRole).toString();
    endDialog(1);
}

void installCountryCodeDialog() {
    setCountryCodePicker([](const QString& code, const QString& caption) -> std::optional<QString> {
        // Over the window that asks (the places window), in front of it.
        DlgSetCountryCode dialog(askingWindow(nullptr), code);
        if (!caption.isEmpty()) dialog.setWindowTitle(caption);
        // As wide as its title needs: the window manager cuts a longer one.
        dialog.resize(std::max(dialog.width(), titleBarWidth(dialog)), dialog.height());
        dialog.exec();
        if (dialog.cancelled()) return std::nullopt;
        return dialog.countryCode();
    });
}

}  // namespace vs
