// The typed filters: their printable form, literals that stay literals, fields a flight
// class lacks, and the row server that applies filters and orders and keeps its cursor.

#include <gtest/gtest.h>

#include <QDate>

#include "foundation/value.h"
#include "windows/flightlist/row_filter.h"
#include "windows/flightlist/row_server.h"

namespace vs {
namespace {

// Gain and H&F share the symbol GAIN, so a field is addressed by its symbol and a zero-based
// occurrence: {"GAIN"} is the fourth cell, {"GAIN", 1} the fifth, which prints as GAIN#2.
RowLayout layout() {
    return RowLayout({{"Pilot", "M", 10, 0, "PILOT"},
                      {"Date", "D", 8, 0, "FLIGHTDATE"},
                      {"Alt", "N", 5, 0, "MAXA1"},
                      {"Gain", "N", 5, 0, "GAIN"},
                      {"H&F", "N", 5, 0, "GAIN"},
                      {"ext", "L", 1, 0, "EXT"}});
}

// The cells carry no names, so they must stand in the order of the fields in layout().
QVariantList row(const QString& pilot, const QDate& date, int alt, int gain, int hf, bool ext) {
    return {pilot, date, alt, gain, hf, ext};
}

// A filter that does not compile counts as not passing, so false alone does not tell a refusal
// from a row that fails the test. The null argument stands for a row without a flight.
bool passes(const RowFilter& f, const QVariantList& r) {
    const auto test = f.compile(layout());
    return test && (*test)(r, nullptr);
}

TEST(RowFilterTest, TestsAndPrintableForms) {
    const QVariantList anna = row("Anna L'Escalette", {2023, 5, 1}, 1800, 300, 0, true);
    struct Case {
        RowFilter filter;
        // Null leaves the printable form unchecked, while "" demands that the filter prints
        // nothing.
        const char* text;
        bool passes;
    };
    // Anna's row decides the third value. "L'E" is contained in her name but "l'e" is not, as
    // contains minds the case. "05.2023" is found in the date written as 01.05.2023. GAIN is 300
    // and GAIN#2 is 0, so the same comparison with 0 fails on the first and holds on the second. A
    // quote inside a search text is doubled in print, and an empty filter inside allOf drops out.
    const QList<Case> cases = {
        {RowFilter(), "", true},
        {RowFilter::contains("L'E", {"PILOT"}), "\"L'E\"$server:fieldget('PILOT')", true},
        {RowFilter::contains("l'e", {"PILOT"}), "\"l'e\"$server:fieldget('PILOT')", false},
        {RowFilter::search("\")+X", {{"PILOT"}, {"FLIGHTDATE"}}),
         "\"\"\")+X\"$upper(server:fieldget('PILOT')+\"#\"+dtoc(server:fieldget('FLIGHTDATE')))", false},
        {RowFilter::search("05.2023", {{"PILOT"}, {"FLIGHTDATE"}}), nullptr, true},
        {RowFilter::compare({"MAXA1"}, RowFilter::Op::AtLeast, 1799.9), "server:fieldget('MAXA1')>=1799.9", true},
        {RowFilter::compare({"MAXA1"}, RowFilter::Op::AtMost, 1700), "server:fieldget('MAXA1')<=1700", false},
        {RowFilter::compare({"GAIN", 1}, RowFilter::Op::Equal, 0), "server:fieldget('GAIN#2')==0", true},
        {RowFilter::compare({"GAIN"}, RowFilter::Op::Equal, 0), nullptr, false},
        {RowFilter::compare({"FLIGHTDATE"}, RowFilter::Op::Equal, QDate(2023, 5, 1)),
         "dtos(server:fieldget('FLIGHTDATE'))=='20230501'", true},
        {RowFilter::compare({"PILOT"}, RowFilter::Op::AtLeast, QStringLiteral("B")), "server:fieldget('PILOT')>='B'",
         false},
        {RowFilter::empty({"GAIN", 1}), "empty(server:fieldget('GAIN#2'))", true},
        {RowFilter::isTrue({"EXT"}), "server:fieldget('EXT')", true},
        {RowFilter::negate(RowFilter::isTrue({"EXT"})), ".not.(server:fieldget('EXT'))", false},
        {RowFilter::anyOf({RowFilter::isTrue({"EXT"}),
                           RowFilter::allOf({RowFilter::empty({"MAXA1"}), RowFilter::empty({"PILOT"})})}),
         "server:fieldget('EXT').or.(empty(server:fieldget('MAXA1')).and.empty(server:fieldget('PILOT')))", true},
        {RowFilter::allOf({RowFilter(), RowFilter::isTrue({"EXT"})}), "server:fieldget('EXT')", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.text().toStdString());
        if (c.text) {
            EXPECT_EQ(c.filter.text(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(passes(c.filter, anna), c.passes);
    }
}

TEST(RowFilterTest, FieldsTheRowsLackRefuseTheFilter) {
    EXPECT_FALSE(RowFilter::contains("T", {"TYPE"}).compile(layout()));
    // One part that cannot be compiled refuses the whole allOf: EXT exists, but occurrence 2 asks
    // for a third GAIN and the layout has two.
    EXPECT_FALSE(RowFilter::allOf({RowFilter::isTrue({"EXT"}), RowFilter::empty({"GAIN", 2})}).compile(layout()));
    // A search looks in the cells there are.
    EXPECT_TRUE(RowFilter::search("ANNA", {{"AREA"}, {"PILOT"}}).compile(layout()));
    // With AREA as its one field the search has no cell left to look in, so it is refused instead
    // of matching nothing.
    EXPECT_FALSE(RowFilter::search("ANNA", {{"AREA"}}).compile(layout()));
    // Flight flags need no cell and are false without a flight.
    const auto favourite = RowFilter::flightFlag("favorite").compile(layout());
    // The next line dereferences the compiled test, so a refusal has to end the test here.
    ASSERT_TRUE(favourite);
    EXPECT_FALSE((*favourite)(row("A", {}, 0, 0, 0, false), nullptr));
}

TEST(RowServerTest, FilterOrderAndCursor) {
    QList<QVariantList> rows = {row("Carl", {2023, 5, 3}, 900, 0, 0, false), row("Anna", {2023, 5, 1}, 1800, 0, 0, true),
                                row("Bert", {2023, 5, 2}, 1200, 0, 0, true), row("Anna", {2023, 5, 4}, 700, 0, 0, false)};
    // Records are numbered from 1 in the order of the list: Carl 1, Anna 2, Bert 3, the other Anna
    // 4. The cursor starts on record 1.
    RowServer server(layout().fields(), rows);
    QList<int> codes;
    server.setNotify([&codes](int code) { codes << code; });
    // Reads the visible records by position, which also counts from 1, so that filter and order
    // show up together in one list.
    const auto recs = [&server] {
        QList<int> r;
        for (int p = 1; p <= server.visibleCount(); ++p) r << server.recordAt(p);
        return r;
    };
    EXPECT_EQ(recs(), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(server.recNo(), 1);
    server.goTo(3);
    // A plain move reports 2 for the row left and then 3 for the row reached.
    EXPECT_EQ(codes, QList<int>({2, 3}));

    // Pilot ascending, equal pilots in record order; then by date, newest first.
    server.createOrder({{{{"PILOT"}, false}}});
    EXPECT_EQ(recs(), QList<int>({2, 4, 3, 1}));
    // Sorting moves the rows but not the cursor: it stays on record 3, Bert, who is third by name
    // as well.
    EXPECT_EQ(server.recNo(), 3);
    EXPECT_EQ(server.orderKeyNo(), 3);
    server.createOrder({{{{"FLIGHTDATE"}, true}}});
    // Orders are numbered from 1 as they are created, and the first one is still there to be asked
    // for its expression.
    server.setOrder(2);
    EXPECT_EQ(recs(), QList<int>({4, 1, 3, 2}));
    EXPECT_EQ(server.order(1).expression(), "Server:FieldGet(\"PILOT\")");

    // The cursor's row hidden: the owner hears of the leave and the arrival.
    codes.clear();
    ASSERT_TRUE(server.setFilter(RowFilter::isTrue({"EXT"})));
    EXPECT_EQ(recs(), QList<int>({3, 2}));
    EXPECT_EQ(server.recNo(), 3);
    // Record 3 passes the filter, so the cursor has no reason to move and nothing is reported.
    EXPECT_TRUE(codes.isEmpty());
    ASSERT_TRUE(server.setFilter(RowFilter::negate(RowFilter::isTrue({"EXT"}))));
    EXPECT_EQ(codes, QList<int>({2, 5}));
    // Record 3 is now hidden, and the cursor lands on record 4, the first visible row.
    EXPECT_EQ(server.recNo(), 4);
    EXPECT_FALSE(server.setFilter(RowFilter::isTrue({"NOSUCH"})));
    // A refused filter leaves the one before it in force.
    EXPECT_EQ(recs(), QList<int>({4, 1}));
    EXPECT_FALSE(server.goTo(2));

    // Suspended notifications; skipping past the end; deleting.
    codes.clear();
    server.suspendNotification();
    server.goTop();
    server.skip(5);
    EXPECT_TRUE(server.eof());
    // Past the last row there is no current record, and the record number is 0.
    EXPECT_EQ(server.recNo(), 0);
    server.resetNotification();
    // What happened while notifications were suspended is not delivered afterwards.
    EXPECT_TRUE(codes.isEmpty());
    server.goTop();
    ASSERT_TRUE(server.deleteCurrent());
    EXPECT_EQ(server.recCount(), 3);
    // goTop had put the cursor on record 4, so that one is deleted and Carl is the only row left
    // to pass the filter.
    EXPECT_EQ(recs(), QList<int>({1}));
    EXPECT_EQ(server.row(1).value(0).toString(), "Carl");
    // An appended row takes its place in the order, after the rows equal to it, and is shown
    // though the filter would hide it (EXT set), as an edited row stays until the next recalc.
    codes.clear();
    server.append(row("Dora", {2023, 6, 1}, 0, 0, 0, true));
    EXPECT_EQ(codes, QList<int>({2, 3}));
    // The deleted record had the highest number, so the new row gets 4 again. Its date, 1 June, is
    // the newest and puts it first.
    EXPECT_EQ(server.recNo(), 4);
    EXPECT_EQ(server.orderKeyNo(), 1);
    EXPECT_EQ(recs(), QList<int>({4, 1}));
    server.append(row("Emil", {2023, 5, 3}, 0, 0, 0, false));
    // Emil shares 3 May with Carl and therefore comes after him.
    EXPECT_EQ(recs(), QList<int>({4, 1, 5}));
    EXPECT_EQ(server.orderKeyNo(), 3);
    EXPECT_EQ(server.positionOf(5), 3);
    EXPECT_EQ(server.positionOf(1), 2);
    server.recalc();
    // recalc applies the filter again, and Dora disappears because her EXT is set.
    EXPECT_EQ(recs(), QList<int>({1, 5}));
}

}  // namespace
}  // namespace vs
