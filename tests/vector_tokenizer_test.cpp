// The tokenizer of the end cover's mesh text: how lines split into words and
// how words read as numbers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "vector/tokenizer.h"

namespace mirvo {

namespace {

// Lowercasing is on unless a caller turns it off; the words are copied into strings so the result
// outlives the tokenizer.
std::vector<std::string> split(std::string_view line, bool lowercase = true)
{
    Tokenizer t;
    t.lowercase = lowercase;
    t.tokenize(line);
    std::vector<std::string> out;
    for (int32_t i = 0; i < t.wordcount(); ++i) out.emplace_back(t.wordtext(i));
    return out;
}

using Words = std::vector<std::string>;

} // namespace

// Spaces and colons separate words; tabs, commas and semicolons do not. A quote joins text even
// mid-word, so ab"c d"e is one word, "" is an empty word of its own, and a quote left open runs to
// the line's end.
TEST(Tokenizer, SplitsAtSpacesAndColonsOutsideQuotes)
{
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"Vertex 0:  X: -1.25  Y: 3  Z: 0", {"vertex", "0", "x", "-1.25", "y", "3", "z", "0"}},
        {"Tri-mesh, Vertices: 8", {"tri-mesh,", "vertices", "8"}},
        {"", {}},
        {"  ::  : ", {}},
        {"a::b", {"a", "b"}},
        {"\"a:b\" c", {"a:b", "c"}},
        {"ab\"c d\"e", {"abc de"}},
        {"\"\"", {""}},
        {"x \"\" y", {"x", "", "y"}},
        {"say \"open to the end: of", {"say", "open to the end: of"}},
        {"tab\there,comma;semi", {"tab\there,comma;semi"}},
        {"ÀBC", {"Àbc"}}, // only A to Z change case
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.line), c.words) << "line: " << c.line;

    EXPECT_EQ(split("Face 0: A:0", false), (Words{"Face", "0", "A", "0"}));
    EXPECT_EQ(split("Face 0: A:0", true), (Words{"face", "0", "a", "0"}));
}

TEST(Tokenizer, FaceLineGivesItsFlagsByPosition)
{
    Tokenizer t;
    t.tokenize("Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:0");
    // Fourteen words: face, 0, then a name and a value for each of the six fields, putting the AB,
    // BC and CA flags at 9, 11 and 13.
    ASSERT_EQ(t.wordcount(), 14);
    EXPECT_EQ(t.wordint(9), 1);
    EXPECT_EQ(t.wordint(11), 1);
    EXPECT_EQ(t.wordint(13), 0);
    EXPECT_EQ(t.wordint(0), 0) << "a keyword reads as 0";
    // Indices outside the words give empty text and zero values rather than failing.
    EXPECT_EQ(t.wordtext(14), "");
    EXPECT_EQ(t.wordtext(-1), "");
    EXPECT_EQ(t.wordint(99), 0);
    EXPECT_EQ(t.wordfloat(99), 0.0);

    // A new line replaces the words and the source.
    t.tokenize("one");
    EXPECT_EQ(t.wordcount(), 1);
    EXPECT_EQ(t.source, "one");
}

TEST(Tokenizer, WordsReadAsNumbersOnlyWhenWhollyNumeric)
{
    struct Case {
        const char* text;
        bool isnumber;
        double value;
        int32_t intvalue;
    } cases[] = {
        {"-1.25", true, -1.25, -1},
        {"2.5", true, 2.5, 2}, // halves go to the even neighbour
        {"3.5", true, 3.5, 4},
        {"-2.5", true, -2.5, -2},
        {"+7", true, 7, 7},
        {"  12", true, 12, 12}, // leading spaces, as inside quotes
        {"1e3", true, 1000, 1000},
        {"2.5E-1", true, 0.25, 0},
        {"5.", true, 5, 5},
        {".5", true, 0.5, 0},
        {"1e-400", true, 0, 0},              // too small for a double: zero
        {"3e9", true, 3e9, 2147483647},      // the integer reading saturates
        {"-3e9", true, -3e9, -2147483647 - 1},
        {"12abc", false, 0, 0},
        {"", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"1e", false, 0, 0},
        {"1e+", false, 0, 0},
        {"12 ", false, 0, 0},
        {"0x10", false, 0, 0},
        {"inf", false, 0, 0},
        {"nan", false, 0, 0},
        {"1,5", false, 0, 0},
        {"1e400", false, 0, 0}, // too large for a double: no number
        {"-1e400", false, 0, 0},
    };
    // Integer readings round halves to even (2.5 to 2, 3.5 to 4, -2.5 to -2), and 3e9 saturates to
    // the int32 maximum. Leading spaces pass but a trailing one does not, an exponent needs
    // digits, and underflow reads as 0 and still counts as a number, while overflow does not.
    for (const Case& c : cases) {
        const Token w{c.text};
        EXPECT_EQ(w.isnumber, c.isnumber) << '"' << c.text << '"';
        EXPECT_EQ(w.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(w.intvalue, c.intvalue) << '"' << c.text << '"';
    }
}

TEST(Tokenizer, HugeTokensAreReadWhole)
{
    const std::string digits(4 << 20, '7');
    const Token big{digits};
    EXPECT_FALSE(big.isnumber) << "a 4-million-digit number is beyond a double";
    // 0. followed by the same 7s reads as 0.777..., within 1e-15 of 7/9, so a token this long is
    // still read whole.
    const Token tiny{"0." + digits};
    EXPECT_TRUE(tiny.isnumber);
    EXPECT_NEAR(tiny.value, 7.0 / 9, 1e-15);

    Tokenizer t;
    // An open quote keeps its spaces, so the 4 Mi spaces come out as one word of that length.
    t.tokenize("\"" + std::string(4 << 20, ' '));
    ASSERT_EQ(t.wordcount(), 1);
    EXPECT_EQ(t.wordtext(0).size(), size_t(4) << 20);
}

} // namespace mirvo
