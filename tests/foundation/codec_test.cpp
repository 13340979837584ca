#include <gtest/gtest.h>

#include "foundation/codec.h"

namespace vs {
namespace {

TEST(CodecTest, Windows1252AndCp850) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = fromWin1252(all);
    EXPECT_EQ(text.size(), 256);  // one character per byte
    EXPECT_EQ(toWin1252(text), all);
    EXPECT_EQ(fromWin1252("\x80\xC4\xDF"), QStringLiteral("€Äß"));
    EXPECT_EQ(toWin1252(QStringLiteral("Ω")), QByteArray("?"));

    EXPECT_EQ(toCp850(fromCp850(all)), all);
    EXPECT_EQ(fromCp850("\x8E\x99\x9A\xE1"), QStringLiteral("ÄÖÜß"));
}

}  // namespace
}  // namespace vs
