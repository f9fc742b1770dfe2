/*
 * Tests conversion between UTF-8 and Windows-1250 bytes: Polish letters become single bytes that
 * map back to nonzero code points, and unconvertible text fails, reporting the byte offset where
 * it went wrong.
 */
#include <gtest/gtest.h>

#include "base/cp1250.h"

namespace mirvo {

TEST(Cp1250, PolishLettersRoundTrip)
{
    const std::string utf8 = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    std::string bytes;
    ASSERT_TRUE(utf8tocp1250(utf8, bytes));
    EXPECT_EQ(bytes, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    for (unsigned char c : bytes) {
        if (c >= 0x80) {
            EXPECT_NE(cp1250tounicode(c), 0u) << int(c);
        }
    }
}

TEST(Cp1250, RejectsWhatTheCodePageCannotHold)
{
    struct Case {
        std::string text;
        // Byte offset of the first bad input; in the first case 12 is "ok " (3) plus the
        // three-byte euro sign plus " then " (6).
        size_t offset;
    } cases[] = {
        {"ok \xE2\x82\xAC then \xE6\x97\xA5", 12}, // the euro sign fits, a CJK character does not
        {"bad \xC3", 4},                           // truncated sequence
        {"\x80x", 0},                              // stray continuation byte
    };
    for (const Case& c : cases) {
        std::string out;
        // No case expects 999, so a passing check shows the failing call set the offset.
        size_t bad = 999;
        EXPECT_FALSE(utf8tocp1250(c.text, out, &bad)) << c.text;
        EXPECT_EQ(bad, c.offset) << c.text;
    }
}

} // namespace mirvo
