#include "windows/flightlist/flight_browser.h"

#include <QFileInfo>
#include <cmath>
#include <utility>

#include "app/config.h"
#include "app/memory_stats.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_text.h"
#include "document/logbook_document.h"
#include "logbook/logbuch.h"
#include "ui/persistent_box.h"
#include "windows/flightlist/list_environment.h"
#include "windows/flightlist/list_filters.h"
#include "windows/flightlist/list_values.h"

namespace vs {

namespace {

constexpr int kTextCutCaption = 40474;
// "The flight cut before has not been pasted yet: ... Give it up and go on?"
constexpr int kTextHeldFlightGoes = 97604;

// Set by a leave with Ctrl held: the row a Ctrl move returns to. Lives for the run.
int gRememberedRecord = 0;
// The first plain move of the run keeps the marks the list was filled with.
bool gFirstMove = true;

constexpr double kTabletFactor = 1.4;

bool fileInFlightFolder(const QString& name) {
    const QString bare = bareFileName(name);
    const QString folder = flightFileFolder();
    return !bare.isEmpty() && !folder.isEmpty() && QFileInfo(folder + bare).isFile();
}

// What the window measures with its fonts; this guess serves without a window.
int guessedWidth(const QString& text, bool caption) {
    return static_cast<int>(text.size()) * (caption ? 5 : 6);
}

// The widest cell text a column of that type and length is sized for.
QString sampleText(const RowField& f) {
    if (f.type == QLatin1String("D")) return QStringLiteral("00.00.0000");
    if (f.type == QLatin1String("N"))
        return QString(f.length + (f.decimals > 0 ? 1 : 0), QLatin1Char('0'));
    return QString(std::min(f.length, 20), QLatin1Char('n'));
}

}  // namespace

FlightListHost FlightBrowser::noHost_;

FlightBrowser::FlightBrowser(FlightListHost* host, QObject* parent)
    : QObject(parent), host_(host ? host : &noHost_), measure_(guessedWidth) {
    editorTimer_.setSingleShot(true);
    editorTimer_.setInterval(200);
    connect(&editorTimer_, &QTimer::timeout, this, &FlightBrowser::editorTimerFired);
}

FlightBrowser::~FlightBrowser() {
    if (server_) {
        server_->setNotify({});
        server_->setMoved({});
        server_->setRowsChanged({});
    }
}

void FlightBrowser::resetRunState() {
    gRememberedRecord = 0;
    gFirstMove = true;
}

int FlightBrowser::rememberedRecord() {
    return gRememberedRecord;
}

// ---- rows and columns ---------------------------------------------------------------------

QVariantList FlightBrowser::layoutOfClass() const {
    const auto config = currentConfig();
    if (!config) return {};
    return jar_ ? config->layoutFlightJar : config->layout;
}

void FlightBrowser::setLayoutOfClass(const QVariantList& layout) {
    const auto config = currentConfig();
    if (!config) return;
    (jar_ ? config->layoutFlightJar : config->layout) = layout;
    config->writeToFile();
}

void FlightBrowser::setup() {
    VS_SCOPE("FLIGHTBROWSER:SETUP");
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook) return;
    jar_ = logbook->flightClass() == QLatin1String("FLIGHTJAR");
    flightBrowserUpdateLayout(layoutOfClass());
    const BrowserColumns& cols = browserColumns();
    QList<RowField> fields;
    for (int i = 0; i < cols.size(); ++i) {
        const ColumnField& c = cols.cols.at(i);
        fields.append({c.caption, c.fieldType, c.length, c.decimals, cols.symCols.at(i)});
    }
    QList<QVariantList> rows;
    rows.reserve(logbook->count());
    for (const FlightPtr& f : logbook->flights()) {
        if (!f) continue;
        f->setMarked(false);
        rows.append(asRow(*f));
    }
    if (server_) {
        server_->setNotify({});
        server_->setMoved({});
        server_->setRowsChanged({});
    }
    server_ = std::make_unique<RowServer>(fields, std::move(rows));
    server_->setNotify([this](int code) { notify(code); });
    server_->setMoved([this] { emit currentMoved(); });
    server_->setRowsChanged([this] { emit rowsChanged(); });
    filter_ = {};
    favoritesOnly_ = false;
    dressColumns();
    applyStoredWidths();
    noRecordInfo_ = properPdbTxt(10056);
    emit reset();
    emit infoChanged();
}

void FlightBrowser::dressColumns() {
    columns_.clear();
    const BrowserColumns& cols = browserColumns();
    const auto scratch = Flight::create();
    const int e = tablet_ ? 4 : 0;
    for (int i = 0; i < server_->layout().size(); ++i) {
        GridColumn c;
        c.field = server_->layout().fields().at(i);
        c.ref = server_->layout().reference(i);
        c.fieldName = c.field.caption.toUpper();
        c.description = cols.descriptions.value(i);
        c.property = cols.controls.value(i);
        const bool hasList = !c.property.isEmpty() && hasValueList(c.property);
        c.editable = !c.property.isEmpty() && scratch->hasWriteAccess(c.property);
        // Pictures and free texts are edited only through a value list.
        if (!hasList && (c.field.type == QLatin1String("O") || c.field.type == QLatin1String("M")))
            c.editable = false;
        c.combo = c.editable && hasList;
        c.validColours = c.editable;
        c.picture = c.field.type == QLatin1String("O") ||
                    c.field.caption.startsWith(QLatin1String("bmp"), Qt::CaseInsensitive);
        c.hidden = c.field.symbol == QLatin1String("FLIGHT");
        if (c.picture) {
            c.captionPicture = c.field.caption;
            c.width = tablet_ ? 40 : 30;
        } else {
            const int widest = std::max(measure_(c.field.caption, true), measure_(sampleText(c.field), false));
            // Room for the sort mark beside the caption.
            c.width = widest + 21 + 2 * e;
        }
        columns_.append(c);
    }
}

int FlightBrowser::columnOf(const FieldRef& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].ref == field) return i;
    return -1;
}

FlightPtr FlightBrowser::flight() const {
    if (!server_ || server_->eof()) return nullptr;
    return server_->flight();
}

void FlightBrowser::setFlightInBuffer(const FlightPtr& flight) {
    takeIntoClipboard(flight, false);
    refreshMenu(true);
}

FlightPtr FlightBrowser::flightInBuffer() const {
    return logbookDocument().held().flight();
}

bool FlightBrowser::heldFlightMayGo() {
    const HeldFlight& held = logbookDocument().held();
    if (!held.cut()) return true;
    return zulJaNeinBox(pdbTxt1(kTextHeldFlightGoes, held.description()), pdbTxt(kTextCutCaption));
}

void FlightBrowser::takeIntoClipboard(const FlightPtr& flight, bool cut) {
    logbookDocument().held().hold(flight, cut);
}

QList<FlightPtr> FlightBrowser::visibleFlights() const {
    QList<FlightPtr> flights;
    if (!server_) return flights;
    for (int p = 1; p <= server_->visibleCount(); ++p) flights.append(server_->flightOf(server_->recordAt(p)));
    return flights;
}

QList<FlightPtr> FlightBrowser::visibleAndCheckedFlights() const {
    QList<FlightPtr> flights;
    for (const FlightPtr& f : visibleFlights())
        if (f && f->marked()) flights.append(f);
    return flights;
}

void FlightBrowser::refresh() {
    emit cellsChanged();
    host_->refreshStatusBarCount(visibleCount());
    refreshMenu(false);
}

void FlightBrowser::refreshAll() {
    rebuildRows(nullptr);
    refreshNeeded_ = false;
}

void FlightBrowser::refreshRowsOf(const QList<FlightPtr>& flights) {
    rebuildRows(&flights);
}

void FlightBrowser::rebuildRows(const QList<FlightPtr>* only) {
    if (!server_) return;
    for (int r = 1; r <= server_->recCount(); ++r)
        if (const FlightPtr f = server_->flightOf(r); f && (!only || only->contains(f)))
            server_->setRow(r, asRow(*f));
    refresh();
}

void FlightBrowser::refreshNumbers() {
    if (!server_) return;
    const int number = server_->layout().position({QStringLiteral("NR")});
    if (number < 0) return;
    bool changed = false;
    for (int r = 1; r <= server_->recCount(); ++r) {
        const FlightPtr f = server_->flightOf(r);
        if (!f || server_->row(r).value(number).toLongLong() == f->index()) continue;
        server_->setRow(r, asRow(*f));
        changed = true;
    }
    if (changed) emit cellsChanged();
}

void FlightBrowser::refreshRow() {
    if (!server_ || server_->eof()) return;
    if (const FlightPtr f = server_->flight()) server_->setRow(server_->recNo(), asRow(*f));
}

void FlightBrowser::refreshCurrent() {
    if (!server_ || server_->eof()) return;
    refreshRow();
    refresh();
    refreshMenu(false);
}

void FlightBrowser::refreshBuffer() {
    emit cellsChanged();
}

void FlightBrowser::recalculate() {
    emit cellsChanged();
    if (server_ && mainLogbuch()) host_->refreshStatusBarCount(visibleCount());
}

// ---- filter -----------------------------------------------------------------------------

bool FlightBrowser::applyFilter(const RowFilter& userFilter) {
    const RowFilter effective =
        favoritesOnly_ ? RowFilter::allOf({userFilter, RowFilter::flightFlag(QStringLiteral("FAVORITE"))})
                       : userFilter;
    {
        // The rows a filter lets through are no choice of the pilot's: the row that becomes
        // current is not ticked for it.
        const ProgramMove move(*this);
        if (!server_->setFilter(effective)) return false;
    }
    // Commands act on the ticked flights the list shows: a tick the filter hides would come
    // back with the next filter on a flight the pilot no longer chose.
    for (int r = 1; r <= server_->recCount(); ++r)
        if (server_->positionOf(r) == 0) markFlight(server_->flightOf(r), false);
    // Nothing shown: the editor shows no flight of the list any more.
    if (server_->eof()) host_->loadEditor(nullptr);
    host_->filterChanged();
    return true;
}

// The filter's words go with it: left behind, they would stand in the empty list's note with
// no filter set.
bool FlightBrowser::setFilter(const RowFilter& filter, bool refreshAllRows, const QString& caption) {
    if (!server_) return false;
    const RowFilter previous = filter_;
    filter_ = filter;
    if (!applyFilter(filter)) {
        VS_TRACE(filter.text() + QStringLiteral(" :ERROR"));
        // What the list shows stays what it says it shows.
        filter_ = previous;
        setNoRecordInfo();
        return false;
    }
    VS_TRACE(filter.text() + QStringLiteral(" :ok"));
    noMarkerChangeByMove_ = true;
    if (filter.isEmpty()) {
        setCurrentFilterCaption({});
    } else if (!caption.isEmpty()) {
        setCurrentFilterCaption(caption);
        host_->setStatusFilterText(caption);
    }
    if (refreshAllRows) refreshAll();
    setNoRecordInfo();
    emit filterReplaced();
    return true;
}

void FlightBrowser::clearFilter() {
    filter_ = {};
    if (server_) applyFilter({});
    setCurrentFilterCaption({});
    host_->setStatusFilterText(pdbTxt(12619));
    noMarkerChangeByMove_ = true;
    emit filterReplaced();
}

void FlightBrowser::setFavoritesOnly(bool on) {
    if (on == favoritesOnly_) return;
    favoritesOnly_ = on;
    for (GridColumn& c : columns_) {
        if (c.field.symbol != QLatin1String("FAVORITEBITMAP")) continue;
        c.captionPicture = on ? QStringLiteral("BMPFAVORITE") : QStringLiteral("BMPFAVORITEOFF");
    }
    emit captionsChanged();
}

void FlightBrowser::setNoRecordInfo() {
    const QString caption = currentFilterCaption();
    if (caption.isEmpty())
        noRecordInfo_ = properPdbTxt(10056);
    else
        noRecordInfo_ = properPdbTxt(10058) + QStringLiteral("\r\n\r\n") +
                        QString(caption).remove(pdbTxt(98056)).trimmed();
    emit infoChanged();
}

// ---- marks and orders -----------------------------------------------------------------

FlightBrowser::ProgramMove::ProgramMove(FlightBrowser& browser)
    : browser_(browser), plain_(std::exchange(browser.plainMove_, true)) {
    browser_.suspendMarkerChange();
    ++browser_.programMoves_;
}

FlightBrowser::ProgramMove::~ProgramMove() {
    --browser_.programMoves_;
    browser_.resetMarkerChange();
    browser_.plainMove_ = plain_;
}

bool FlightBrowser::markFlight(const FlightPtr& flight, bool mark) {
    if (!flight || flight->marked() == mark) return false;
    flight->setMarked(mark);
    return true;
}

bool FlightBrowser::setMark(bool mark) {
    if (!server_ || server_->eof()) return false;
    return markFlight(server_->flight(), mark);
}

bool FlightBrowser::setAllVisibleMarks(bool mark, int startRecord, int endPosition) {
    if (!server_) return false;
    // The rows are walked by position; the cursor does not move, so nothing is notified.
    int start = startRecord == 0 ? 1 : server_->positionOf(startRecord);
    if (start == 0) start = 1;
    bool changed = false;
    for (int p = start; p <= server_->visibleCount(); ++p) {
        changed |= markFlight(server_->flightOf(server_->recordAt(p)), mark);
        if (endPosition != 0 && p == endPosition) break;
    }
    VS_TRACE(QStringLiteral("SETALLVISIBLEMARKS"), mark, startRecord, endPosition);
    return changed;
}

void FlightBrowser::pshMark() {
    if (!server_ || server_->eof()) return;
    int marked = 0;
    for (int p = 1; p <= server_->visibleCount() && marked < 2; ++p) {
        const FlightPtr f = server_->flightOf(server_->recordAt(p));
        if (f && f->marked()) ++marked;
    }
    if (setAllVisibleMarks(marked < 2, 0, 0)) refreshAll();
}

void FlightBrowser::goTop() {
    if (!server_) return;
    const ProgramMove move(*this);
    server_->goTop();
}

void FlightBrowser::goBottom() {
    if (!server_) return;
    const ProgramMove move(*this);
    server_->goBottom();
}

bool FlightBrowser::gotoFlight(const FlightPtr& flight) {
    if (!server_ || !flight) return false;
    const bool found = server_->locate([&flight](const FlightPtr& f) { return f == flight; });
    if (found) refresh();
    return found;
}

bool FlightBrowser::gotoFlightForCommand(const FlightPtr& flight) {
    const bool plain = std::exchange(plainMove_, true);
    const bool found = gotoFlight(flight);
    plainMove_ = plain;
    return found;
}

RowOrder FlightBrowser::dateOrder() const {
    RowOrder o;
    if (columns_.size() > 2) o.keys.append({columns_.at(2).ref, true});
    return o;
}

void FlightBrowser::sortNew() {
    if (!server_) return;
    server_->clearOrders();
    RowOrder o;
    o.keys.append({{QStringLiteral("FLIGHTDATE")}, true});
    o.keys.append({{QStringLiteral("FROM")}, true});
    server_->createOrder(o);
    for (int i = 1; i < columns_.size(); ++i) {
        if (columns_[i].field.type == QLatin1String("O")) continue;
        columns_[i].glyph = i == 2 ? QStringLiteral("6") : QString();
    }
    emit captionsChanged();
}

void FlightBrowser::restoreMainOrder() {
    if (!server_) return;
    const RowOrder main = dateOrder();
    const QString expression = main.expression();
    const int n = server_->orderCount();
    int found = 0;
    for (int i = 1; i <= n && found == 0; ++i)
        if (server_->order(i).expression() == expression) found = i;
    if (found != 0) {
        server_->clearOrder(found);
        server_->createOrder(main);
        server_->setOrder(n);
    } else {
        server_->createOrder(main);
        server_->setOrder(server_->orderCount());
    }
    goTop();
}

bool FlightBrowser::captionClick(int column) {
    if (!server_ || column < 0 || column >= columns_.size()) return false;
    const GridColumn& c = columns_.at(column);
    // The favourite picture switches the favourites-only view, whatever its caption says.
    if (c.field.symbol == QLatin1String("FAVORITEBITMAP")) {
        setFavoritesOnly(!favoritesOnly_);
        if (filter_.isEmpty()) {
            clearFilter();
            noMarkerChangeByMove_ = true;
        } else {
            setFilter(filter_);
        }
        refreshAll();
        setNoRecordInfo();
        return true;
    }
    if (c.field.type == QLatin1String("O") || c.fieldName.isEmpty()) return true;
    RowOrder order;
    order.keys.append({c.ref, false});
    const QString expression = order.expression();
    const int n = server_->orderCount();
    int found = 0;
    for (int i = 1; i <= n && found == 0; ++i)
        if (server_->order(i).expression() == expression) found = i;
    VS_TRACE(expression, found, n);
    bool descending = false;
    if (found != 0) {
        descending = !server_->order(found).descending();
        server_->clearOrder(found);
        order.keys.first().descending = descending;
        server_->createOrder(order);
        server_->setOrder(n);
    } else {
        server_->createOrder(order);
        if (n != 0) server_->setOrder(n + 1);
    }
    for (int i = 1; i < columns_.size(); ++i) {
        GridColumn& other = columns_[i];
        if (other.field.type == QLatin1String("O")) continue;
        other.glyph = other.fieldName == c.fieldName ? (descending ? QStringLiteral("6") : QStringLiteral("5"))
                                                     : QString();
    }
    emit captionsChanged();
    return true;
}

void FlightBrowser::shiftReleased() {
    lastRec_ = 0;
    lastOrderKey_ = 0;
}

// ---- notifications ----------------------------------------------------------------------

void FlightBrowser::notify(int code, bool ignore) {
    if (code == RowServer::kLeaving)
        leaveRow(ignore);
    else if (code == RowServer::kRecordChanged || code == RowServer::kLast || code == RowServer::kFirst)
        arrive();
}

void FlightBrowser::leaveRow(bool ignore) {
    if (!server_) return;
    leftWith_.reset();
    if (gRememberedRecord != 0 && !ignore && !plainMove_) {
        // The move back after a Ctrl click: nothing is committed or marked.
        gRememberedRecord = 0;
        return;
    }
    const QList<FlightPtr> selection = visibleAndCheckedFlights();
    // The keys of the click, as they were when it was made, not as the question leaves them.
    const KeyState& keys = keyState();
    const bool shift = !plainMove_ && keys.shift();
    const bool ctrl = !plainMove_ && keys.ctrl();
    // The edit in hand is asked about before the ticks follow the move: the pilot who stays
    // with it keeps his ticks too.
    if (host_->commitEditor(selection, ignore, server_->leaveRefusable())) {
        server_->refuseLeave();
        return;
    }
    if (shift) {
        if (lastRec_ == 0) {
            if (trackMarkers()) setAllVisibleMarks(false, 0, 0);
            lastRec_ = server_->recNo();
            lastOrderKey_ = server_->orderKeyNo();
        }
        gRememberedRecord = 0;
    } else if (ctrl) {
        gRememberedRecord = server_->recNo();
    } else {
        lastRec_ = 0;
        lastOrderKey_ = 0;
        gRememberedRecord = 0;
    }
    if (programMoves_ > 0) {
        // The program places the list as it does at start: that is the run's first move,
        // after which the pilot's click ticks its flight alone.
        gFirstMove = false;
    } else if (!ctrl && !noMarkerChangeByMove_ && !shift && trackMarkers()) {
        if (gFirstMove)
            gFirstMove = false;
        else
            setAllVisibleMarks(false, 0, 0);
    }
    // Memory relief: a row change is a safe point. When the program holds most of the
    // machine's memory, the tracks their IGC files can bring back leave it.
    gcClean();
    if (memorySource().usedPercent() > 60) host_->removeAllIgcRawData(true);
    // Set after the commit's question, whose own moves of the list have arrived by now.
    leftWith_ = MoveKeys{ctrl, shift};
    emit cellsChanged();
}

void FlightBrowser::arrive() {
    if (!server_) return;
    // The keys of the click that left the row, however long its question took; read now
    // where no row was left (the list arriving on its first row).
    const KeyState& keys = keyState();
    const std::optional<MoveKeys> left = std::exchange(leftWith_, std::nullopt);
    const bool shift = left ? left->shift : !plainMove_ && keys.shift();
    const bool ctrl = left ? left->ctrl : !plainMove_ && keys.ctrl();
    const FlightPtr f = flight();
    if (f && trackMarkers() && !suspendMarkerChange_) setMark(!f->marked());
    noMarkerChangeByMove_ = false;
    const int rec = server_->recNo();
    if (shift && lastRec_ != 0 && lastRec_ != rec && trackMarkers()) {
        const int position = server_->orderKeyNo();
        if (lastOrderKey_ <= position)
            setAllVisibleMarks(true, lastRec_, position);
        else
            setAllVisibleMarks(true, rec, lastOrderKey_);
    }
    editorTimer_.start();
    if (ctrl && gRememberedRecord != 0) {
        // Ctrl with a click toggles that row and the cursor goes back where it was.
        const bool saved = suspendMarkerChange_;
        suspendMarkerChange_ = true;
        if (!server_->goTo(gRememberedRecord)) gRememberedRecord = 0;
        suspendMarkerChange_ = saved;
    }
    emit focusWanted();
    refreshCurrent();
    refreshMenu(false);
}

void FlightBrowser::editorTimerFired() {
    editorTimer_.stop();
    if (!server_ || server_->eof()) return;
    host_->loadEditor(flight());
    emit focusWanted();
}

// ---- menu state -------------------------------------------------------------------------

QList<std::pair<QString, bool>> FlightBrowser::menuConditions() const {
    const FlightPtr f = flight();
    return {
        {QStringLiteral("CLIPBOARD"), flightInBuffer() != nullptr},
        {QStringLiteral("NOCLIPBOARD"), flightInBuffer() == nullptr},
        {QStringLiteral("IGC"), f && fileInFlightFolder(f->igc())},
        {QStringLiteral("KML"), f && fileInFlightFolder(f->kml())},
        {QStringLiteral("REMOVABLEBARO"), f && hasFlightBaro(*f)},
        {QStringLiteral("SPLITABLE"), f && splitable(*f)},
    };
}

void FlightBrowser::refreshMenu(bool rebuild) {
    emit menuRefreshed(rebuild);
    host_->refreshMenu();
}

// ---- layout -------------------------------------------------------------------------------

int FlightBrowser::storableWidth(const GridColumn& column) const {
    if (column.picture) return 30;
    return tablet_ ? static_cast<int>(std::lround(column.width / kTabletFactor)) : column.width;
}

void FlightBrowser::saveLayout(const QList<int>& displayOrder) {
    QVariantList layout;
    for (int i : displayOrder) {
        if (i < 0 || i >= columns_.size()) continue;
        layout.append(QVariant(QVariantList{makeSymbol(columns_[i].field.symbol), storableWidth(columns_[i])}));
    }
    setLayoutOfClass(layout);
}

void FlightBrowser::resetLayout() {
    setLayoutOfClass({});
    persistentBox(pdbTxt(12517), QStringLiteral("Layout"), QStringLiteral("BROWSE_LAYOUT_RESET"), 0);
}

void FlightBrowser::applyStoredWidths() {
    const QVariantList layout = layoutOfClass();
    bool found = false;
    for (GridColumn& c : columns_) {
        // Columns that share a symbol take the pairs of that symbol in turn.
        int seen = 0;
        for (const QVariant& entry : layout) {
            const QVariantList pair = entry.toList();
            if (kindOf(entry) != Kind::Array || pair.size() < 2 || kindOf(pair.first()) != Kind::Symbol ||
                pair.first().value<Symbol>().name != c.field.symbol)
                continue;
            if (seen++ != c.ref.occurrence) continue;
            found = true;
            if (!c.picture) {
                const int stored = std::max(0, static_cast<int>(flightvalues::toWhole(pair.at(1))));
                c.width = tablet_ ? static_cast<int>(std::lround(stored * kTabletFactor)) : stored;
            }
            break;
        }
    }
    if (found) {
        recalculate();
        emit widthsChanged();
    }
}

}  // namespace vs
