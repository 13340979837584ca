#include "dialogs/places/dlg_add_thermal.h"

#include <QCheckBox>
#include <cmath>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/typed_number.h"
#include "geo/geo_point.h"
#include "persistence/object_reader.h"

namespace vs {

namespace {
// Metres above sea level, and metres per second.
constexpr qint64 kMaxHeight = 9999;
constexpr double kMaxClimb = 99.9;
}  // namespace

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
    // The numbers are read when the pilot confirms, as his language writes them ("1 500",
    // "2,5"); nothing he types is cut to a length or dropped while he types it.
    for (QLineEdit* e : {hoehe_, hoeheMax_, climb_, radius_}) e->setAlignment(Qt::AlignRight);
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
    // The name follows what reads as a number; the rest is refused at Add/Change.
    if (const std::optional<double> n = typedNumber(hoehe_->text())) thermal_->hoeheMin = qint32(std::lround(*n));
    if (const std::optional<double> n = typedNumber(hoeheMax_->text())) thermal_->hoeheMax = qint32(std::lround(*n));
    if (const std::optional<double> n = typedNumber(climb_->text())) thermal_->climbRate = *n;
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
    climb_->setText(QLocale().toString(thermal_->climbRate, 'f', 1));
    radius_->setText(QString::number(thermal_->radius()));
    date_->setText(thermal_->flightDate.isValid() ? QLocale().toString(thermal_->flightDate, QLocale::ShortFormat)
                                                  : QString());
    filling_ = false;
}

void DlgAddThermal::pshAdd() {
    const QString caption = windowTitle();
    const std::optional<qint64> low = typedWholeNumberOrSay(hoehe_, textOr(13161, QStringLiteral("Einstiegshöhe")), 0,
                                                            kMaxHeight, caption);
    if (!low) return;
    const std::optional<qint64> high = typedWholeNumberOrSay(
        hoeheMax_, textOr(13162, QStringLiteral("Ausstiegshöhe")), 0, kMaxHeight, caption);
    if (!high) return;
    const std::optional<double> climb =
        typedNumberOrSay(climb_, textOr(13163, QStringLiteral("Steigrate")), 0, kMaxClimb, caption);
    if (!climb) return;
    auto marker = std::make_shared<Location>();
    auto copy = std::dynamic_pointer_cast<Thermal>(safeClone(thermal_));
    marker->thermal = copy ? copy : std::make_shared<Thermal>(*thermal_);
    marker->name = name_->text();
    marker->shortName = code_->text().left(3).toUpper();
    marker->breite = qint32(latitude_->text().toDouble());
    marker->laenge = qint32(longitude_->text().toDouble());
    marker->hoehe = qint32(*low);
    marker->thermal->setCenter(std::make_shared<GeoCoordinate>(marker->breite, marker->laenge));
    marker->thermal->hoeheMin = qint32(*low);
    marker->thermal->hoeheMax = qint32(*high);
    marker->thermal->climbRate = *climb;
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
