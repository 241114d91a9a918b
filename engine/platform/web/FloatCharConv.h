#pragma once
// The floating-point std::from_chars and std::to_chars that the web build's C++ library
// (emscripten 3.1.6's libc++) lacks; the web build includes this before every file. Both keep
// the standard contract: from_chars takes no spaces, no "+" and no hex prefix, and leaves the
// value untouched when out of range; to_chars writes the shortest text that reads back exactly.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return {first, errc::invalid_argument};
    const char c = *p;
    const bool digitOrDot = (c >= '0' && c <= '9') || c == '.';
    if (!digitOrDot && c != 'i' && c != 'I' && c != 'n' && c != 'N') return {first, errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) { // only the "0" is a number here
        value = first != p ? -0.0 : 0.0;
        return {p + 1, errc{}};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(number) || number == 0)) return {stop, errc::result_out_of_range};
    value = number;
    return {stop, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    char buffer[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    const std::size_t length = std::strlen(buffer);
    if (length > std::size_t(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, buffer, length);
    return {first + length, errc{}};
}

} // namespace std
