#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirvo {

// Splits a line into words and reads each word as a number where it is one.
// Spaces and colons separate words; double quotes group text holding either.

// One word and its numeric reading.
struct Token {
    std::string text;
    bool isnumber = false;
    int32_t intvalue = 0; // value rounded, halves to even; only when isnumber
    double value = 0;     // only when isnumber

    Token() = default;
    explicit Token(std::string s) { settext(std::move(s)); }
    void settext(std::string s);
};

// Reads a whole string as a decimal number: leading spaces, a sign, digits with
// an optional fraction after a period, an optional exponent; nothing after.
// False for anything else and for a value too large for a double.
bool readnumber(std::string_view s, double& value);

class Tokenizer {
public:
    bool lowercase = true; // lower-case A to Z of every word as it is stored
    std::string source;    // the last line given to tokenize
    std::vector<Token> words;

    void tokenize(std::string_view line);

    int32_t wordcount() const { return int32_t(words.size()); }
    // The text of word i, or the empty string past the last word.
    std::string_view wordtext(int32_t i) const;
    // The word's number, or 0 when it is not one (or when i is past the last word).
    int32_t wordint(int32_t i) const;
    double wordfloat(int32_t i) const;
};

} // namespace mirvo
