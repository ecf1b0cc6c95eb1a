#pragma once
// The browser toolchain's C++ library (emscripten 3.1.6, libc++ 14) has std::to_chars and
// std::from_chars for integers only. The engine formats and reads a few floating-point numbers
// with them (locale-proof on the desktop); in the browser there is only the "C" locale, so the
// C library's conversions give the same answers. This header is included first in every source
// file of the browser build (web/WebDependencies.cmake) and adds the two overloads used.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
namespace std {

// Shortest text that reads back as the same float.
inline to_chars_result to_chars(char* first, char* last, float value) {
    char buf[32];
    int n = 0;
    for (int precision = 1; precision <= 9; ++precision) {
        n = std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc()};
}

// Decimal forms only, like from_chars: no leading blanks, no '+', no hexadecimal.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    std::string text(first, last);
    if (text.empty() || text.find_first_of(" \t\r\n+xX") != std::string::npos) {
        return {first, errc::invalid_argument};
    }
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    value = d;
    return {first + (end - text.c_str()), errc()};
}

}  // namespace std
#endif
