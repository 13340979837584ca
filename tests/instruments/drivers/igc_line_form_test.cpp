// The form of the records of an instrument's IGC text: which line is the first out of form,
// and what passes (extensions declared by the I record, altitudes as the IGC reader reads
// them, blanks after a record, names beyond ASCII in text records in either code an
// instrument writes them), looked at whole and line by line.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "foundation/codec.h"
#include "instruments/drivers/igc_line_form.h"

namespace vs {
namespace {

const QByteArray kHead = "AFLY06125\r\nHFDTE150612\r\n";
const QByteArray kFix = "B1000004730000N01130456EA0150001550";  // 35 characters

TEST(IgcLineForm, TheFirstLineOutOfFormIsNamed) {
    const struct {
        const char* what;
        QByteArray text;
        int line;  // 0: the text passes
    } cases[] = {
        {"basic fixes without an I record", kHead + kFix + "\r\n" + kFix + "\r\nG1234\r\n", 0},
        {"fixes with the extension the I record declares", kHead + "I023638FXA3941SIU\r\n" + kFix + "012" + "007\r\n", 0},
        {"a fix longer than the I record declares", kHead + "I013638FXA\r\n" + kFix + "0123\r\n", 4},
        {"a fix of 38 characters without an I record", kHead + kFix + "012\r\n", 3},
        {"an I record whose extension does not follow the fix", kHead + "I013739FXA\r\n", 3},
        {"an I record whose count does not match", kHead + "I023638FXA\r\n", 3},
        {"negative altitudes and a void fix", kHead + "B1000004730000S01130456WV-0015-0020\r\n", 0},
        // The reader leaves such a fix out, as it does from a file.
        {"an hour beyond the day", kHead + "B2500004730000N01130456EA0150001550\r\n", 0},
        {"altitudes with blanks and signs", kHead + "B1000004730000N01130456EA  150+0155\r\n", 0},
        {"blanks after a fix", kHead + kFix + "  \r\n", 0},
        {"blanks after a fix with its extension", kHead + "I013638FXA \r\n" + kFix + "012 \r\n", 0},
        {"a fix one character short of its extension", kHead + "I013638FXA\r\n" + kFix + "01\r\n", 4},
        {"a fix one character short", kHead + QByteArray(kFix).chopped(1) + "\r\n", 3},
        {"a letter in an altitude", kHead + "B1000004730000N01130456EA01X0001550\r\n", 3},
        {"a mark other than A or V", kHead + "B1000004730000N01130456EX0150001550\r\n", 3},
        {"a pilot's name in the instrument's code page", "HFPLTPILOT:J\xFCrgen\r\nLFLYNOTE \xE9t\xE9\r\n", 0},
        // Bytes Windows-1252 leaves undefined are halves of UTF-8 letters: \u0141, \u00C1, \u010D, \u0410.
        {"pilots' names in UTF-8", "HFPLTPILOT:\xC5\x81ukasz \xC3\x81gh \xC4\x8D\r\nHFGTYGLIDERTYPE:\xD0\x90\r\n", 0},
        {"a letter \u00FF of Windows-1252 in a site", "HFSITSITE:L'Ha\xFF-les-Roses\r\n", 0},
        {"a letter beyond ASCII in a fix", kHead + "B1000004730000N01130456EA01500015\xE9" "0\r\n", 3},
        {"a control byte in a header", "HFPLTPILOT:J\x1Brgen\r\n", 1},
        {"a tail of UTF-8 in a fix", kHead + "B1000004730000N01130456EA015000155\x81\r\n", 3},
        {"erased memory in a note", "LFLY\xFF\xFF\r\n", 1},
        {"a line that is no record", kHead + "QQQQ\r\n", 3},
        {"a lone carriage return", kHead + kFix + "\r" + kFix + "\r\n", 3},
        {"empty lines between records", kHead + "\r\n" + kFix + "\r\n", 0},
        {"a K record as long as the J record declares", "J010812HDT\r\nK10000009000\r\nK1000009\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<IgcLineFault> fault = igcLineFault(fromWin1252(c.text));
        EXPECT_EQ(fault ? fault->line : 0, c.line);
        // Line by line as a driver takes them, the same line.
        IgcLineCheck check;
        for (const QString& line : fromWin1252(c.text).split(QStringLiteral("\r\n"))) check.take(line);
        EXPECT_EQ(check.fault() ? check.fault()->line : 0, c.line);
    }
}

TEST(IgcLineForm, BytesThatNeverCameToALineEndAreNoRecord) {
    IgcLineCheck check;
    check.take(QString::fromLatin1(kHead.left(9)));
    check.take(QString(1025, QLatin1Char('L')), false);
    ASSERT_TRUE(check.fault());
    EXPECT_EQ(check.fault()->line, 2);
    EXPECT_EQ(check.fault()->shown, QString(80, QLatin1Char('L')));
}

TEST(IgcLineForm, TheLineIsShownWithItsBytesOfNoTextAsHexAndCutAt80) {
    const std::optional<IgcLineFault> bytes = igcLineFault(fromWin1252(QByteArray("B10\x00\xFF", 5) + "\r\n"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->shown, "B10<00><FF>");
    const std::optional<IgcLineFault> longLine = igcLineFault(QString(200, QLatin1Char('Z')));
    ASSERT_TRUE(longLine);
    EXPECT_EQ(longLine->shown, QString(80, QLatin1Char('Z')));
}

}  // namespace
}  // namespace vs
