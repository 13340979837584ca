// The flight list's window offscreen: its keys and context menu, the menu state on the
// menu's items, editing cells of every editable kind, the value filter of a Ctrl double
// click and the tooltips that announce it, the columns' conversions and formats, Shift double click, the picture columns' clicks,
// the commands on rows, and a look at the grid with the shared flights.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "flightlist_fixture.h"
#include "foundation/shell.h"
#include "tracks/raw_flight.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_object.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"

namespace vs {
namespace {

// Builds the window over three flights whose values differ wherever a filter has to tell them
// apart. Tests call the window's methods directly or go through its model and view, and read the
// effects from the flights, the logbook and the fixture's host, ui and keys.
class WindowTest : public test::FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        anna = addFlight({2023, 5, 1}, "12:30", "Anna", "Rush 5", "Wank");
        heidi = addFlight({2023, 5, 2}, "09:15", "Heidi", "Rush 5", "Wank");
        bert = addFlight({2023, 5, 3}, "14:00", "Bert", "Ikuma", "Brauneck");
        // With 1800, 1200 and 2400 metres, and sink values of -2.5, -4.0 and -1.5, a limit taken
        // from one flight splits the others in a known way.
        anna->setMaxA1(1800);
        heidi->setMaxA1(1200);
        bert->setMaxA1(2400);
        anna->setMaxDescent(-2.5);
        heidi->setMaxDescent(-4.0);
        bert->setMaxDescent(-1.5);
        // Anna alone has a remark and Heidi alone is marked walk and fly, which gives the filters
        // for empty cells and flags both outcomes.
        anna->setRemarks("Thermal day");
        anna->setTandem(true);
        heidi->setWalkAndFly(true);
        // The window is made after the flights exist, so its setup finds them in the logbook.
        list = std::make_unique<FlightListWindow>(&host);
        list->setup();
        browser().server()->goTop();
    }
    FlightBrowser& browser() { return list->browser(); }
    int col(const char* symbol) { return browser().columnOf({QString::fromLatin1(symbol)}); }
    // A failed ASSERT leaves only this helper and not the test that called it, so later failures
    // may be the consequence of this one.
    void goTo(const FlightPtr& f) { ASSERT_TRUE(browser().gotoFlight(f)); }
    QList<FlightPtr> shown() { return browser().visibleFlights(); }
    // Finds the row by the flight's place among the visible ones. A flight hidden by a filter has
    // no row, so it must be shown when its cell is read.
    QVariant cell(const FlightPtr& f, const char* symbol, int role) {
        const int row = browser().visibleFlights().indexOf(f);
        return list->model()->data(list->model()->index(row, col(symbol)), role);
    }
    QStringList recorded;
    // Puts a recorder under each name, so that running the command notes its name. The name is
    // captured by value because the loop variable is gone by the time the command runs.
    void recordCommands(const QStringList& names) {
        for (const QString& n : names) list->commands()->add(n, [this, n] { recorded << n; });
    }

    FlightPtr anna, heidi, bert;
    // Declared after the flights and therefore destroyed before them; the host is in the base
    // class and outlives both.
    std::unique_ptr<FlightListWindow> list;
};

TEST_F(WindowTest, TheFifteenKeysAndAltORunTheirCommands) {
    // The order counts, as the window's actions are compared with this table index by index. Some
    // commands appear twice because they have two keys, for example Ctrl+X and Ctrl+Delete for
    // cutting.
    const QList<std::pair<QKeySequence, QString>> table = {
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
        {QKeySequence(Qt::ALT | Qt::Key_O), "PSHOPTIMIZE"},
    };
    QStringList names;
    for (const auto& [keys, name] : table) names << name;
    recordCommands(names);
    QList<QAction*> actions;
    for (QAction* a : list->actions())
        if (!a->shortcut().isEmpty()) actions << a;
    // Must stop here on a difference, since the loop uses one index for both lists.
    ASSERT_EQ(actions.size(), table.size());
    for (int i = 0; i < table.size(); ++i) {
        EXPECT_EQ(actions[i]->shortcut(), table[i].first);
        // The grid is a child of the window and holds the focus, so the shortcut has to work for
        // children too.
        EXPECT_EQ(actions[i]->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        // Triggering needs no focus and no active window, which leaves the real key presses for
        // the end of the test.
        actions[i]->trigger();
    }
    EXPECT_EQ(recorded, names);

    // A key pressed in the grid reaches its command.
    list->resize(800, 300);
    list->show();
    list->activateWindow();
    // Shortcuts are delivered to an active window only, and an offscreen platform may not provide
    // one. The part above has been checked by then.
    if (!QTest::qWaitForWindowActive(list.get())) GTEST_SKIP() << "no active window offscreen";
    list->view()->setFocus();
    recorded.clear();
    QTest::keyClick(list->view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list->view(), Qt::Key_Insert);
    EXPECT_EQ(recorded, QStringList({"PSHMARK", "PSHFLUGNEU"}));
}

TEST_F(WindowTest, TheContextMenuFollowsTheSixConditions) {
    ASSERT_TRUE(list->contextMenu());
    // The menu is made anew when the clipboard changes: asked for each time.
    const auto item = [this](const char* event) -> QAction* {
        // Compares without regard to case, because the tests write pshMark where commands are
        // named PSHMARK. The action belongs to the present menu, so use it at once and do not keep
        // it across a change of the clipboard.
        for (QAction* a : list->contextMenu()->itemActions())
            if (a->objectName().compare(QLatin1String(event), Qt::CaseInsensitive) == 0) return a;
        return nullptr;
    };
    ASSERT_TRUE(item("pshMark"));
    ASSERT_TRUE(item("pshUploadXContest"));
    // At the start the clipboard is empty and the current flight names no IGC file, so the entries
    // that depend on them are off, while a new flight is possible.
    EXPECT_FALSE(item("pshFlugEinfuegen")->isEnabled());
    EXPECT_FALSE(item("pshStartIGC")->isEnabled());
    EXPECT_FALSE(item("pshBarogrammLoeschen")->isEnabled());
    EXPECT_TRUE(item("pshFlugNeu")->isEnabled());

    // A clipboard flight enables paste; the IGC file of the current flight the IGC items.
    browser().setFlightInBuffer(bert);
    EXPECT_TRUE(item("pshFlugEinfuegen")->isEnabled());
    EXPECT_TRUE(item("pshCopyDeviceInfo")->isEnabled());
    anna->setIgc("ANNA.IGC");
    QFile igc(folder + "ANNA.IGC");
    ASSERT_TRUE(igc.open(QIODevice::WriteOnly));
    // The file stays empty; its existence is enough for the entries.
    igc.close();
    // Arriving at the flight is what looks for the file, so the cursor has to move after the file
    // was made.
    goTo(anna);
    EXPECT_TRUE(item("pshStartIGC")->isEnabled());
    EXPECT_TRUE(item("pshUpload")->isEnabled());
    // The IGC file does not switch on the entry for the KML file.
    EXPECT_FALSE(item("pshStartKML")->isEnabled());
    EXPECT_FALSE(item("pshSplit")->isEnabled());
    // The file deleted outside the program: the next arrival switches the items off.
    QFile::remove(folder + "ANNA.IGC");
    // Going away first makes the return to Anna a real arrival at which the file is looked for
    // again.
    goTo(heidi);
    goTo(anna);
    EXPECT_FALSE(item("pshStartIGC")->isEnabled());

    // A chosen entry runs its command by name; one nobody answers says so.
    recordCommands({"PSHMARK"});
    item("pshMark")->trigger();
    EXPECT_EQ(recorded, QStringList({"PSHMARK"}));
    ui.boxes.clear();
    EXPECT_FALSE(list->runCommand("pshNoSuchCommand"));
    // An unknown command returns false and tells the pilot in exactly one message box.
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST_F(WindowTest, CellsOfEveryEditableKindRoundTrip) {
    goTo(bert);
    struct Case {
        const char* symbol;
        QString typed;
        bool taken;
        QVariant stored;
    };
    // The cases run in this order on the same flight, and a refused text expects the value of the
    // case before: "abc" leaves the 987 taken from "987 m", and 32.13.2023 leaves 15 June. Blanks
    // around the text and a unit after the number are dropped, and a decimal comma is understood.
    const QList<Case> cases = {
        {"ALTSTART", " 1234 ", true, 1234},
        {"ALTSTART", "987 m", true, 987},
        {"ALTSTART", "abc", false, 987},   // a typing error keeps the value
        {"XCKM", "12,5", true, 12.5},
        {"FLIGHTDATE", "15.06.2023", true, QDate(2023, 6, 15)},
        {"FLIGHTDATE", "32.13.2023", false, QDate(2023, 6, 15)},
        {"NATION", " CH ", true, QStringLiteral("CH")},
        {"PILOT", "Łukasz Żółw", true, QStringLiteral("Łukasz Żółw")},
        {"STARTART", "W", true, QStringLiteral("W")},
        {"AREA", "Monte Cucco", true, QStringLiteral("Monte Cucco")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + c.typed.toStdString());
        const int column = col(c.symbol);
        std::optional<QStringList> combo;
        // Follows the sequence of the grid: the start says whether the cell may be edited, then
        // the end receives the text and says whether it was taken.
        ASSERT_TRUE(list->cellEditStart(column, combo));
        EXPECT_EQ(list->cellEditEnd(column, c.typed), c.taken);
        // The column knows which property of the flight it edits, so the stored value is read from
        // the flight itself and not from the grid.
        const QString property = browser().columns()[column].property;
        EXPECT_TRUE(flightvalues::sameValue(bert->property(property), c.stored))
            << bert->property(property).toString().toStdString();
        // The row shows what the flight holds.
        EXPECT_TRUE(flightvalues::sameValue(cell(bert, c.symbol, FlightGridModel::kValueRole), bert->property(property)));
    }
    EXPECT_TRUE(host.changed);
    // The host heard of the last case under the column's symbol and with the stored value.
    EXPECT_EQ(host.editorValues.last(), std::make_pair(QStringLiteral("AREA"), QVariant(QStringLiteral("Monte Cucco"))));
    bert->setFlightDate({2023, 6, 15});
    // An empty text is no typing error for a date: it is taken and clears the date.
    ASSERT_TRUE(list->cellEditEnd(col("FLIGHTDATE"), ""));
    EXPECT_FALSE(bert->flightDate().isValid());
}

// The columns that convert or format their value, as the grid shows them with their
// headings and tool tips; a value never measured stays blank.
TEST_F(WindowTest, ColumnsShowTheirValuesConvertedAndFormatted) {
    // The digits are chosen so that rounding shows: 12.345 becomes 12.3, 7.26 becomes 7.3 and
    // 23.46 becomes 23.5. The bearing of 225 degrees appears as SW, and the line break in the
    // remark as a blank.
    anna->setXcPunkte(12.345);
    anna->setXcKm(7.26);
    anna->setDistance(23.46);
    anna->setMaxAscent(3.14);
    anna->setVMax(54);
    anna->setAltStart(1750);
    anna->setWindBearing(225);
    anna->setWindSpeed(15);
    anna->setIgc("24511XYZ.IGC");
    anna->setRemarks("Thermal day\r\nlanded in the meadow");
    anna->setCountryCode("AUT");
    // The values were set on the flight behind the browser's back, so the rows have to be
    // refreshed before they are read.
    browser().refreshAll();
    const auto t = [](int n) { return pdbTxt(n); };
    struct Case {
        const char* symbol;
        QString shown;
        QString heading;
        QString tip;
    };
    const QList<Case> cases = {
        {"FLIGHTDATE", "01.05.2023", t(110), t(201)},
        {"FROM", "12:30", t(10035), t(203)},
        {"TO", "13:30", t(10036), t(213)},
        {"DURATION", "01:00:00", t(114), t(214)},
        {"TYPE", "T----", t(10037), t(211)},
        {"ALTSTART", "1750", "S-" + t(131), t(200)},
        {"MAXA1", "1800", t(131), t(215)},
        {"MAXAGL", "", "AGL", t(217)},  // never measured
        {"XCPOINTS", "12.3", t(135), t(219)},
        {"XCKM", "7.3", "km", t(220)},
        {"DISTANCE", "23.5", "max", t(221)},
        {"ASCENT", "3.1", t(132), t(132)},
        {"DESCENT", "-2.5", t(133), t(133)},
        {"VMAX", "54", "Vmax", t(222)},
        {"WIND", "SW 15 km/h", "Wind", "Wind"},
        {"IGCNAME", "24511XYZ", "IGC", "IGC"},
        {"REMARKS", "Thermal day landed in the meadow", t(136), t(136)},
        {"NATION", "AUT", "Nat", t(231)},
        {"TANDEMBITMAP", "", "", "Tandem/Biplace"},  // a picture, no text
    };
    const QAbstractItemModel* model = list->model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const int column = col(c.symbol);
        // An unknown symbol would give a negative column and make the checks below meaningless.
        ASSERT_GE(column, 0);
        EXPECT_EQ(cell(anna, c.symbol, Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), c.heading);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), c.tip);
    }
    EXPECT_TRUE(cell(anna, "TANDEMBITMAP", Qt::DecorationRole).isValid());
    // The picture comes from the flight's own mark: Anna is tandem, Bert is not.
    EXPECT_FALSE(cell(bert, "TANDEMBITMAP", Qt::DecorationRole).isValid());
}

TEST_F(WindowTest, DropDownsOfferTheLogbooksLists) {
    std::optional<QStringList> combo;
    ASSERT_TRUE(list->cellEditStart(col("PILOT"), combo));
    ASSERT_TRUE(combo);
    // The names come sorted, although the flights were added as Anna, Heidi, Bert.
    EXPECT_EQ(*combo, QStringList({"Anna", "Bert", "Heidi"}));
    ASSERT_TRUE(list->cellEditStart(col("STARTART"), combo));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->mid(0, 3), QStringList({"H", "R", "W"}));  // the codes, not the captions
    ASSERT_TRUE(list->cellEditStart(col("ALTSTART"), combo));
    // The variable still held the list of the column before; a column without a list has to empty
    // it.
    EXPECT_FALSE(combo);
    // The editor's own table decides when there is an editor.
    host.comboList = {{"ODCWING", "WINGLIST"}};
    ASSERT_TRUE(list->cellEditStart(col("PILOT"), combo));
    // Once the table is filled, a column missing from it gets no list, even though PILOT had one a
    // moment ago.
    EXPECT_FALSE(combo);
    ASSERT_TRUE(list->cellEditStart(col("WING"), combo));
    // Three flights with two different gliders give two entries.
    EXPECT_EQ(*combo, QStringList({"Ikuma", "Rush 5"}));

    // In the grid: the delegate's drop-down, and what is chosen reaches the flight.
    host.comboList.clear();
    list->resize(900, 300);
    list->show();
    goTo(heidi);
    const QModelIndex index = list->model()->index(shown().indexOf(heidi), col("PILOT"));
    list->view()->setCurrentIndex(index);
    // Opens the editor as the grid would, so that the delegate makes the drop-down that is looked
    // for next.
    list->view()->edit(index);
    auto* box = list->view()->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), "Heidi");
    box->setCurrentText("Bert");
    // commitData is a protected slot of the view and is therefore called by its name. It stands
    // for the end of editing, after which the flight must hold the new pilot.
    QMetaObject::invokeMethod(list->view(), "commitData", Q_ARG(QWidget*, box));
    EXPECT_EQ(heidi->pilot(), "Bert");
}

TEST_F(WindowTest, CtrlDoubleClickFiltersByTheCellsValue) {
    keys.ctrl = true;
    struct Case {
        // Points at the fixture's flight, so that a case can name the flight to click on and the
        // flights expected afterwards.
        const FlightPtr* on;
        const char* symbol;
        QString expression;
        QList<const FlightPtr*> shown;
    };
    // Text filters for equality and a time for this hour or later. Numbers leave a margin of 0.1:
    // 1200 becomes at least 1199.9, and the negative -2.5 turns the comparison round to at most
    // -2.4. An empty cell looks for other empty ones. A picture looks for the flights whose flag
    // equals that of the clicked flight.
    const QList<Case> cases = {
        {&anna, "PILOT", "server:fieldget('PILOT')=='Anna'", {&anna}},
        {&anna, "FROM", "server:fieldget('FROM')>='12:30'", {&anna, &bert}},
        {&heidi, "MAXA1", "server:fieldget('MAXA1')>=1199.9", {&anna, &heidi, &bert}},
        {&anna, "DESCENT", "server:fieldget('DESCENT')<=-2.4", {&anna, &heidi}},
        {&bert, "REMARKS", "empty(server:fieldget('REMARKS'))", {&heidi, &bert}},
        {&anna, "REMARKS", ".not.(empty(server:fieldget('REMARKS')))", {&anna}},
        {&heidi, "FLIGHTDATE", "dtos(server:fieldget('FLIGHTDATE'))=='20230502'", {&heidi}},
        {&anna, "TANDEMBITMAP", "server:fieldget('FLIGHT'):TANDEM", {&anna}},
        {&anna, "WFBITMAP", ".not.(server:fieldget('FLIGHT'):WALKANDFLY)", {&anna, &bert}},
        {&bert, "EXT", ".not.(server:fieldget('EXT'))", {&anna, &heidi, &bert}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Ctrl is released while the case is prepared, so that clearing the filter and moving the
        // cursor run as plain steps.
        keys.ctrl = false;
        browser().clearFilter();
        // The double click takes its value from the current flight, so the cursor has to be there
        // first; with the filter cleared the flight is sure to be visible.
        goTo(*c.on);
        keys.ctrl = true;
        list->cellDoubleClick(col(c.symbol));
        EXPECT_EQ(browser().filter().text(), c.expression);
        QList<FlightPtr> expected;
        for (const FlightPtr* f : c.shown) expected << *f;
        // The order is compared too: the remaining flights stay sorted by date.
        EXPECT_EQ(shown(), expected);
        EXPECT_TRUE(browser().noMarkerChangeByMove());
    }
    // Left by the last case of the table, the EXT cell that was empty.
    EXPECT_EQ(currentFilterCaption(), properPdbTxt(10044) + " " + pdbTxt(12402) + " 'Ext'");
    EXPECT_EQ(host.statusTexts.last(), currentFilterCaption());

    // The edit request of the same double click opens no editor, even with Ctrl released.
    keys.ctrl = false;
    std::optional<QStringList> combo;
    // The double click leaves a block for one edit request. This call uses it up, so the next one
    // opens the editor.
    EXPECT_FALSE(list->cellEditStart(col("PILOT"), combo));
    EXPECT_TRUE(list->cellEditStart(col("PILOT"), combo));
    keys.ctrl = true;
    // While Ctrl is down no editor opens, even without a double click before.
    EXPECT_FALSE(list->cellEditStart(col("PILOT"), combo));

    // A picture without a rule sets nothing; Shift shows all flights again.
    const QString before = browser().filter().text();
    // Ctrl is still held here, so the click asks for a filter and the column has none to offer.
    list->cellDoubleClick(col("PLOTBITMAP"));
    EXPECT_EQ(browser().filter().text(), before);
    keys.ctrl = false;
    keys.shift = true;
    list->cellDoubleClick(col("PILOT"));
    EXPECT_TRUE(browser().filter().isEmpty());
    EXPECT_EQ(shown().size(), 3);
}

TEST_F(WindowTest, TooltipsSayWhatTheCtrlDoubleClickWouldDo) {
    const QString t = pdbTxt1(12400, pdbTxt(12401));
    // A text says "=" and shows the value as it stands.
    EXPECT_EQ(cell(anna, "PILOT", Qt::ToolTipRole).toString(), t + " 'Pilot' = Anna");
    // Five letters are no time: the tooltip says "=" as the filter does.
    EXPECT_EQ(cell(heidi, "PILOT", Qt::ToolTipRole).toString(), t + " 'Pilot' = Heidi");
    EXPECT_EQ(cell(heidi, "FROM", Qt::ToolTipRole).toString(), t + " '" + properName(pdbTxt(10035)) + "' >= 09:15");
    // The tooltip shows the cell's 1200, while the filter itself compares with 1199.9.
    EXPECT_EQ(cell(heidi, "MAXA1", Qt::ToolTipRole).toString(), t + " '" + properName(pdbTxt(131)) + "' >= 1200");
    // A negative value turns the sign in the tooltip just as it does in the filter.
    EXPECT_EQ(cell(anna, "DESCENT", Qt::ToolTipRole).toString(), t + " '" + properName(pdbTxt(133)) + "' <= -2.5");
    // An empty cell has no value to show, so the text for empty cells and the column's name are
    // enough.
    EXPECT_EQ(cell(bert, "REMARKS", Qt::ToolTipRole).toString(),
              pdbTxt1(12400, pdbTxt(12402)) + " " + properName(pdbTxt(136)));
    EXPECT_EQ(cell(bert, "FLIGHTDATE", Qt::ToolTipRole).toString(), t + " " + pdbTxt(110) + " 03.05.2023");
    // A double click on this picture runs a command and sets no filter, so there is nothing to
    // announce.
    EXPECT_TRUE(cell(bert, "IGCBITMAP", Qt::ToolTipRole).toString().isEmpty());
    EXPECT_EQ(list->model()->headerData(col("NR"), Qt::Horizontal, Qt::ToolTipRole).toString(), pdbTxt(202));
}

TEST_F(WindowTest, PictureColumnsRunTheirActions) {
    // Recorders take the place of the real commands, so no other program is started.
    recordCommands({"PSHSTARTIGC", "PSHSTARTKML", "PSHSTARTIMAGES"});
    goTo(anna);
    list->cellDoubleClick(col("IGCBITMAP"));
    list->cellDoubleClick(col("EARTHBITMAP"));
    list->cellDoubleClick(col("PHOTOBITMAP"));
    EXPECT_EQ(recorded, QStringList({"PSHSTARTIGC", "PSHSTARTKML", "PSHSTARTIMAGES"}));
    // With or without Ctrl, the favourite picture switches the mark and the logbook changes.
    keys.ctrl = true;
    list->cellDoubleClick(col("FAVORITEBITMAP"));
    EXPECT_TRUE(anna->favorite());
    EXPECT_TRUE(host.changed);
    // Ctrl would set a filter on other columns; here it must not.
    EXPECT_TRUE(browser().filter().isEmpty());
    keys.ctrl = false;
    list->cellDoubleClick(col("FAVORITEBITMAP"));
    EXPECT_FALSE(anna->favorite());

    // The place picture acts only for a take-off position of the flight's own track.
    list->cellDoubleClick(col("GEOBITMAP"));
    // Anna has no raw flight yet, so the double click asks the main window for nothing.
    EXPECT_TRUE(host.shellCommands.isEmpty());
    auto raw = std::make_shared<RawFlight>();
    raw->setBreiteStart(4700000);
    raw->setLaengeStart(1100000);
    anna->setRawFlight(raw);
    // With a start position the plain double click asks for the map; with Shift the next one opens
    // the locations instead.
    list->cellDoubleClick(col("GEOBITMAP"));
    keys.shift = true;
    list->cellDoubleClick(col("GEOBITMAP"));
    EXPECT_EQ(host.shellCommands, QStringList({"_SHOWMAP", "EDITLOCATIONS"}));

    // A click on the IGC picture puts the file's path on the clipboard and beeps; the
    // nation picture acts as the country code.
    QStringList clipboard;
    QList<int> tones;
    setClipboardWriter([&clipboard](const QString& text) { clipboard << text; });
    // Notes the pitch and ignores the second argument.
    setTonePlayer([&tones](int hertz, int) { tones << hertz; });
    anna->setIgc("X.IGC");
    list->cellSelect(col("IGCBITMAP"));
    // Another column must add neither a path nor a tone, which is why both lists below hold one
    // entry.
    list->cellSelect(col("PILOT"));
    // The path is built from the folder and the flight's file name; no such file was created in
    // this test.
    EXPECT_EQ(clipboard, QStringList({folder + "X.IGC"}));
    EXPECT_EQ(tones, QList<int>({1000}));
    EXPECT_EQ(list->realColumn(col("NATIONBITMAP")), col("NATION"));
    // The writer and the tone player refer to local lists of this test and would outlive them, so
    // both are taken out again.
    setClipboardWriter({});
    setTonePlayer({});
}

TEST_F(WindowTest, NewPasteAndCutWorkOnRowsAndTheLogbook) {
    // A leap day as today's date, from which the new flight takes its date and the beginning of
    // its id.
    today = QDate(2024, 2, 29);
    goTo(bert);
    ASSERT_TRUE(list->runCommand("PSHFLUGNEU"));
    ASSERT_EQ(logbook->count(), 4);
    const FlightPtr made = browser().flight();
    // A new flight goes to the end of the logbook and becomes the current one.
    EXPECT_EQ(made, logbook->flights().last());
    EXPECT_EQ(made->flightDate(), today);
    // Its area is unknown: stored empty, shown in the pilot's language.
    EXPECT_TRUE(made->area().isEmpty());
    EXPECT_EQ(cell(made, "AREA", Qt::DisplayRole).toString(), pdbTxt(10025));
    EXPECT_TRUE(cell(made, "AREA", Qt::EditRole).toString().isEmpty());
    // The pilot is Anna, although the cursor stood on Bert's flight when the command ran.
    EXPECT_EQ(made->pilot(), "Anna");
    EXPECT_TRUE(made->id().startsWith("20240229") && made->id().endsWith("-man"));
    // Eight digits of the date and the four characters of "-man" leave six in between.
    EXPECT_EQ(made->id().size(), 18);
    EXPECT_TRUE(host.changed);
    EXPECT_EQ(browser().visibleCount(), 4);

    // Two in one second get identities of their own.
    ASSERT_TRUE(browser().insertFlight());
    ASSERT_TRUE(browser().insertFlight());
    QStringList ids;
    for (const FlightPtr& f : logbook->flights()) ids << f->id();
    ids.removeDuplicates();
    // Three flights from SetUp, one from the command and two inserted here; removing duplicates
    // must not shorten the list.
    EXPECT_EQ(ids.size(), 6);

    // Paste: a copy without files, contest values, markers or raw flight; a remark names the IGC.
    bert->setIgc("BERT1.IGC");
    bert->setKml("BERT1.KML");
    bert->setXcKm(42);
    bert->setStartUtc("10:00:00");
    bert->setRemarks("Windy");
    browser().setFlightInBuffer(bert);
    ASSERT_TRUE(list->runCommand("PSHFLUGEINFUEGEN"));
    const FlightPtr copy = browser().flight();
    // The clipboard holds Bert's flight itself, and pasting must make a new object and leave that
    // one alone.
    ASSERT_NE(copy, bert);
    EXPECT_EQ(copy->pilot(), "Bert");
    EXPECT_TRUE(copy->igc().isEmpty() && copy->kml().isEmpty());
    EXPECT_EQ(copy->xcKm(), 0);
    EXPECT_TRUE(copy->startUtc().isEmpty());
    // The name of the IGC file appears without its extension, then comes an empty line and the
    // original remark.
    EXPECT_EQ(copy->remarks(), pdbTxt1(12501, "BERT1") + "\r\n\r\nWindy");
    EXPECT_EQ(browser().bufferedFlightInfo("PILOT"), " " + pdbTxt(12401) + " 'Bert'");
    EXPECT_EQ(browser().bufferedFlightInfo("UTC"), " " + pdbTxt(12401) + " 'auto'");

    // Cut: the row and the flight go, the clipboard holds it and its files while it may be
    // pasted; let go after the logbook was saved without it, its IGC file becomes its backup.
    QFile igc(folder + "BERT1.IGC");
    ASSERT_TRUE(igc.open(QIODevice::WriteOnly));
    igc.write("x");
    igc.close();
    // The flight's photo is found by the flight's id, not by the name of the IGC file.
    QFile picture(folder + bert->id() + ".jpg");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    // Pasting made the copy the current flight, so the cursor has to go back before the cut.
    goTo(bert);
    const int before = logbook->count();
    ASSERT_TRUE(list->runCommand("PSHFLUGAUSSCHNEIDEN"));
    EXPECT_EQ(logbook->count(), before - 1);
    // Positions in the logbook count from 1, so 0 means that the id is not there.
    EXPECT_EQ(logbook->getFlightIndexById(bert->id()), 0);
    ASSERT_TRUE(browser().flightInBuffer());
    EXPECT_EQ(browser().flightInBuffer()->id(), bert->id());
    EXPECT_FALSE(shown().contains(bert));
    EXPECT_TRUE(QFile::exists(folder + "BERT1.IGC"));
    ASSERT_TRUE(logbook->writeToFile({}, false));
    // Saving the logbook without the flight does not remove its files yet, because it could still
    // be pasted from the clipboard.
    EXPECT_TRUE(QFile::exists(folder + "BERT1.IGC"));
    EXPECT_TRUE(QFile::exists(folder + bert->id() + ".jpg"));
    // A new flight empties the clipboard, once the pilot was told which flight goes.
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    ASSERT_TRUE(list->runCommand("PSHFLUGNEU"));
    // The pilot is asked once, and the prepared Yes lets the flight go.
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(browser().flightInBuffer(), nullptr);
    // The IGC file is kept under the extension IBK, while the photo is deleted for good. The
    // pasted copy has no IGC name, so no other flight holds on to the file.
    EXPECT_TRUE(QFile::exists(folder + "BERT1.IBK"));
    EXPECT_FALSE(QFile::exists(folder + "BERT1.IGC"));
    EXPECT_FALSE(QFile::exists(folder + bert->id() + ".jpg"));

    // Commands of the main window are forwarded.
    ASSERT_TRUE(list->runCommand("PSHREADDEVICE"));
    ASSERT_TRUE(list->runCommand("PSHFLGIMPORT"));
    EXPECT_EQ(host.shellCommands, QStringList({"READDEVICE", "IMPORTFLG"}));
}

TEST_F(WindowTest, TheFrozenColumnsStayOnTheirRowsWhileNewRowsScrollTheGrid) {
    // A height of 160 is too little for the 15 rows there will be, so the grid has to scroll.
    list->resize(900, 160);
    list->show();
    QTableView* body = list->view();
    QTableView* frozen = list->view()->frozenView();
    // Each new flight is appended and made current, so the grid scrolls to the bottom.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(list->runCommand("PSHFLUGNEU"));
    QApplication::processEvents();
    // Without a scroll range both bars would stand at 0 and the comparisons below would hold
    // without proving anything.
    ASSERT_GT(body->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(body->verticalScrollBar()->value(), body->verticalScrollBar()->maximum());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), body->verticalScrollBar()->value());
    // Row by row the number and date beside the rest of the row are that row's own.
    const int last = body->model()->rowCount() - 1;
    EXPECT_EQ(frozen->visualRect(body->model()->index(last, 0)).top(),
              body->visualRect(body->model()->index(last, 0)).top());
    // The same height in both views must hit the same row.
    EXPECT_EQ(frozen->rowAt(5), body->rowAt(5));
}

TEST_F(WindowTest, AnIgcFileOfTwoFlightsIsKeptByTheOther) {
    anna->setIgc("SAME.IGC");
    // The two names differ only in case and count as the same file.
    heidi->setIgc("same.igc");
    QFile igc(folder + "SAME.IGC");
    ASSERT_TRUE(igc.open(QIODevice::WriteOnly));
    igc.close();
    goTo(anna);
    ASSERT_TRUE(browser().deleteExtended(true));
    // Deleting a flight along with its files spares the IGC file because Heidi's flight still
    // refers to it.
    EXPECT_TRUE(QFile::exists(folder + "SAME.IGC"));
    EXPECT_EQ(logbook->count(), 2);
}

TEST_F(WindowTest, TheGridWithTheSharedFlights) {
    QList<FlightPtr> igc;
    for (const char* name : {"napret.igc", "olsztyn.igc", "skytraxx21-2023-04-15.igc", "xctrack-2020-09-04.igc",
                             "20180427.igc", "skydrop-2019-04-15.igc", "new_zealand.igc", "20241007TZN.igc"}) {
        const FlightPtr f = addIgcFlight(QString::fromLatin1(name));
        // The recordings lie outside the test, so a place without them skips the test instead of
        // failing it.
        if (!f) GTEST_SKIP() << "shared IGC files not found beside the project";
        igc << f;
    }
    igc[0]->setArea("Bassano");
    igc[0]->setFavorite(true);
    igc[0]->setTandem(true);
    igc[1]->setArea("Olsztyn");
    igc[2]->setArea("Alanya");
    igc[4]->setArea("Lijak");
    igc[5]->setArea("Monte Grappa");
    // The window was set up with three flights; the added ones come in with a second setup, and
    // sortNew then puts the rows in order.
    list->setup();
    list->browser().sortNew();
    list->resize(1100, 330);
    list->show();
    QApplication::processEvents();
    browser().server()->goTop();
    keys.ctrl = true;
    browser().server()->goToPosition(3);
    keys.ctrl = false;

    FlightGridView* view = list->view();
    // The frozen part covers exactly number, favourite and date, and stays when scrolled.
    const int frozenWidth = view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2);
    EXPECT_EQ(view->frozenView()->width(), frozenWidth);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Scrolled to the far right, the frozen part must still begin at the left edge, just inside
    // the frame.
    EXPECT_EQ(view->frozenView()->x(), view->frameWidth());
    view->horizontalScrollBar()->setValue(0);

    const QImage picture = list->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    // Removes its folder at the end of the test, so the picture is kept only when the environment
    // variable names a folder.
    QTemporaryDir temp;
    const QString path = (dir.isEmpty() ? temp.path() : dir) + "/flightlist.png";
    EXPECT_TRUE(picture.save(path));

    // The empty result says why it is empty.
    keys.ctrl = true;
    // No flight has this pilot, so the list becomes empty, and the caption given here has to
    // appear in the label.
    browser().setFilter(RowFilter::compare({"PILOT"}, RowFilter::Op::Equal, QStringLiteral("Nobody")), true,
                        "Filter: nobody");
    // Visible means on screen in Qt, so this relies on the window having been shown above.
    EXPECT_TRUE(list->infoLabel()->isVisible());
    EXPECT_TRUE(list->infoLabel()->text().contains("nobody"));
    if (!dir.isEmpty()) list->grab().save(dir + "/flightlist-empty.png");
}

}  // namespace
}  // namespace vs
