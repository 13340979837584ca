#include "dialogs/places/dlg_add_location.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>

#include "app/startup_tables.h"
#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/typed_number.h"
#include "foundation/formats.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "windows/placeviews/edited_place.h"

namespace vs {

namespace {
constexpr int kTextUnknownCountry = 99022;
// Metres above sea level: above any mountain, and the place code's three digits hold its tens.
constexpr qint64 kMaxAltitude = 9999;
}  // namespace

DlgAddLocation::DlgAddLocation(QWidget* owner, const LocationListPtr& list)
    : DlgAddGeoObject(owner, true),
      list_(list),
      area_(new QComboBox(this)),
      name_(new QComboBox(this)),
      waypoint_(new QLineEdit(this)),
      altitude_(new QLineEdit(this)),
      latitude_(new QLineEdit(this)),
      longitude_(new QLineEdit(this)),
      start_(new QCheckBox(textOr(13150, QStringLiteral("Startplatz")), this)),
      land_(new QCheckBox(textOr(13151, QStringLiteral("Landeplatz")), this)),
      invalid_(new QCheckBox(textOr(13152, QStringLiteral("fehlerhaft")), this)),
      fromFlight_(new QCheckBox(textOr(13145, QStringLiteral("von Flug")), this)),
      forceNew_(new QCheckBox(textOr(13155, QStringLiteral("ohne Geo-Check")), this)),
      country_(new QComboBox(this)),
      mapSymbol_(new QComboBox(this)),
      flag_(new QLabel(this)) {
    setObjectName(QStringLiteral("DLGADDLOCATION"));
    setWindowTitle(textOr(13140, QStringLiteral("Ort bearbeiten/hinzufügen")));
    for (QComboBox* box : {area_, name_}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    // The place's code as it stands (files bring longer ones than three letters); what the
    // pilot types is written in capitals.
    connect(waypoint_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = waypoint_->cursorPosition();
        waypoint_->setText(t.toUpper());
        waypoint_->setCursorPosition(at);
    });
    // The altitude is read when the pilot confirms, as his language writes numbers ("1 150",
    // "1.150"); nothing he types is cut to a length or dropped while he types it.
    latitude_->setEnabled(false);
    longitude_->setEnabled(false);
    // Room for a full position in degrees, minutes and seconds.
    for (QLineEdit* e : {latitude_, longitude_})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(dezimalGrad2String(-170.123456, false)) + 8);
    fromFlight_->setEnabled(false);
    invalid_->setStyleSheet(QStringLiteral("color: red;"));
    forceNew_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    country_->addItem(QString(), QString());
    for (const CountryListRow& row : countryList()) country_->addItem(row.name, row.code);
    mapSymbol_->addItem(QString(), QString());
    for (const MapSymbolRow& row : mapSymbols()) mapSymbol_->addItem(row.caption, row.code);

    auto* cancel = new QPushButton(textOr(13153, QStringLiteral("Abbruch")), this);
    auto* add = new QPushButton(textOr(13154, QStringLiteral("Hinzufügen/Ändern")), this);
    add->setObjectName(QStringLiteral("pshAdd"));
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &DlgDialogWindow::reject);
    connect(add, &QPushButton::clicked, this, &DlgAddLocation::pshAdd);
    connect(area_, &QComboBox::currentTextChanged, this, &DlgAddLocation::fillBezeichnung);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(textOr(13141, QStringLiteral("Fluggebiet (leer für WPT):")), this), 0, 0, 1, 2);
    g->addWidget(new QLabel(textOr(13142, QStringLiteral("Ortsbezeichnung")), this), 0, 2, 1, 3);
    g->addWidget(new QLabel(textOr(13143, QStringLiteral("Land")), this), 0, 5);
    g->addWidget(area_, 1, 0, 1, 2);
    g->addWidget(name_, 1, 2, 1, 3);
    g->addWidget(country_, 1, 5);
    flag_->setObjectName(QStringLiteral("FLAG"));
    flag_->setFixedSize(24, 16);
    g->addWidget(flag_, 1, 6);
    connect(country_, &QComboBox::currentIndexChanged, this, &DlgAddLocation::countryCodeSelect);
    g->addWidget(new QLabel(textOr(13144, QStringLiteral("Wegpunktkürzel")), this), 2, 0);
    g->addWidget(new QLabel(textOr(13146, QStringLiteral("Höhe MSL")), this), 2, 2);
    g->addWidget(new QLabel(textOr(13147, QStringLiteral("Breite")), this), 2, 3);
    g->addWidget(new QLabel(textOr(13148, QStringLiteral("Länge")), this), 2, 4);
    g->addWidget(new QLabel(textOr(13149, QStringLiteral("Kartensymbol")), this), 2, 5);
    g->addWidget(waypoint_, 3, 0);
    g->addWidget(fromFlight_, 3, 1);
    g->addWidget(altitude_, 3, 2);
    g->addWidget(latitude_, 3, 3);
    g->addWidget(longitude_, 3, 4);
    g->addWidget(mapSymbol_, 3, 5);
    g->addWidget(start_, 4, 0, 1, 2);
    g->addWidget(land_, 5, 0, 1, 2);
    g->addWidget(invalid_, 6, 0, 1, 2);
    g->addWidget(cancel, 5, 3);
    g->addWidget(add, 5, 4, 1, 2);
    g->addWidget(forceNew_, 6, 4, 1, 2);

    updateAreaList();
}

QList<LocationListPtr> DlgAddLocation::searchedLists() const {
    // The dialog's own list first; the program's list too when the dialog edits another.
    QList<LocationListPtr> lists;
    if (list_) lists.append(list_);
    if (const LocationListPtr global = LocationList::globalList(); global && global != list_) lists.append(global);
    return lists;
}

void DlgAddLocation::updateAreaList() {
    // The areas of the program's list, each once whatever its case (the first spelling met
    // stays), the empty one too. A file list's own areas and spellings are not offered.
    QStringList areas;
    if (const LocationListPtr global = LocationList::globalList())
        for (const LocationPtr& p : global->locations)
            if (p && !areas.contains(p->area, Qt::CaseInsensitive)) areas.append(p->area);
    areas.sort(Qt::CaseInsensitive);
    const QSignalBlocker block(area_);
    const QString typed = area_->currentText();
    area_->clear();
    area_->addItems(areas);
    area_->setCurrentText(typed);
}

void DlgAddLocation::fillBezeichnung(const QString& area) {
    const QString keep = name_->currentText();
    QStringList names;
    if (!area.isEmpty())
        for (const LocationListPtr& list : searchedLists())
            for (const LocationPtr& p : list->locations)
                if (p && p->area.compare(area, Qt::CaseInsensitive) == 0 && !names.contains(p->name))
                    names.append(p->name);
    names.sort(Qt::CaseInsensitive);
    name_->clear();
    name_->addItems(names);
    name_->setCurrentText(keep);
}

void DlgAddLocation::fillFromLocation(const LocationPtr& place, bool fullFill) {
    if (fullFill || !original_) original_ = place;
    if (!place) return;
    setCountryCode(place->countryCode);
    if (fullFill) {
        breite_ = place->breite;
        laenge_ = place->laenge;
        latitude_->setText(dezimalGrad2String(breite_ / 100000.0, true));
        longitude_->setText(dezimalGrad2String(laenge_ / 100000.0, false));
        altitude_->setText(place->hoehe > 0 ? QString::number(place->hoehe) : QString());
        // One refusal of the service ends the look-ups of this filling.
        bool blocked = false;
        if (place->hoehe <= 0) {
            const qint32 found = place->retrieveAltitude(true, blocked);
            if (found > 0) altitude_->setText(QString::number(found));
        }
        if (place->countryCode.isEmpty()) {
            const QString code = place->retrieveCountryCode(blocked);
            if (!code.isEmpty()) setCountryCode(code);
        }
    }
    updateAreaList();
    area_->setCurrentText(place->area);
    fillBezeichnung(place->area);
    name_->setCurrentText(place->name);
    waypoint_->setText(place->shortName);
    start_->setChecked(place->start);
    land_->setChecked(place->land);
    invalid_->setChecked(place->invalid);
    fromFlight_->setChecked(place->fromFlight);
    mapSymbol_->setCurrentIndex(std::max(0, mapSymbol_->findData(place->mapSymbol)));
}

QString DlgAddLocation::countryCode() const {
    return country_->currentData().toString();
}

void DlgAddLocation::setCountryCode(const QString& code) {
    // A code the country table does not know (another program's, an older list's) is shown
    // as it stands and kept: an untouched Add/Change must not erase it.
    if (unknownCountryRow_ > 0 && country_->itemData(unknownCountryRow_).toString() != code) {
        country_->removeItem(unknownCountryRow_);
        unknownCountryRow_ = 0;
    }
    int row = country_->findData(code);
    if (row < 0 && !code.trimmed().isEmpty()) {
        unknownCountryRow_ = row = 1;
        country_->insertItem(row, pdbTxt1(kTextUnknownCountry, code), code);
    }
    country_->setCurrentIndex(std::max(0, row));
    countryCodeSelect();
}

void DlgAddLocation::countryCodeSelect() {
    const QString code = countryCode();
    // A code is a plain word; anything else names no picture.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,8}$"));
    QPixmap flag;
    if (plain.match(code).hasMatch()) flag.load(programFolder() + QStringLiteral("IMAGES/") + code + QStringLiteral(".bmp"));
    if (!flag.isNull()) flag = flag.scaled(flag_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    flag_->setPixmap(flag);
    flag_->setToolTip(code);
}

void DlgAddLocation::pshAdd() {
    const std::optional<qint64> altitude =
        typedWholeNumberOrSay(altitude_, textOr(13146, QStringLiteral("Höhe MSL")), 0, kMaxAltitude, windowTitle());
    if (!altitude) return;
    auto place = std::make_shared<Location>();
    place->area = area_->currentText();
    place->name = name_->currentText();
    place->shortName = waypoint_->text().trimmed();
    // The position as it was given (the fields only show it).
    place->breite = breite_;
    place->laenge = laenge_;
    place->hoehe = static_cast<qint32>(*altitude);
    place->invalid = invalid_->isChecked();
    place->start = start_->isChecked();
    place->land = land_->isChecked();
    place->countryCode = country_->currentData().toString();
    place->mapSymbol = mapSymbol_->currentData().toString();
    addAsNew_ = forceNew_->isChecked();
    if (!addAsNew_ && list_) {
        // Asked here, so that going back keeps what the pilot typed.
        switch (askAboutNearPlace(*list_, *place, original_)) {
            case NearPlaceAnswer::GoBack:
                name_->setFocus();
                return;
            case NearPlaceAnswer::AddAsNew: addAsNew_ = true; break;
            default: break;
        }
    }
    // A place beside the one whose code it came with is another place on the instrument too.
    if (addAsNew_ && list_) giveOwnWaypointCode(*list_, *place);
    result_ = place;
    changed_ = true;
    endDialog(1);
}

std::optional<PlaceEditResult> editPlaceInDialog(const PlaceEditRequest& request) {
    DlgAddLocation dialog(request.owner, request.list);
    dialog.fillFromLocation(request.place);
    dialog.exec();
    if (!dialog.changed()) return std::nullopt;
    return PlaceEditResult{dialog.location(), dialog.forceNew(), true};
}

}  // namespace vs
