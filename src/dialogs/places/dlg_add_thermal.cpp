#include "dialogs/places/dlg_add_thermal.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/places/dialog_texts.h"
#include "geo/geo_point.h"
#include "persistence/object_reader.h"

namespace vs {

DlgAddThermal::DlgAddThermal(QWidget* owner)
    : DlgAddGeoObject(owner, true),
      thermal_(std::make_shared<Thermal>()),
      hoehe_(new QLineEdit(this)),
      hoeheMax_(new QLineEdit(this)),
      climb_(new QLineEdit(this)),
      radius_(new QLineEdit(this)),
      name_(new QLineEdit(this)),
      code_(new QLineEdit(this)),
      latitude_(new QLineEdit(this)),
      longitude_(new QLineEdit(this)),
      date_(new QLineEdit(this)),
      forceNew_(new QCheckBox(textOr(13155, QStringLiteral("ohne Geo-Check")), this)) {
    setObjectName(QStringLiteral("DLGADDTHERMAL"));
    setWindowTitle(textOr(13160, QStringLiteral("Thermik bearbeiten/hinzufügen")));
    for (QLineEdit* e : {hoehe_, hoeheMax_, radius_}) {
        e->setMaxLength(4);
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new QIntValidator(0, 9999, e));
    }
    climb_->setMaxLength(4);
    climb_->setAlignment(Qt::AlignRight);
    auto* climbCheck = new QDoubleValidator(0, 99.9, 1, climb_);
    climbCheck->setLocale(QLocale::c());
    climb_->setValidator(climbCheck);
    radius_->setReadOnly(true);
    radius_->setFocusPolicy(Qt::NoFocus);
    date_->setReadOnly(true);
    date_->setFocusPolicy(Qt::NoFocus);
    name_->setMaxLength(17);
    code_->setMaxLength(3);
    latitude_->setEnabled(false);
    longitude_->setEnabled(false);
    forceNew_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    for (QLineEdit* e : {hoehe_, hoeheMax_, climb_})
        connect(e, &QLineEdit::textChanged, this, [this] { followUser(); });
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& t) { code_->setText(t.toUpper()); });
    auto* cancel = new QPushButton(textOr(13153, QStringLiteral("Abbruch")), this);
    auto* add = new QPushButton(textOr(13154, QStringLiteral("Hinzufügen/Ändern")), this);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &DlgDialogWindow::reject);
    connect(add, &QPushButton::clicked, this, &DlgAddThermal::pshAdd);
    auto* g = new QGridLayout(this);
    auto label = [this](int n, const char* german) { return new QLabel(textOr(n, QString::fromUtf8(german)), this); };
    g->addWidget(label(13161, "Einstiegshöhe"), 0, 0);
    g->addWidget(label(13162, "Ausstiegshöhe"), 0, 1);
    g->addWidget(label(13163, "Steigrate"), 0, 2);
    g->addWidget(label(13164, "Radius"), 0, 3);
    g->addWidget(label(13165, "Breite"), 0, 4);
    g->addWidget(hoehe_, 1, 0);
    g->addWidget(hoeheMax_, 1, 1);
    g->addWidget(climb_, 1, 2);
    g->addWidget(radius_, 1, 3);
    g->addWidget(latitude_, 1, 4);
    g->addWidget(new QLabel(pdbTxt(14234), this), 2, 0, 1, 2);
    g->addWidget(label(13167, "Kürzel"), 2, 2);
    g->addWidget(label(13168, "Länge"), 2, 4);
    g->addWidget(name_, 3, 0, 1, 2);
    g->addWidget(code_, 3, 2);
    g->addWidget(date_, 3, 3);
    g->addWidget(longitude_, 3, 4);
    g->addWidget(cancel, 4, 2);
    g->addWidget(add, 4, 3, 1, 2);
    g->addWidget(forceNew_, 5, 3, 1, 2);
}

bool DlgAddThermal::forceNew() const {
    return forceNew_->isChecked();
}

void DlgAddThermal::fillFromThermal() {
    if (!noAutoCaption_) name_->setText(thermal_->makeCaption());
    code_->setText(thermal_->makeShortName());
}

void DlgAddThermal::followUser() {
    if (filling_) return;
    thermal_->hoeheMin = hoehe_->text().toInt();
    thermal_->hoeheMax = hoeheMax_->text().toInt();
    thermal_->climbRate = climb_->text().toDouble();
    fillFromThermal();
}

void DlgAddThermal::fillFromLocation(const LocationPtr& marker, bool fullFill) {
    if (!marker || !marker->thermal) return;
    filling_ = true;
    if (fullFill) {
        longitude_->setText(QString::number(marker->laenge));
        latitude_->setText(QString::number(marker->breite));
    }
    name_->setText(marker->name);
    code_->setText(marker->shortName);
    if (auto copy = std::dynamic_pointer_cast<Thermal>(safeClone(marker->thermal))) thermal_ = copy;
    if (marker->name.isEmpty())
        fillFromThermal();
    else
        noAutoCaption_ = marker->name != thermal_->makeCaption();
    hoehe_->setText(QString::number(thermal_->hoeheMin));
    hoeheMax_->setText(QString::number(thermal_->hoeheMax));
    climb_->setText(QString::number(thermal_->climbRate, 'f', 1));
    radius_->setText(QString::number(thermal_->radius()));
    date_->setText(thermal_->flightDate.isValid() ? QLocale().toString(thermal_->flightDate, QLocale::ShortFormat)
                                                  : QString());
    filling_ = false;
}

void DlgAddThermal::pshAdd() {
    auto marker = std::make_shared<Location>();
    auto copy = std::dynamic_pointer_cast<Thermal>(safeClone(thermal_));
    marker->thermal = copy ? copy : std::make_shared<Thermal>(*thermal_);
    marker->name = name_->text();
    marker->shortName = code_->text().left(3).toUpper();
    marker->breite = qint32(latitude_->text().toDouble());
    marker->laenge = qint32(longitude_->text().toDouble());
    marker->hoehe = hoehe_->text().toInt();
    marker->thermal->setCenter(std::make_shared<GeoCoordinate>(marker->breite, marker->laenge));
    marker->thermal->hoeheMin = hoehe_->text().toInt();
    marker->thermal->hoeheMax = hoeheMax_->text().toInt();
    marker->thermal->climbRate = climb_->text().toDouble();
    result_ = marker;
    changed_ = true;
    endDialog(1);
}

std::optional<PlaceEditResult> editThermalInDialog(const PlaceEditRequest& request) {
    DlgAddThermal dialog(request.owner);
    dialog.fillFromLocation(request.place);
    dialog.exec();
    if (!dialog.changed()) return std::nullopt;
    return PlaceEditResult{dialog.location(), dialog.forceNew()};
}

}  // namespace vs
