#include "dialogs/places/dlg_add_airspace.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <optional>
#include <QPushButton>

#include "airspace/airspace_class_table.h"
#include "airspace/airspace_limits.h"
#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/typed_number.h"
#include "foundation/formats.h"
#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"

namespace vs {

namespace {
constexpr int kTextFloorTooLong = 99020;
constexpr int kTextCeilingTooLong = 99021;
constexpr int kTextUnlistedClass = 99350;
constexpr int kTextFloorNoHeight = 99932;
constexpr int kTextCeilingNoHeight = 99933;
constexpr int kTextFloorTooHigh = 99934;
constexpr int kTextCeilingTooHigh = 99935;
constexpr int kTextFloorAboveCeiling = 99936;
constexpr int kTextFloorDigitsSplit = 97600;
constexpr int kTextCeilingDigitsSplit = 97601;

// Length 0: the field takes any text and cuts nothing it is given.
QLineEdit* upperEdit(QWidget* parent, int length) {
    auto* edit = new QLineEdit(parent);
    if (length > 0) edit->setMaxLength(length);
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
      floor_(upperEdit(this, 0)),
      ceiling_(upperEdit(this, 0)),
      warn_(new QLineEdit(this)),
      points_(new QListWidget(this)) {
    setObjectName(QStringLiteral("DLGADDAIRSPACE"));
    setWindowTitle(textOr(13133, QStringLiteral("Luftraum bearbeiten/hinzufügen")));
    waypoint_->setEnabled(false);
    designation_->setMaxLength(17);
    latitude_->setEnabled(false);
    longitude_->setEnabled(false);
    // The classes the pilot can give an airspace, by their long text; the code is what
    // the airspace gets.
    QList<QPair<QString, QString>> classes;
    for (const QString& code : airspaceDialogClasses()) classes.append({Airspace::klasseLang(code), code});
    std::sort(classes.begin(), classes.end(),
              [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    for (const auto& [text, code] : classes) klasse_->addItem(text, code);
    klasse_->setCurrentIndex(-1);
    auto* cancel = new QPushButton(textOr(13131, QStringLiteral("Abbruch")), this);
    auto* add = new QPushButton(textOr(13132, QStringLiteral("Hinzufügen/Ändern")), this);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &DlgDialogWindow::reject);
    connect(add, &QPushButton::clicked, this, &DlgAddAirspace::pshAdd);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (designation_->text().isEmpty()) designation_->setText(text);
        fillWaypointName();
    });
    connect(klasse_, &QComboBox::currentIndexChanged, this, [this] { fillWaypointName(); });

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

const QStringList& airspaceDialogClasses() {
    static const QStringList codes{QStringLiteral("W"), QStringLiteral("Q"),   QStringLiteral("R"), QStringLiteral("P"),
                                   QStringLiteral("GP"), QStringLiteral("CTR"), QStringLiteral("A"), QStringLiteral("B"),
                                   QStringLiteral("C"), QStringLiteral("D"),   QStringLiteral("E"), QStringLiteral("X")};
    return codes;
}

QString DlgAddAirspace::klasse() const {
    return klasse_->currentIndex() < 0 ? QString() : klasse_->currentData().toString();
}

void DlgAddAirspace::setKlasse(const QString& code) {
    // A class the box does not offer (G, UNC, RMZ from an airspace file) is shown as it
    // stands and kept: an untouched Add/Change must not erase it.
    if (unlistedClassRow_ >= 0 && klasse_->itemData(unlistedClassRow_).toString() != code) {
        klasse_->removeItem(unlistedClassRow_);
        unlistedClassRow_ = -1;
    }
    int row = klasse_->findData(code);
    if (row < 0 && !code.trimmed().isEmpty()) {
        const QString text = findAirspaceClass(code) ? Airspace::klasseLang(code) : pdbTxt1(kTextUnlistedClass, code);
        unlistedClassRow_ = row = 0;
        klasse_->insertItem(row, text, code);
    }
    klasse_->setCurrentIndex(row);
}

void DlgAddAirspace::fillWaypointName() {
    Airspace probe;
    probe.shortName = shortNameOf(name_->text());
    probe.setKlasse(klasse());
    waypoint_->setText(probe.kmlFileName());
}

void DlgAddAirspace::fillFromLocation(const LocationPtr& place) {
    const auto airspace = std::dynamic_pointer_cast<Airspace>(place);
    if (!airspace) return;
    points_list_ = airspace->points();
    // The outline as it is drawn: arcs and circles resolved, their added points marked.
    const auto own = [this](const AirspacePoint& p) {
        return std::any_of(points_list_.begin(), points_list_.end(), [&p](const AirspacePointPtr& o) {
            return o && std::abs(o->breite - p.breite) < 1e-7 && std::abs(o->laenge - p.laenge) < 1e-7;
        });
    };
    points_->clear();
    if (airspace->invalid) points_->addItem(pdbTxt(13134));
    for (const AirspacePointPtr& p : airspace->polygonPoints()) {
        if (!p) continue;
        QString line = dezimalGrad2String(p->breite, true) + QStringLiteral(", ") + dezimalGrad2String(p->laenge, false);
        if (!own(*p)) line += QStringLiteral("  (i)");
        points_->addItem(line);
    }
    designation_->setText(airspace->name.left(17));
    name_->setText(airspace->shortName.left(17).toUpper());
    // The name is the airspace's key in its list: only one being made here gets one. A
    // stored one keeps its key and its full designation unless the pilot changes it, as
    // the fields show both cut and upper-cased.
    name_->setEnabled(airspace->temp());
    keptShortName_ = airspace->temp() ? std::optional<QString>() : airspace->shortName;
    keptName_ = airspace->name;
    shownName_ = designation_->text();
    setKlasse(airspace->klasse());
    breite_ = airspace->breite;
    laenge_ = airspace->laenge;
    latitude_->setText(dezimalGrad2String(breite_ / 100000.0, true));
    longitude_->setText(dezimalGrad2String(laenge_ / 100000.0, false));
    telefon_->setText(airspace->telefon());
    keptFloor_ = airspace->floor();
    keptCeiling_ = airspace->ceiling();
    floor_->setText(keptFloor_);
    ceiling_->setText(keptCeiling_);
    keptWarnDistance_ = airspace->hoehe;
    warn_->setText(QString::number(keptWarnDistance_));
    fillWaypointName();
    designation_->setFocus();
    // What the pilot is shown; an Add/Change that leaves all of it so changes nothing.
    filled_ = airspace->temp() ? std::optional<QStringList>() : std::optional<QStringList>(shownFields());
}

QStringList DlgAddAirspace::shownFields() const {
    return {designation_->text(), klasse(), telefon_->text(), floor_->text(), ceiling_->text(), warn_->text()};
}

void DlgAddAirspace::pshAdd() {
    // A limit the pilot typed must fit the field; one read from a file and left alone stays
    // as it was written, whatever its length. Nothing is cut: a cut limit reads as another
    // height ("1500FT GND" as "1500FT G", above sea level).
    // The warning distance as the pilot's language writes it ("1 500"), or refused; one left
    // as it was shown stays as the airspace had it.
    const std::optional<qint64> warnDistance =
        warn_->text() == QString::number(keptWarnDistance_)
            ? std::optional<qint64>(keptWarnDistance_)
            : typedWholeNumberOrSay(warn_, textOr(13129, QStringLiteral("Warndistanz")), 0, 9999, windowTitle());
    if (!warnDistance) return;
    const QString floorText = floor_->text();
    const QString ceilingText = ceiling_->text();
    for (const auto& [edit, text, kept, message] :
         {std::tuple{floor_, floorText, keptFloor_, kTextFloorTooLong},
          std::tuple{ceiling_, ceilingText, keptCeiling_, kTextCeilingTooLong}}) {
        if (text == kept || text.size() <= kLimitLength) continue;
        zulErrorBox(pdbTxt2(message, text, QString::number(kLimitLength)), windowTitle());
        edit->setFocus();
        return;
    }
    // Limits the pilot typed must be heights an airspace has, the floor below the ceiling.
    const AirspaceLimitsFault fault =
        airspaceLimitsFault(floorText, ceilingText, {floorText != keptFloor_, ceilingText != keptCeiling_});
    if (fault != AirspaceLimitsFault::None) {
        QLineEdit* edit = floor_;
        QString message;
        switch (fault) {
            case AirspaceLimitsFault::FloorNoHeight: message = pdbTxt1(kTextFloorNoHeight, floorText); break;
            case AirspaceLimitsFault::FloorDigitsSplit: message = pdbTxt1(kTextFloorDigitsSplit, floorText); break;
            case AirspaceLimitsFault::FloorTooHigh: message = pdbTxt1(kTextFloorTooHigh, floorText); break;
            case AirspaceLimitsFault::CeilingDigitsSplit:
                message = pdbTxt1(kTextCeilingDigitsSplit, ceilingText);
                edit = ceiling_;
                break;
            case AirspaceLimitsFault::CeilingNoHeight:
                message = pdbTxt1(kTextCeilingNoHeight, ceilingText);
                edit = ceiling_;
                break;
            case AirspaceLimitsFault::CeilingTooHigh:
                message = pdbTxt1(kTextCeilingTooHigh, ceilingText);
                edit = ceiling_;
                break;
            case AirspaceLimitsFault::FloorAboveCeiling:
                message = pdbTxt2(kTextFloorAboveCeiling, floorText, ceilingText);
                if (floorText == keptFloor_) edit = ceiling_;
                break;
            case AirspaceLimitsFault::None: break;
        }
        zulErrorBox(message, windowTitle());
        edit->setFocus();
        return;
    }
    if (filled_ && *filled_ == shownFields()) {
        changed_ = false;
        endDialog(1);
        return;
    }
    auto airspace = std::make_shared<Airspace>();
    airspace->setPoints(points_list_);
    airspace->setKlasse(klasse());
    airspace->name = designation_->text() == shownName_ ? keptName_ : designation_->text().trimmed();
    airspace->shortName = keptShortName_ ? *keptShortName_ : shortNameOf(name_->text());
    airspace->setTelefon(telefon_->text());
    // The centre as it was given (the fields only show it).
    airspace->breite = breite_;
    airspace->laenge = laenge_;
    airspace->hoehe = static_cast<qint32>(*warnDistance);
    airspace->setFloor(floorText);
    airspace->setCeiling(ceilingText);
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
