#include "vector/tokenizer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace mirvo {

namespace {

bool decimaldigit(char c) { return c >= '0' && c <= '9'; }

// Power of ten of the leading significant digit of a checked number text
// (digits, optional period and fraction, optional exponent), saturated. Only
// its sign matters: it tells an overflow from an underflow.
int64_t decimalmagnitude(std::string_view s)
{
    int64_t exponent = 0;
    const size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        const bool negative = s[i] == '-';
        if (s[i] == '+' || s[i] == '-') ++i;
        for (; i < s.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), int64_t(1) << 40);
        if (negative) exponent = -exponent;
        s = s.substr(0, e);
    }
    // The integer digits raise the magnitude; zeros before the first
    // significant digit lower it.
    const int64_t intdigits = int64_t(std::min(s.find('.'), s.size()));
    int64_t position = 0;
    for (char c : s) {
        if (c == '.') continue;
        ++position;
        if (c != '0') return exponent + intdigits - position;
    }
    return 0;
}

// The value of a checked number text (digits, optional period and fraction,
// optional exponent, no sign), correctly rounded; out of range when it over-
// or underflows a double. The browser build's C++ library has no
// floating-point from_chars: its strtod reads such a text the same way.
std::errc parsedecimal(std::string_view body, double& v)
{
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec == std::errc() && end != body.data() + body.size()) return std::errc::invalid_argument;
    return ec;
#else
    const std::string text(body);
    char* end = nullptr;
    errno = 0;
    v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::errc::invalid_argument;
    return errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#endif
}

int32_t roundtoint32(double v)
{
    const double r = std::nearbyint(v); // halves to even
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

} // namespace

bool readnumber(std::string_view s, double& value)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    for (; i < s.size() && decimaldigit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && decimaldigit(s[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expdigits = 0;
        for (; i < s.size() && decimaldigit(s[i]); ++i) ++expdigits;
        if (expdigits == 0) return false;
    }
    if (i != s.size()) return false;

    const std::string_view body = s.substr(start);
    double v = 0;
    const std::errc ec = parsedecimal(body, v);
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) {
        // Too small reads as zero; too large is no number a coordinate can hold.
        if (decimalmagnitude(body) > 0) return false;
        v = 0;
    } else if (ec != std::errc()) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

void Token::settext(std::string s)
{
    text = std::move(s);
    double v = 0;
    isnumber = readnumber(text, v);
    value = isnumber ? v : 0;
    intvalue = isnumber ? roundtoint32(v) : 0;
}

void Tokenizer::tokenize(std::string_view line)
{
    words.clear();
    source.assign(line);
    std::string cur;
    bool starting = true, inquote = false;
    auto store = [&] {
        if (lowercase)
            for (char& c : cur)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        words.emplace_back(std::move(cur));
        cur.clear();
    };
    const size_t n = line.size();
    for (size_t i = 0; i < n;) {
        const char ch = line[i];
        if (inquote || (ch != ' ' && ch != ':')) {
            if (ch == '"') {
                inquote = !inquote;
                ++i;
            } else {
                // The whole run up to the next quote or separator at once.
                size_t j = i + 1;
                while (j < n && line[j] != '"' && (inquote || (line[j] != ' ' && line[j] != ':'))) ++j;
                cur.append(line.substr(i, j - i));
                i = j;
            }
            starting = false;
        } else {
            if (!starting) store();
            starting = true;
            ++i;
        }
    }
    if (!starting) store();
}

std::string_view Tokenizer::wordtext(int32_t i) const
{
    return i >= 0 && i < wordcount() ? std::string_view(words[size_t(i)].text) : std::string_view();
}

int32_t Tokenizer::wordint(int32_t i) const
{
    return i >= 0 && i < wordcount() ? words[size_t(i)].intvalue : 0;
}

double Tokenizer::wordfloat(int32_t i) const
{
    return i >= 0 && i < wordcount() ? words[size_t(i)].value : 0;
}

} // namespace mirvo
