#pragma once
// Floating-point text conversion with the contract of std::from_chars and std::to_chars, which
// the web build's C++ library (emscripten 3.1.6's libc++) lacks for double. There, this header is
// included before every file and supplies the two std overloads; elsewhere it only declares the
// engine::web functions (tested against the standard library's own).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::web {

/// std::from_chars for double in the general format: no leading spaces, no "+", no hex prefix;
/// the value is left untouched when the text is no number or out of range.
inline std::from_chars_result parseDouble(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return {first, std::errc::invalid_argument};
    const char c = *p;
    const bool digitOrDot = (c >= '0' && c <= '9') || c == '.';
    if (!digitOrDot && c != 'i' && c != 'I' && c != 'n' && c != 'N') return {first, std::errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) { // only the "0" is a number here
        value = first != p ? -0.0 : 0.0;
        return {p + 1, std::errc{}};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(number) || number == 0)) return {stop, std::errc::result_out_of_range};
    value = number;
    return {stop, std::errc{}};
}

/// std::to_chars for double without a format: the fewest significant digits that read back as
/// exactly `value` ("%g" layout, so "1e+21" and "0.0001" where the standard may pick the other).
inline std::to_chars_result formatDouble(char* first, char* last, double value) {
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    const std::size_t length = std::strlen(buffer);
    if (length > std::size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, length);
    return {first + length, std::errc{}};
}

} // namespace engine::web

#ifdef __EMSCRIPTEN__
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return engine::web::parseDouble(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return engine::web::formatDouble(first, last, value);
}
} // namespace std
#endif
