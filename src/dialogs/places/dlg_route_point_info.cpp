#include "dialogs/places/dlg_route_point_info.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/typed_number.h"
#include "foundation/texts.h"

namespace vs {

namespace {

// A field for a whole number, read when the pilot confirms as his language writes it
// ("200 000", "1.500"): nothing he types is cut to a length or dropped while he types it.
QLineEdit* digits(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The field's whole number; one that does not read as such is outside every range.
qint64 wholeNumberIn(const QLineEdit* edit) {
    const std::optional<double> n = typedNumber(edit->text());
    return n && std::floor(*n) == *n && std::abs(*n) < 1e15 ? static_cast<qint64>(*n) : -1;
}
}  // namespace

QString validateCylinder(qint64 metres) {
    return metres == 0 || (metres >= 20 && metres <= 200000) ? QString() : textOr(13579, QStringLiteral("0 oder 20 bis 200000 m"));
}

QString validateNumGates(qint64 count) {
    return count >= 0 && count <= 10 ? QString() : textOr(13581, QStringLiteral("0 bis 10"));
}

QString validateGap(qint64 minutes) {
    return minutes == 0 || (minutes >= 5 && minutes <= 60) ? QString() : textOr(13580, QStringLiteral("0 oder 5 bis 60 Minuten"));
}

DlgRoutePointInfo::DlgRoutePointInfo(QWidget* owner, const RoutePointInfoPtr& info)
    : DlgDialogWindow(owner, true),
      info_(info),
      type_(new QComboBox(this)),
      cylinder_(digits(this)),
      start_(new QLineEdit(this)),
      end_(new QLineEdit(this)),
      gates_(digits(this)),
      gap_(digits(this)),
      comment_(new QLineEdit(this)),
      error_(new QLabel(textOr(13578, QStringLiteral("Fehlerhafte Eingaben (siehe Tooltips) - bitte korrigieren!")), this)) {
    setObjectName(QStringLiteral("DLGROUTEPOINTINFO"));
    setWindowTitle(textOr(13570, QStringLiteral("Task-/Routenpunkt")));
    type_->addItem(pdbTxt(98131), QStringLiteral("N"));
    type_->addItem(pdbTxt(98132), QStringLiteral("E"));
    type_->addItem(pdbTxt(98133), QStringLiteral("X"));
    type_->addItem(pdbTxt(98134), QStringLiteral("L"));
    for (QLineEdit* t : {start_, end_}) {
        t->setInputMask(QStringLiteral("99:99;_"));
        t->setMaximumWidth(60);
    }
    error_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    error_->hide();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setToolTip(pdbTxt(98135));
    ok->setDefault(true);
    auto* cancel = new QPushButton(textOr(10076, QStringLiteral("Abbrechen")), this);
    connect(ok, &QPushButton::clicked, this, [this] { pshOk(); });
    connect(cancel, &QPushButton::clicked, this, &DlgDialogWindow::reject);
    auto* g = new QGridLayout(this);
    // The labels name the values really taken: the kinds N/E/X/L, intervals of 5 to 60.
    g->addWidget(new QLabel(pdbTxt(98129), this), 0, 0);
    g->addWidget(new QLabel(textOr(13572, QStringLiteral("Zylinder (Radius in Metern)")), this), 0, 2);
    g->addWidget(type_, 1, 0, 1, 2);
    g->addWidget(cylinder_, 1, 2);
    g->addWidget(new QLabel(textOr(13573, QStringLiteral("Beginn")), this), 2, 0);
    g->addWidget(new QLabel(textOr(13574, QStringLiteral("Anzahl Startfenster (0-10)")), this), 2, 1);
    g->addWidget(new QLabel(pdbTxt(98130), this), 2, 2);
    g->addWidget(new QLabel(textOr(13576, QStringLiteral("Ende")), this), 2, 3);
    g->addWidget(start_, 3, 0);
    g->addWidget(gates_, 3, 1);
    g->addWidget(gap_, 3, 2);
    g->addWidget(end_, 3, 3);
    g->addWidget(new QLabel(textOr(13577, QStringLiteral("Kommentar/Beschreibung")), this), 4, 0, 1, 2);
    g->addWidget(comment_, 5, 0, 1, 4);
    g->addWidget(error_, 6, 0, 1, 2);
    g->addWidget(cancel, 6, 2);
    g->addWidget(ok, 6, 3);

    if (info_) {
        setType(info_->type);
        cylinder_->setText(QString::number(info_->cylinder));
        start_->setText(info_->startTime);
        end_->setText(info_->endTime);
        gates_->setText(QString::number(info_->numGates));
        gap_->setText(QString::number(info_->gap));
        comment_->setText(info_->comment);
    }
}

QString DlgRoutePointInfo::type() const {
    return type_->currentData().toString();
}

void DlgRoutePointInfo::setType(const QString& kind) {
    type_->setCurrentIndex(std::max(0, type_->findData(kind)));
}

bool DlgRoutePointInfo::pshOk() {
    bool valid = true;
    auto check = [&valid](QLineEdit* edit, const QString& message) {
        edit->setToolTip(message);
        edit->setStyleSheet(message.isEmpty() ? QString() : QStringLiteral("background: rgb(255,160,160);"));
        if (!message.isEmpty()) valid = false;
    };
    const qint64 cylinder = wholeNumberIn(cylinder_);
    const qint64 gates = wholeNumberIn(gates_);
    const qint64 gap = wholeNumberIn(gap_);
    check(cylinder_, validateCylinder(cylinder));
    check(gates_, validateNumGates(gates));
    check(gap_, validateGap(gap));
    error_->setVisible(!valid);
    if (!valid) return false;
    if (info_) {
        info_->type = type();
        info_->cylinder = qint32(cylinder);
        info_->startTime = start_->text() == QLatin1String(":") ? QString() : start_->text();
        info_->endTime = end_->text() == QLatin1String(":") ? QString() : end_->text();
        info_->numGates = qint32(gates);
        info_->gap = qint32(gap);
        info_->comment = comment_->text();
    }
    accept();
    return true;
}

}  // namespace vs
