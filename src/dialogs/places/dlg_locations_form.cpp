// The places dialog's form: the control row above the map, and where the lists, the map
// and the controls lie as the dialog's size changes.

#include <QIcon>
#include <algorithm>
#include <QPointer>
#include <QResizeEvent>

#include "app/config.h"
#include "app/startup_tables.h"
#include "dialogs/places/dialog_texts.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/texts.h"
#include "ui/gui_utilities.h"
#include "ui/whole_texts.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {

namespace {
// The unit of the floor limit, metres above sea level: the limits in the list are written in
// feet or flight levels, so the field says what it compares in.
constexpr int kTextFloorUnit = 97202;
}  // namespace

void DlgLocations::buildControls() {
    chkMaps_ = new QCheckBox(this);
    chkMaps_->setObjectName(QStringLiteral("CHKMAPS"));
    ftAirspace_ = new QLabel(this);
    sleFloor_ = new QLineEdit(this);
    sleFloor_->setObjectName(QStringLiteral("SLEFLOOR"));
    ftFloor_ = new QLabel(this);
    ftFloor_->setObjectName(QStringLiteral("FTFLOOR"));
    chkAutoSort_ = new QCheckBox(this);
    chkAutoSort_->setObjectName(QStringLiteral("CHKAUTOSORT"));
    cmbSort_ = new QComboBox(this);
    cmbSort_->setObjectName(QStringLiteral("CMBSORT"));
    cmbSort_->setIconSize(QSize(16, 16));
    for (const SortDirectionRow& row : sortDirections())
        cmbSort_->addItem(QIcon(holeBitmap(row.bitmap, false, QString(), QSize(16, 16))), QString(), row.direction);
    cmbSort_->setCurrentIndex(cmbSort_->count() - 1);
    cmbSort_->setMaxVisibleItems(10);
    // Its width follows its longest row, in whatever language the rows are named.
    cmbSort_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    elideInTheMiddle(cmbSort_);
    rbRoute_ = new QRadioButton(this);
    rbRoute_->setObjectName(QStringLiteral("RBROUTE"));
    rbAirspace_ = new QRadioButton(this);
    rbAirspace_->setObjectName(QStringLiteral("RBAIRSPACE"));
    rbSelect_ = new QRadioButton(this);
    rbSelect_->setObjectName(QStringLiteral("RBSELECT"));
    rbSelect_->setChecked(true);
    rbRoute_->setText(QStringLiteral("R"));
    rbAirspace_->setText(QStringLiteral("A"));
    rbSelect_->setText(QStringLiteral("S"));
    ftLocations_ = new QLabel(this);
    cmbLocationFilter_ = new QComboBox(this);
    cmbLocationFilter_->setObjectName(QStringLiteral("CMBLOCATIONFILTER"));
    cmbAirspaceFilter_ = new QComboBox(this);
    cmbAirspaceFilter_->setObjectName(QStringLiteral("CMBAIRSPACEFILTER"));
    nameControls();

    floorTimer_.setSingleShot(true);
    sortTimer_.setSingleShot(true);
    connect(&floorTimer_, &QTimer::timeout, this, [this] { setFilter(); });
    connect(&sortTimer_, &QTimer::timeout, this, [this] {
        performAutoSort(true, true);
        grid_->setFocus();
    });
    connect(sleFloor_, &QLineEdit::textChanged, this, [this] { floorTimer_.start(kFloorInputMs); });
    connect(cmbSort_, &QComboBox::activated, this, [this] { sortTimer_.start(kSortInputMs); });
    connect(chkAutoSort_, &QCheckBox::toggled, this, [this](bool on) {
        if (autoSort() != autoSort_) {
            autoSort_ = autoSort();
            performAutoSort(true, false);
            // The program's own list remembers the choice.
            const LocationListPtr list = locationList();
            if (const std::shared_ptr<Config> config = currentConfig(); config && list && list->isGlobalList()) {
                config->autoSort = on;
                autoSortSetting_ = on;
                settingsChanged();
            }
        }
    });
    connect(chkMaps_, &QCheckBox::toggled, this, [this](bool on) {
        setMapsActive(on);
        updateControls();
        showSelectedLocationsNow();
    });
    for (QRadioButton* b : {rbRoute_, rbAirspace_, rbSelect_})
        connect(b, &QRadioButton::clicked, this, [this] {
            resetEditedAirspace();
            if (auto* p = mapPane()) p->repaintDisplay();
        });
    connect(cmbLocationFilter_, &QComboBox::activated, this, [this] { updateLocationSortCombo(); });
    connect(cmbAirspaceFilter_, &QComboBox::activated, this, [this] { updateAirspaceSortCombo(); });
}

void DlgLocations::nameControls() {
    chkMaps_->setText(pdbTxt(98123));
    ftAirspace_->setText(textOr(13482, QStringLiteral("Lufträume: <")));
    ftFloor_->setText(pdbTxt(kTextFloorUnit));
    markFloorLimit();
    chkAutoSort_->setText(pdbTxt(98125));
    // The sort rows by their direction, so the chosen one stays chosen.
    for (const SortDirectionRow& row : sortDirections()) {
        const int at = cmbSort_->findData(row.direction);
        if (at >= 0) cmbSort_->setItemText(at, row.caption);
    }
    rbRoute_->setToolTip(pdbTxt(12216));
    rbAirspace_->setToolTip(pdbTxt(12215));
    rbSelect_->setToolTip(pdbTxt(12217));
    ftLocations_->setText(textOr(13201, QStringLiteral("Wegpunkte")));
}

int DlgLocations::topOffset() const {
    int top = 0;
    if (menuBar_) top += menuBar_->sizeHint().height();
    if (toolbar_) top += toolbar_->sizeHint().height();
    return top;
}

// ---- layout ---------------------------------------------------------------------------------

int DlgLocations::listWidth() const {
    const std::shared_ptr<Config> config = currentConfig();
    const int w = config && config->locationListWidth ? int(config->locationListWidth) : 200;
    // The list is at least as wide as the sort controls above it, which show their longest
    // row whole.
    int least = 100;
    if (chkAutoSort_ && cmbSort_) least = std::max(least, chkAutoSort_->sizeHint().width() + 12 + cmbSort_->sizeHint().width());
    return std::clamp(w, least, std::max(least, width() - 200));
}

QRect DlgLocations::mapRect() const {
    const int lw = listWidth();
    const int top = topOffset() + 22;
    return QRect(lw, top, width() - lw, height() - top);
}

QRect DlgLocations::routeRect() const {
    return route_->geometry();
}

QRect DlgLocations::gridRect() const {
    return grid_->geometry();
}

void DlgLocations::resizeEvent(QResizeEvent* event) {
    LocationDialogWindow::resizeEvent(event);
    if (!destroying_) layoutAll();
}

void DlgLocations::layoutAll() {
    if (!grid_) return;
    if (auto* c = graphicsController()) c->setSuppressGeoLimitsCalc(true);
    // Menu bar and toolbar on top, then the control row, 22 pixels high.
    int top = 0;
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
        top += menuBar_->height();
    }
    if (toolbar_) {
        toolbar_->setGeometry(0, top, width(), toolbar_->sizeHint().height());
        top += toolbar_->height();
    }
    const QRect map = mapRect();
    webMap()->widget()->setGeometry(map);
    mapPane()->setGeometry(map);
    adjust();
    const int lw = listWidth();
    const int y = top + 4;
    chkAutoSort_->adjustSize();
    chkAutoSort_->setGeometry(5, y, chkAutoSort_->width(), kCheckBoxHeight);
    const int x1 = chkAutoSort_->width() + 12;
    cmbSort_->setGeometry(x1, top, std::max(40, lw - x1), 22);
    chkMaps_->adjustSize();
    chkMaps_->setGeometry(lw + 4, y, chkMaps_->width(), kCheckBoxHeight);
    const int x2 = lw + 4 + chkMaps_->width() + 3;
    rbRoute_->setGeometry(x2 + 18, top + 2, 40, 17);
    rbAirspace_->setGeometry(rbRoute_->geometry().right() + 8, top + 2, 40, 17);
    rbSelect_->setGeometry(rbAirspace_->geometry().right() + 8, top + 2, 40, 17);
    const int x3 = x2 + 150 + 12;
    ftLocations_->adjustSize();
    ftLocations_->setGeometry(x3, y, ftLocations_->width(), kCheckBoxHeight);
    cmbLocationFilter_->setGeometry(ftLocations_->geometry().right() + 2, top, 120, 22);
    ftAirspace_->adjustSize();
    ftAirspace_->setGeometry(cmbLocationFilter_->geometry().right() + 10, y, ftAirspace_->width(), kCheckBoxHeight);
    // Room for a floor in feet with its thousands apart ("19 500").
    const int floorWidth = std::max(40, sleFloor_->fontMetrics().horizontalAdvance(QStringLiteral("99 999")) + 10);
    sleFloor_->setGeometry(ftAirspace_->geometry().right() + 2, top + 2, floorWidth, 18);
    ftFloor_->adjustSize();
    ftFloor_->setGeometry(sleFloor_->geometry().right() + 4, y, ftFloor_->width(), kCheckBoxHeight);
    cmbAirspaceFilter_->setGeometry(ftFloor_->geometry().right() + 4, top, 260, 22);
}

void DlgLocations::releaseRouteControls(LocationList& list) {
    list.setRouteBitmapControl({});
    list.setRouteTextControl({});
}

void DlgLocations::adjust() {
    if (!grid_) return;
    const int lw = listWidth();
    const int bottom = height();
    const int top = topOffset() + 22;
    const int mapHeight = height() - top;
    int routeHeight = 0, offset = 0;
    const LocationListPtr list = locationList();
    // A list no longer shown here shows its route result here no more.
    if (const LocationListPtr before = routeShownFor_.lock(); before && before != list) releaseRouteControls(*before);
    routeShownFor_ = list;
    if (listHasRoute()) {
        routeHeight = 150;
        offset = 22;
        xcInfo_->setGeometry(0, bottom - 150 - 23, lw, 23);
        xcBitmap_->setGeometry(lw - 19, bottom - 154 - 16, 16, 16);
        xcInfo_->show();
        xcBitmap_->show();
        xcBitmap_->raise();
        // The route's calculation shows its result (picture and caption) here. The list
        // may outlive the dialog: the controls are reached only while they exist.
        const QPointer<QLabel> picture(xcBitmap_), caption(xcInfo_);
        list->setRouteBitmapControl([picture](const QString& symbol) {
            if (picture) picture->setPixmap(holeBitmap(symbol, true, QString(), QSize(16, 16)));
        });
        list->setRouteTextControl([caption](const QString& text) {
            if (caption) caption->setText(text);
        });
        list->calcRoute();
    } else {
        xcInfo_->setGeometry(0, 0, 0, 0);
        xcBitmap_->setGeometry(0, 0, 0, 0);
        xcInfo_->hide();
        xcBitmap_->hide();
        if (list) releaseRouteControls(*list);
    }
    route_->setGeometry(0, bottom - routeHeight, lw, routeHeight);
    route_->setVisible(routeHeight > 0);
    grid_->setViewGeometry(QRect(0, top, lw, mapHeight - routeHeight - offset));
}

}  // namespace vs
