// The form of a B record and whether its numbers can be: one rule, read by the IGC reader and
// by the check of an instrument's lines alike.

#include <gtest/gtest.h>

#include <QString>

#include "tracks/fix_screen.h"

namespace vs {
namespace {

TEST(FixScreen, TheFormOfAFixAndWhetherItsNumbersCanBe) {
    const struct {
        const char* what;
        const char* line;
        bool inForm;
        FixFault fault;
    } cases[] = {
        {"a fix as loggers write it", "B1000004730000N01130456EA0150001550", true, FixFault::None},
        {"with the extension of an I record", "B1000004730000N01130456EA0150001550012", true, FixFault::None},
        {"void", "B1000004730000S01130456WV0150001550", true, FixFault::None},
        {"blanks before the altitudes", "B1000004730000N01130456EA  150  155", true, FixFault::None},
        {"signs before the altitudes", "B1000004730000N01130456EA+0150-0015", true, FixFault::None},
        {"altitude fields of blanks", "B1000004730000N01130456EA          ", true, FixFault::None},
        {"a mark other than A or V, which the reader takes as void", "B1000004730000N01130456EX0150001550", false,
         FixFault::None},
        {"an hour beyond the day", "B2400004730000N01130456EA0150001550", true, FixFault::TimeOrPosition},
        {"60 minutes of latitude", "B1000004760000N01130456EA0150001550", true, FixFault::TimeOrPosition},
        {"beyond the date line", "B1000004730000N18030456EA0150001550", true, FixFault::TimeOrPosition},
        {"an altitude no glider reaches", "B1000004730000N01130456EA2500002500", true, FixFault::Altitude},
        {"a digit where the hemisphere stands", "B1000004730000701130456EA0150001550", false, FixFault::TimeOrPosition},
        {"a letter among the time's digits", "B10O0004730000N01130456EA0150001550", false, FixFault::TimeOrPosition},
        {"a letter in an altitude", "B1000004730000N01130456EA01X0001550", false, FixFault::Altitude},
        {"a blank inside an altitude's digits", "B1000004730000N01130456EA01 5001550", false, FixFault::Altitude},
        {"one character short", "B1000004730000N01130456EA015000155", false, FixFault::TimeOrPosition},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(bRecordInForm(line), c.inForm);
        EXPECT_EQ(bRecordFault(QStringView(line)), c.fault);
        EXPECT_EQ(bRecordFault(QByteArrayView(c.line)), c.fault);
    }
}

}  // namespace
}  // namespace vs
