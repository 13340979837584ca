#include "dialogs/instrument/track_point_editor.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListWidget>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "foundation/texts.h"
#include "geo/distance.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/vario.h"
#include "persistence/object_reader.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_object.h"

namespace vs {

namespace {

// Seconds from one hh:mm:ss to another, across midnight when the second is smaller.
int secondsBetween(const QString& from, const QString& to) {
    const QTime a = QTime::fromString(from, QStringLiteral("hh:mm:ss"));
    const QTime b = QTime::fromString(to, QStringLiteral("hh:mm:ss"));
    if (!a.isValid() || !b.isValid()) return 0;
    int s = a.secsTo(b);
    if (s < 0) s += 24 * 3600;
    return s;
}

QString clockText(int seconds) { return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")); }

QString fixed(double value, int width, int decimals) { return QStringLiteral("%1").arg(value, width, 'f', decimals); }

}  // namespace

void TrackPointList::fill(const RawFlightPtr& flight) {
    flight_ = flight;
    items_.clear();
    if (!flight) return;
    const QTime start = QTime::fromString(flight->timeStart(), QStringLiteral("hh:mm"));
    QString firstTime;
    const GarminTrackPoint* previous = nullptr;
    int i = 0;
    for (const GarminTrackPointPtr& pointPtr : flight->trackPoints()) {
        if (!pointPtr) continue;
        const GarminTrackPoint& p = *pointPtr;
        ++i;
        if (i == 1) firstTime = p.trackTime;
        const int elapsed = secondsBetween(firstTime, p.trackTime);
        const QString clock = start.isValid() ? start.addSecs(elapsed).toString(QStringLiteral("hh:mm:ss")) : clockText(elapsed);
        QString line = QStringLiteral("%1").arg(i, 5) + QStringLiteral(". ") + clock + QStringLiteral("  (") +
                       clockText(elapsed) + QStringLiteral(")") + fixed(std::fabs(p.breite), 9, 5) + QChar(0x00B0) +
                       (p.breite < 0 ? QLatin1Char('S') : QLatin1Char('N')) + fixed(std::fabs(p.laenge), 10, 5) +
                       QChar(0x00B0) + (p.laenge < 0 ? QLatin1Char('W') : QLatin1Char('E')) +
                       QStringLiteral("%1").arg(p.hoehe, 5) + QStringLiteral("m |");
        bool unsafe = false;
        if (!previous) {
            line += pdbTxt(98162);
        } else {
            const double d = distBtwn(previous->laenge, previous->breite, p.laenge, p.breite, kDistFlat);
            const int a = std::abs(p.hoehe - previous->hoehe);
            const int s = secondsBetween(previous->trackTime, p.trackTime);
            const double v = s > 0 ? d * 1000.0 / s * 3.6 : 0.0;
            line += QLatin1Char(' ') + fixed(d * 1000.0, 4, 0) + QStringLiteral("m ") + QStringLiteral("%1").arg(a, 4) +
                    QLatin1Char('m');
            if (s == 0)
                line += QString(15, QLatin1Char(' '));
            else
                line += fixed(double(p.hoehe - previous->hoehe) / s, 6, 1) + QStringLiteral(" m/s ") + fixed(v, 3, 0) +
                        QStringLiteral(" km/h");
            unsafe = d > 1.0 || a >= 100 || v > 150.0;
        }
        Item item{line, p};
        item.point.setUnsafe(unsafe);
        items_.append(item);
        previous = pointPtr.get();
    }
}

int TrackPointList::enablePoints(const QList<int>& numbers, bool enable, int current) {
    for (int n : numbers)
        if (n >= 1 && n <= items_.size()) items_[n - 1].point.valid = enable;
    const int next = numbers.isEmpty() ? current + 1 : *std::max_element(numbers.begin(), numbers.end()) + 1;
    return std::min<int>(next, items_.size());
}

void TrackPointList::save() {
    if (!flight_) return;
    const QList<GarminTrackPointPtr>& points = flight_->trackPoints();
    for (int i = 0; i < items_.size() && i < points.size(); ++i)
        if (points[i]) points[i]->valid = items_[i].point.valid;
}

RawFlightPtr TrackPointList::split(int n) {
    const int count = static_cast<int>(items_.size());
    if (!flight_ || n < 3 || n >= count - 1) return nullptr;
    save();
    const QList<GarminTrackPointPtr> points = flight_->trackPoints();
    if (points.size() != count) return nullptr;
    const QString landA = flight_->getTrackPointTime(*points[n - 2]);
    const QString startB = flight_->getTrackPointTime(*points[n - 1]);
    auto copy = std::dynamic_pointer_cast<RawFlight>(safeClone(flight_));
    if (!copy) return nullptr;
    copy->resetTrackPoints();
    for (int i = n - 1; i < count; ++i) copy->addGarminTrackPoint(points[i]);
    flight_->resetTrackPoints();
    for (int i = 0; i < n - 1; ++i) flight_->addGarminTrackPoint(points[i]);
    flight_->setTimeLand(landA.left(5));
    flight_->setMinutes();
    copy->setTimeStart(startB.left(5));
    copy->setMinutes();
    fill(flight_);
    return copy;
}

DlgTrackPoints::DlgTrackPoints(QWidget* owner, CommDialogWindow* commDialog) : QDialog(owner), commDialog_(commDialog) {
    setObjectName(QStringLiteral("DLGTRACKPOINTS"));
    setWindowTitle(pdbTxt(13650));
    auto* root = new QVBoxLayout(this);
    view_ = new QListWidget(this);
    view_->setObjectName(QStringLiteral("ODCLBTRACKPOINTS"));
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setSortingEnabled(false);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->installEventFilter(this);
    // The context menu TRACKPOINTMENU; its keys stay the list's own (below).
    if (const MenuDefinitions* definitions = currentMenuDefinitions()) {
        auto* commands = new CommandRegistry(this);
        commands->add(QStringLiteral("pshDisablePoints"), [this] { pshDisablePoints(); });
        commands->add(QStringLiteral("pshEnablePoints"), [this] { pshEnablePoints(); });
        commands->add(QStringLiteral("pshSplit"), [this] { pshSplit(); });
        menu_ = std::make_unique<Menzul>(definitions->trackpointMenu());
        menu_->setCommandRegistry(commands);
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view_, &QWidget::customContextMenuRequested, menu_.get(),
                [this](const QPoint& pos) { menu_->showAsPopup(view_->viewport()->mapToGlobal(pos)); });
    }
    root->addWidget(view_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(pdbTxt(10076), this);
    cancel->setObjectName(QStringLiteral("PSHCANCEL"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("PSHOK"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &DlgTrackPoints::pshOk);
    connect(cancel, &QPushButton::clicked, this, &DlgTrackPoints::pshCancel);
    resize(760, 400);
}

DlgTrackPoints::~DlgTrackPoints() = default;

void DlgTrackPoints::fill(const RawFlightPtr& flight) {
    if (!flight) return;
    setWindowTitle(pdbTxt3(98164, flight->flightDate().toString(QStringLiteral("dd.MM.yyyy")), flight->timeStart(),
                           flight->timeLand())
                       .replace(QStringLiteral("%4"), QString::number(flight->trackPoints().size())));
    list_.fill(flight);
    refreshRows();
}

void DlgTrackPoints::refreshRows() {
    const int current = view_->currentRow();
    view_->clear();
    for (const TrackPointList::Item& item : list_.items()) {
        auto* row = new QListWidgetItem(item.line, view_);
        if (item.point.displayRed()) row->setForeground(Qt::red);
        else if (item.point.displayGreen()) row->setForeground(Qt::darkGreen);
        else row->setForeground(Qt::gray);
    }
    if (current >= 0) view_->setCurrentRow(std::min(current, view_->count() - 1), QItemSelectionModel::NoUpdate);
}

void DlgTrackPoints::switchSelected(bool enable) {
    QList<int> numbers;
    for (int i = 0; i < view_->count(); ++i)
        if (view_->item(i)->isSelected()) numbers.append(i + 1);
    const int next = list_.enablePoints(numbers, enable, view_->currentRow() + 1);
    refreshRows();
    view_->clearSelection();
    if (next >= 1) view_->setCurrentRow(next - 1, QItemSelectionModel::NoUpdate);
}

void DlgTrackPoints::pshSplit() {
    // Only a dialog that can list the second part may cut the flight: otherwise it would be lost.
    if (!commDialog_ || !commDialog_->vario() ||
        !DriverRegistry::instance().derivesFrom(commDialog_->vario()->className(), QStringLiteral("VARIOMITGPS")))
        return pshCancel();
    if (const RawFlightPtr part = list_.split(view_->currentRow() + 1)) {
        // The second part is a flight of its own: a number no listed flight has, so that
        // removing one part never takes the other (or its file) along.
        int highest = 0;
        for (const RawFlightPtr& f : commDialog_->flights()) highest = std::max(highest, f->number());
        part->setNumber(highest + 1);
        part->setExtFileName(QString());
        part->setExtFileDate(QDate());
        commDialog_->setValidIgcName(part, false);
        commDialog_->addFlight(part, false);  // sorted in by date and start, listed, selected
    }
    pshCancel();
}

void DlgTrackPoints::pshOk() {
    ok_ = true;
    list_.save();
    done(QDialog::Accepted);
}

void DlgTrackPoints::pshCancel() {
    ok_ = false;
    done(QDialog::Rejected);
}

bool DlgTrackPoints::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Insert) pshEnablePoints();
        else if (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Delete) pshDisablePoints();
        else if (key->key() == Qt::Key_A && key->modifiers().testFlag(Qt::ControlModifier)) view_->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void DlgTrackPoints::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!sized_) {
        // Only taller than at the start, never narrower, wider or lower.
        sized_ = true;
        setMinimumSize(size());
        setMaximumWidth(width());
    }
}

}  // namespace vs
