/*
 * Measures a formatted string before filling it, and compares text by lowering copies of both
 * sides, so the originals stay untouched.
 */
#include "support/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace mirvo {

std::string text(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string result(length, '\0');
    // The first pass used up the list, so it has to be started again before the second.
    va_start(arguments, format);
    // The limit counts the terminating null: for a length of 3 it is 4, and the null lands on the
    // string's own terminator.
    std::vsnprintf(result.data(), result.size() + 1, format, arguments);
    va_end(arguments);
    return result;
}

std::string lower_case(std::string_view original) {
    std::string result(original);
    for (char& letter : result) {
        if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    }
    return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) { return lower_case(a) == lower_case(b); }

bool ends_with_ignoring_case(std::string_view whole, std::string_view ending) {
    return lower_case(whole).ends_with(lower_case(ending));
}

i32 leading_number(const std::string& digits, int base) {
    return i32(std::strtoll(digits.c_str(), nullptr, base));
}

}  // namespace mirvo
