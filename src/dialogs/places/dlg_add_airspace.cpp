#include "dialogs/places/dlg_add_airspace.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/startup_tables.h"
#include "dialogs/places/dialog_texts.h"
#include "foundation/strings.h"

namespace vs {

namespace {
QLineEdit* upperEdit(QWidget* parent, int length) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(length);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        const int at = edit->cursorPosition();
        edit->setText(t.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}

QString shortNameOf(const QString& name) {
    return normStr(name, true).toUpper().trimmed();
}
}  // namespace

DlgAddAirspace::DlgAddAirspace(QWidget* owner)
    : DlgDialogWindow(owner, true),
      name_(upperEdit(this, 17)),
      waypoint_(new QLineEdit(this)),
      designation_(new QLineEdit(this)),
      klasse_(new QComboBox(this)),
      latitude_(new QLineEdit(this)),
      longitude_(new QLineEdit(this)),
      telefon_(new QLineEdit(this)),
      floor_(upperEdit(this, 8)),
      ceiling_(upperEdit(this, 8)),
      warn_(new QLineEdit(this)),
      points_(new QListWidget(this)) {
    setObjectName(QStringLiteral("DLGADDAIRSPACE"));
    setWindowTitle(textOr(13133, QStringLiteral("Luftraum bearbeiten/hinzufügen")));
    waypoint_->setEnabled(false);
    designation_->setMaxLength(17);
    latitude_->setEnabled(false);
    longitude_->setEnabled(false);
    warn_->setMaxLength(4);
    warn_->setValidator(new QIntValidator(0, 9999, warn_));
    klasse_->setEditable(true);
    QStringList classes;
    for (const AirspaceClassRow& row : airspaceClasses()) classes.append(row.code);
    classes.sort();
    klasse_->addItems(classes);
    auto* cancel = new QPushButton(textOr(13131, QStringLiteral("Abbruch")), this);
    auto* add = new QPushButton(textOr(13132, QStringLiteral("Hinzufügen/Ändern")), this);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &DlgDialogWindow::reject);
    connect(add, &QPushButton::clicked, this, &DlgAddAirspace::pshAdd);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (designation_->text().isEmpty()) designation_->setText(text);
        fillWaypointName();
    });
    connect(klasse_, &QComboBox::currentTextChanged, this, [this] { fillWaypointName(); });

    auto* g = new QGridLayout(this);
    auto label = [this](int n, const char* german) { return new QLabel(textOr(n, QString::fromUtf8(german)), this); };
    g->addWidget(label(13120, "Name (nur bei Neuanlage!)"), 0, 0);
    g->addWidget(label(13121, "Bezeichnung für Vario (max.17)"), 0, 1, 1, 2);
    g->addWidget(label(13122, "Koordinaten"), 0, 3);
    g->addWidget(name_, 1, 0);
    g->addWidget(designation_, 1, 1, 1, 2);
    g->addWidget(points_, 1, 3, 8, 1);
    g->addWidget(waypoint_, 2, 0, 1, 3);
    g->addWidget(label(13123, "Luftraumklasse"), 3, 0);
    g->addWidget(label(13124, "Breite (geo.Mitte)"), 3, 1);
    g->addWidget(label(13125, "Länge"), 3, 2);
    g->addWidget(klasse_, 4, 0);
    g->addWidget(latitude_, 4, 1);
    g->addWidget(longitude_, 4, 2);
    g->addWidget(label(13126, "Zusatzinfo (Frequenz, Telefon...)"), 5, 0, 1, 3);
    g->addWidget(telefon_, 6, 0, 1, 3);
    g->addWidget(label(13127, "Untergrenze (abs, FL, MSL )"), 7, 0);
    g->addWidget(label(13128, "Obergrenze"), 7, 1);
    g->addWidget(label(13129, "Warndistanz"), 7, 2);
    g->addWidget(floor_, 8, 0);
    g->addWidget(ceiling_, 8, 1);
    g->addWidget(warn_, 8, 2);
    g->addWidget(cancel, 9, 0);
    g->addWidget(add, 9, 1);
}

void DlgAddAirspace::fillWaypointName() {
    Airspace probe;
    probe.shortName = shortNameOf(name_->text());
    probe.setKlasse(klasse_->currentText());
    waypoint_->setText(probe.kmlFileName());
}

void DlgAddAirspace::fillFromLocation(const LocationPtr& place) {
    const auto airspace = std::dynamic_pointer_cast<Airspace>(place);
    if (!airspace) return;
    points_list_ = airspace->points();
    points_->clear();
    int i = 0;
    for (const AirspacePointPtr& p : points_list_)
        points_->addItem(p->toString() + QStringLiteral("  (") + QString::number(++i) + QLatin1Char(')'));
    designation_->setText(airspace->name.left(17));
    name_->setText(airspace->shortName.left(17).toUpper());
    klasse_->setCurrentText(airspace->klasse());
    latitude_->setText(QString::number(airspace->breite));
    longitude_->setText(QString::number(airspace->laenge));
    telefon_->setText(airspace->telefon());
    floor_->setText(airspace->floor());
    ceiling_->setText(airspace->ceiling());
    warn_->setText(QString::number(airspace->hoehe));
    fillWaypointName();
}

void DlgAddAirspace::pshAdd() {
    auto airspace = std::make_shared<Airspace>();
    airspace->setPoints(points_list_);
    airspace->setKlasse(klasse_->currentText());
    airspace->name = designation_->text().trimmed();
    airspace->shortName = shortNameOf(name_->text());
    airspace->setTelefon(telefon_->text());
    airspace->breite = qint32(latitude_->text().toDouble());
    airspace->laenge = qint32(longitude_->text().toDouble());
    airspace->hoehe = warn_->text().toInt();
    airspace->setFloor(floor_->text());
    airspace->setCeiling(ceiling_->text());
    airspace->recalc();
    result_ = airspace;
    changed_ = true;
    endDialog(1);
}

std::optional<PlaceEditResult> editAirspaceInDialog(const PlaceEditRequest& request) {
    DlgAddAirspace dialog(request.owner);
    dialog.fillFromLocation(request.place);
    dialog.exec();
    if (!dialog.changed()) return std::nullopt;
    return PlaceEditResult{dialog.location(), false};
}

}  // namespace vs
