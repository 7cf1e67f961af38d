#pragma once
// std::from_chars for float and double, also where the standard library has only its integer
// forms (the browser build's libc++): the same contract there, read through strtod on a copy
// (the C locale: the game never changes it). Plain decimal or exponent text only.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

template <class T>
std::from_chars_result RealFromChars(const char* first, const char* last, T& out) {
    static_assert(std::is_floating_point_v<T>);
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // from_chars takes no leading space, no '+' and no hexadecimal prefix.
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    out = static_cast<T>(v);
    return {stop, std::errc()};
#else
    return std::from_chars(first, last, out);
#endif
}
