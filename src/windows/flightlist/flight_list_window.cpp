#include "windows/flightlist/flight_list_window.h"

#include "logbook/flight_airspaces.h"
#include "windows/flightlist/list_flight_commands.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <functional>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/debug_flags.h"
#include "foundation/message_boxes.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_object.h"
#include "ui/named_colours.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/list_environment.h"
#include "windows/flightlist/list_filters.h"
#include "windows/flightlist/list_values.h"

namespace vs {

namespace {

// The leading number of a typed text ("1200 m" is 1200, "3,5" is 3.5); nullopt without one.
std::optional<double> leadingNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString number = m.captured(0);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

struct KeyCommand {
    QKeySequence keys;
    const char* command;
};

}  // namespace

FlightListWindow::FlightListWindow(FlightListHost* host, QWidget* parent)
    : QWidget(parent),
      browser_(host, this),
      model_(new FlightGridModel(browser_, this)),
      view_(new FlightGridView(browser_, this)),
      info_(new QLabel(view_->viewport())),
      commands_(new CommandRegistry(this)),
      column_(FlightGridView::kFrozen) {
    setObjectName(QStringLiteral("DTALOGBUCH"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName(QStringLiteral("FLIGHTBROWSER"));
    view_->setModel(model_);
    CellEditHooks hooks;
    hooks.start = [this](int column, std::optional<QStringList>& texts) { return cellEditStart(column, texts); };
    hooks.end = [this](int column, const QString& text) { cellEditEnd(column, text); };
    view_->setItemDelegate(new GridDelegate(hooks, view_));

    // Data on sepia, thin grey grid lines: the program's colours in any desktop theme.
    QPalette p = view_->palette();
    p.setColor(QPalette::Base, namedColour(QStringLiteral("BRUSHSEPIA"), QColor(255, 255, 220)));
    p.setColor(QPalette::Text, Qt::black);
    view_->setPalette(p);
    view_->frozenView()->setPalette(p);
    const QString grid = QStringLiteral("QTableView { gridline-color: rgb(160, 160, 160); }");
    view_->setStyleSheet(grid);
    view_->frozenView()->setStyleSheet(grid);

    info_->setAlignment(Qt::AlignCenter);
    info_->setWordWrap(true);
    info_->setAttribute(Qt::WA_TransparentForMouseEvents);
    info_->hide();

    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) column_ = current.column();
    });
    connect(&browser_, &FlightBrowser::currentMoved, this, &FlightListWindow::syncCurrent);
    connect(&browser_, &FlightBrowser::rowsChanged, this, [this] {
        syncCurrent();
        showInfo();
    });
    connect(&browser_, &FlightBrowser::reset, this, [this] {
        syncCurrent();
        showInfo();
    });
    connect(&browser_, &FlightBrowser::cellsChanged, this, [this] { view_->frozenView()->viewport()->update(); });
    connect(&browser_, &FlightBrowser::infoChanged, this, &FlightListWindow::showInfo);
    connect(&browser_, &FlightBrowser::widthsChanged, view_, &FlightGridView::applyColumns);
    connect(&browser_, &FlightBrowser::captionsChanged, this, [this] {
        view_->horizontalHeader()->viewport()->update();
        view_->frozenView()->horizontalHeader()->viewport()->update();
    });
    connect(&browser_, &FlightBrowser::focusWanted, this, [this] {
        if (isVisible()) view_->setFocus();
    });
    connect(&browser_, &FlightBrowser::menuRefreshed, this, &FlightListWindow::applyMenuConditions);

    QHeaderView* header = view_->horizontalHeader();
    // A caption click orders or filters the list, a double click runs a command or filters:
    // the pilot's choices, refused while work is in hand, which may work on the very flights
    // a filter would untick.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { WorkInHand::runChoice(this, [this, logical] { captionClick(logical); }); });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical < 0 || logical >= browser_.columns().size() || browser_.columns()[logical].hidden) return;
        if (browser_.columns()[logical].width == size) return;
        browser_.columns()[logical].width = size;
        saveLayout();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int logical, int oldVisual, int newVisual) {
        // Number, favourite and date stay the first three columns.
        if (oldVisual < FlightGridView::kFrozen || newVisual < FlightGridView::kFrozen) {
            const QSignalBlocker block(header);
            header->moveSection(newVisual, oldVisual);
            return;
        }
        Q_UNUSED(logical);
        saveLayout();
    });
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(view_), static_cast<QAbstractItemView*>(view_->frozenView())})
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            WorkInHand::runChoice(this, [this, column = index.column()] { cellDoubleClick(column); });
        });
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { cellSelect(index.column()); });
    connect(view_->frozenView(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { cellSelect(index.column()); });

    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(view_), static_cast<QAbstractItemView*>(view_->frozenView())}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& pos) {
            if (menu_) menu_->showAsPopup(v->viewport()->mapToGlobal(pos));
        });
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->viewport()->setMouseTracking(true);
    }
    watchShiftLetGo();
    registerCommands();
    registerKeys();
    browser_.refreshMenu(true);
}

namespace {

// Shift let go ends a Shift range wherever it is let go: over the question a click asked, the
// key goes to that box, and the range begun before would run on at the next Shift click.
class ShiftLetGo : public QObject {
public:
    ShiftLetGo(std::function<void()> letGo, QObject* parent) : QObject(parent), letGo_(std::move(letGo)) {
        setObjectName(QStringLiteral("SHIFTLETGO"));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) letGo_();
        return false;
    }

private:
    std::function<void()> letGo_;
};

}  // namespace

void FlightListWindow::watchShiftLetGo() {
    new ShiftLetGo([this] { browser_.shiftReleased(); }, this);
}

FlightListWindow::~FlightListWindow() {
    delete findChild<QObject*>(QStringLiteral("SHIFTLETGO"), Qt::FindDirectChildrenOnly);
    // The grid paints from the browser: it goes first.
    browser_.disconnect(this);
    delete view_;
    delete model_;
}

void FlightListWindow::setup() {
    const bool tablet = runFlags().largeDisplay;
    browser_.setTablet(tablet);
    QFont cells(QStringLiteral("Arial"), tablet ? 11 : 8);
    cells.setStyleHint(QFont::SansSerif);
    QFont captions(QStringLiteral("Arial"), tablet ? 8 : 6);
    captions.setStyleHint(QFont::SansSerif);
    QFont kinds = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    kinds.setPointSize(tablet ? 8 : 6);
    model_->setFonts(cells, captions, kinds);
    view_->setFont(cells);
    view_->frozenView()->setFont(cells);
    const QFontMetrics cellMetrics(cells);
    const QFontMetrics captionMetrics(captions);
    browser_.setTextWidth([cellMetrics, captionMetrics](const QString& text, bool caption) {
        return caption ? captionMetrics.horizontalAdvance(text) : cellMetrics.horizontalAdvance(text);
    });
    view_->setRowHeight(tablet ? 25 : 20);
    view_->setCaptionHeight(tablet ? 25 : 20);
    browser_.setup();
    view_->applyColumns();
    syncCurrent();
    showInfo();
}

bool FlightListWindow::runCommand(const QString& name) {
    return commands_->run(name.toUpper());
}

// ---- commands and keys --------------------------------------------------------------------

void FlightListWindow::registerCommands() {
    FlightListHost* host = browser_.host();
    const auto add = [this](const char* name, std::function<void()> handler) {
        commands_->add(QString::fromLatin1(name), std::move(handler));
    };
    add("PSHMARK", [this] { browser_.pshMark(); });
    add("PSHFLUGNEU", [this] { browser_.pshFlugNeu(); });
    add("PSHFLUGEINFUEGEN", [this] { browser_.pshFlugEinfuegen(); });
    add("PSHFLUGAUSSCHNEIDEN", [this] { browser_.pshFlugAusschneiden(); });
    add("PSHCHKAIRSPACE", [this] { browser_.pshChkAirspace(); });
    add("PSHOPTIMIZE", [this] { browser_.pshOptimize(); });
    add("PSHKMLFROMIGC", [this] { browser_.pshKmlFromIgc(); });
    add("PSHBAROGRAMMLOESCHEN", [this] { browser_.pshBarogrammLoeschen(); });
    add("SHOWINVALIDPROPS", [this] { browser_.showInvalidProps(); });
    add("PSHREADDEVICE", [this] {
        if (!browser_.host()->runShellCommand(QStringLiteral("READDEVICE")))
            CommandRegistry::notImplemented(QStringLiteral("READDEVICE"));
    });
    add("PSHFLGIMPORT", [this] {
        if (!browser_.host()->runShellCommand(QStringLiteral("IMPORTFLG")))
            CommandRegistry::notImplemented(QStringLiteral("IMPORTFLG"));
    });
    add("PSHLOADIMAGES", [this] {
        if (browser_.flight()) browser_.host()->importImages();
    });
    add("PSHSHOWMAP", [this] { browser_.host()->showMap(); });
    registerListFlightCommands(*this);
    Q_UNUSED(host);
}

void FlightListWindow::registerKeys() {
    const KeyCommand keys[] = {
        {QKeySequence(Qt::Key_Insert), "PSHFLUGNEU"},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), "PSHFLUGLOESCHEN"},
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), "PSHFLUGAUSSCHNEIDEN"},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), "PSHFLUGKOPIEREN"},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), "PSHFLUGEINFUEGEN"},
        {QKeySequence(Qt::CTRL | Qt::Key_X), "PSHFLUGAUSSCHNEIDEN"},
        {QKeySequence(Qt::CTRL | Qt::Key_C), "PSHFLUGKOPIEREN"},
        {QKeySequence(Qt::CTRL | Qt::Key_V), "PSHFLUGEINFUEGEN"},
        {QKeySequence(Qt::ALT | Qt::Key_R), "PSHVERWERFEFLUGAENDERUNGEN"},
        {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_R), "ONSHALTR"},
        {QKeySequence(Qt::ALT | Qt::Key_V), "PSHREADDEVICE"},
        {QKeySequence(Qt::ALT | Qt::Key_F), "PSHFLGIMPORT"},
        {QKeySequence(Qt::ALT | Qt::Key_I), "PSHSTARTIGC"},
        {QKeySequence(Qt::ALT | Qt::Key_E), "PSHSTARTKML"},
        {QKeySequence(Qt::CTRL | Qt::Key_A), "PSHMARK"},
        // The context menu shows Alt+O for the optimisation.
        {QKeySequence(Qt::ALT | Qt::Key_O), "PSHOPTIMIZE"},
    };
    for (const KeyCommand& k : keys) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(k.command));
        action->setShortcut(k.keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const QString command = QString::fromLatin1(k.command);
        // Through the gate of the menus' commands: a key pressed while work is in hand is
        // refused, never carried out later on whatever the work left current.
        connect(action, &QAction::triggered, this, [this, command] {
            WorkInHand::runChoice(this, [this, command] { runCommand(command); });
        });
        addAction(action);
    }
}

namespace {

// The menu's paste-details entries with their actions.
QList<std::pair<const PasteDetailsEntry*, QAction*>> pasteActions(const Menzul& menu) {
    QList<std::pair<const PasteDetailsEntry*, QAction*>> found;
    for (const auto& [event, number] : menu.itemList())
        for (const PasteDetailsEntry& e : pasteDetailsEntries())
            if (QAction* action = menu.action(number); action && event.compare(e.command, Qt::CaseInsensitive) == 0)
                found.append({&e, action});
    return found;
}

}  // namespace

void FlightListWindow::applyMenuConditions(bool rebuild) {
    if (rebuild || !menu_) {
        const MenuDefinitions* definitions = currentMenuDefinitions();
        if (!definitions) return;
        // The entries show their shortcuts; the keys themselves are the window's. A command
        // of the menu may rebuild it: the old one goes once its command has returned.
        if (menu_) menu_.release()->deleteLater();
        menu_ = std::make_unique<Menzul>(definitions->flightListMenu());
        menu_->setCommandRegistry(commands_);
        applyMenuPictures(*menu_);
        // The paste entries name what they take from the copied flight.
        for (const auto& [entry, action] : pasteActions(*menu_))
            action->setText(action->text() +
                            browser_.bufferedFlightInfo(entry->infoPart).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    const auto conditions = browser_.menuConditions();
    for (const auto& [name, on] : conditions) menu_->setActive(name, false);
    for (const auto& [name, on] : conditions)
        if (on) menu_->setActive(name, true);
    // An entry that would paste nothing (the copied flight has no such value) stays grey.
    if (const FlightPtr clip = browser_.flightInBuffer())
        for (const auto& [entry, action] : pasteActions(*menu_))
            action->setEnabled(std::any_of(entry->properties.begin(), entry->properties.end(),
                                           [&clip](const QString& p) { return !isEmptyValue(clip->property(p)); }));
}

// ---- cursor -------------------------------------------------------------------------------

void FlightListWindow::syncCurrent() {
    QItemSelectionModel* selection = view_->selectionModel();
    const RowServer* server = browser_.server();
    if (!selection) return;
    syncing_ = true;
    if (!server || server->eof() || model_->rowCount() == 0) {
        selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        const int row = server->orderKeyNo() - 1;
        // The rows read anew keep the pilot's column: typing goes where it went before.
        int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : column_;
        if (column >= model_->columnCount()) column = 0;
        const QModelIndex index = model_->index(row, column);
        if (view_->currentIndex() != index) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        view_->scrollTo(index);
    }
    syncing_ = false;
    view_->viewport()->update();
    view_->frozenView()->viewport()->update();
}

void FlightListWindow::currentRowChanged(const QModelIndex& current) {
    if (syncing_ || model_->updating() || !current.isValid()) return;
    RowServer* server = browser_.server();
    if (!server || server->orderKeyNo() == current.row() + 1) return;
    // The pilot's own click or key: the ticks a filter or a command asked to keep before do
    // not stay beside the flight chosen now.
    browser_.setNoMarkerChangeByMove(false);
    server->goToPosition(current.row() + 1);
    view_->viewport()->update();
    view_->frozenView()->viewport()->update();
}

void FlightListWindow::showInfo() {
    const bool empty = model_->rowCount() == 0;
    info_->setText(browser_.noRecordInfo());
    info_->setGeometry(view_->viewport()->rect());
    info_->setVisible(empty);
}

void FlightListWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // While the main window closes its panes are left as they are.
    if (browser_.host()->closing()) return;
    info_->setGeometry(view_->viewport()->rect());
}

bool FlightListWindow::eventFilter(QObject* watched, QEvent* event) {
    // A row the pilot chooses while a command is at work never comes here: the choice gate
    // refuses it, as the move would put the editor's changes into the flights the work is
    // busy with.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift)
        browser_.shiftReleased();
    if (event->type() == QEvent::MouseMove && browser_.host()->editorStatMode() == 2)
        browser_.host()->removeInteractiveBaroLines();
    return QWidget::eventFilter(watched, event);
}

// ---- layout -------------------------------------------------------------------------------

QList<int> FlightListWindow::displayOrder() const {
    QList<int> order;
    const QHeaderView* header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) order.append(header->logicalIndex(visual));
    return order;
}

void FlightListWindow::saveLayout() {
    browser_.saveLayout(displayOrder());
}

// ---- grid events --------------------------------------------------------------------------

int FlightListWindow::realColumn(int column) const {
    const QList<GridColumn>& columns = browser_.columns();
    if (column < 0 || column >= columns.size()) return column;
    // The nation picture stands for the country code beside it.
    if (columns[column].field.symbol == QLatin1String("NATIONBITMAP")) {
        const int nation = browser_.columnOf({QStringLiteral("NATION")});
        if (nation >= 0) return nation;
    }
    return column;
}

void FlightListWindow::captionClick(int column) {
    browser_.captionClick(column);
}

bool FlightListWindow::cellEditStart(int column, std::optional<QStringList>& comboTexts) {
    if (keyState().ctrl() || ctrlAtDoubleClick_) {
        // A Ctrl double click filters; it opens no editor.
        ctrlAtDoubleClick_ = false;
        return false;
    }
    comboTexts.reset();
    if (column >= 0 && column < browser_.columns().size()) {
        const QString property = browser_.columns()[column].property;
        QList<std::pair<QString, QString>> lists = browser_.host()->editorComboBoxList();
        if (lists.isEmpty()) lists = standardComboBoxList();
        for (const auto& [control, list] : lists) {
            if (property.isEmpty() || (control != property && control != QStringLiteral("ODC") + property)) continue;
            comboTexts = valueListTexts(list);
            break;
        }
    }
    ctrlAtDoubleClick_ = false;
    return true;
}

bool FlightListWindow::cellEditEnd(int column, const QString& text, bool checked) {
    ctrlAtDoubleClick_ = false;
    const FlightPtr flight = browser_.flight();
    if (!flight || column < 0 || column >= browser_.columns().size()) return false;
    const GridColumn& c = browser_.columns()[column];
    const QString typed = text.trimmed();
    QVariant value;
    if (c.field.type == QLatin1String("N")) {
        const auto number = leadingNumber(typed);
        if (!number) {
            // A typing error must not wipe a measured value.
            VS_TRACE(QStringLiteral("not a number: ") + typed);
            browser_.refreshCurrent();
            return false;
        }
        value = *number;
    } else if (c.field.type == QLatin1String("D")) {
        const QDate date = typed.isEmpty() ? QDate() : flightvalues::toDate(typed);
        if (!typed.isEmpty() && !date.isValid()) {
            VS_TRACE(QStringLiteral("not a date: ") + typed);
            browser_.refreshCurrent();
            return false;
        }
        value = date;
    } else if (c.field.type == QLatin1String("L")) {
        value = checked;
    } else {
        VS_TRACE(typed);
        value = typed;
    }
    if (!c.property.isEmpty() && flight->hasWriteAccess(c.property)) {
        flight->setProperty(c.property, value);
        // The edit counts as a change of the logbook, to be saved.
        browser_.host()->setChange(true);
    }
    if (!c.property.isEmpty()) browser_.host()->setEditorValue(c.property, value);
    browser_.refreshCurrent();
    return true;
}

void FlightListWindow::cellSelect(int column) {
    const int real = realColumn(column);
    if (real < 0 || real >= browser_.columns().size()) return;
    if (browser_.columns()[real].field.symbol != QLatin1String("IGCBITMAP")) return;
    const FlightPtr flight = browser_.flight();
    if (!flight) return;
    setClipboardText(flightFileFolder() + flight->igc());
    beep(1000, 50);
}

void FlightListWindow::cellDoubleClick(int column) {
    const int real = realColumn(column);
    const bool ctrl = keyState().ctrl();
    const bool shift = keyState().shift();
    ctrlAtDoubleClick_ = false;
    if (real < 0 || real >= browser_.columns().size()) return;
    const GridColumn& c = browser_.columns()[real];
    const QString& symbol = c.field.symbol;
    const FlightPtr flight = browser_.flight();
    FlightListHost* host = browser_.host();
    // Picture columns are known by their field symbol, whatever their caption says.
    if (symbol == QLatin1String("GEOBITMAP")) {
        if (flight && hasGeoData(*flight, false) == 1) {
            if (shift)
                host->editLocations(flight);
            else
                host->showMap();
        }
        return;
    }
    if (symbol == QLatin1String("IGCBITMAP")) {
        runCommand(QStringLiteral("PSHSTARTIGC"));
        return;
    }
    if (symbol == QLatin1String("PHOTOBITMAP")) {
        runCommand(QStringLiteral("PSHSTARTIMAGES"));
        return;
    }
    if (symbol == QLatin1String("FAVORITEBITMAP")) {
        if (flight) {
            flight->setFavorite(!flight->favorite());
            host->setChange(true);
            browser_.refreshCurrent();
        }
        return;
    }
    if (symbol == QLatin1String("BMPAIRSPACEFILTER")) {
        if (flight && !flight->airspaces().isEmpty()) {
            QString text;
            // Each airspace with where the track went in, then its description.
            for (const AirspaceEntry& e : airspaceEntries(*flight)) {
                if (!text.isEmpty()) text += QStringLiteral("\r\n");
                text += airspaceEntryLine(e) + QStringLiteral("\r\n") +
                        e.airspace->asString().value_or(QString()) + QStringLiteral("\r\n\r\n");
            }
            fixedMessageBox(text, pdbTxt(11013));
        }
        return;
    }
    if (symbol == QLatin1String("EARTHBITMAP")) {
        runCommand(QStringLiteral("PSHSTARTKML"));
        return;
    }
    if (ctrl) {
        ctrlAtDoubleClick_ = true;
        VS_TRACE(c.fieldName, symbol);
        const QVariant value = browser_.server() ? browser_.server()->fieldGet(c.ref) : QVariant();
        const ValueFilter v = valueFilter({c.ref, c.fieldName, c.field.type}, value, flight != nullptr,
                                          flight && flight->tandem(), flight && flight->walkAndFly());
        if (!v.filter.isEmpty()) {
            browser_.setFavoritesOnly(false);
            browser_.setFilter(v.filter, true, v.caption);
        }
    } else if (shift) {
        if (!browser_.server() || browser_.server()->filter().isEmpty()) return;
        browser_.setFavoritesOnly(false);
        browser_.clearFilter();
    } else {
        return;
    }
    browser_.recalculate();
    browser_.setNoMarkerChangeByMove(true);
    browser_.refreshBuffer();
}

}  // namespace vs
