// Formatting and comparing text.
#pragma once

#include <string>
#include <string_view>

#include "support/types.h"

namespace mirvo {

inline constexpr const char* program_title = "Mirvo v1.50";

/// printf into a string.
[[gnu::format(printf, 1, 2)]] std::string text(const char* format, ...);

/// These ignore the case of ASCII letters only, whatever the locale.
std::string lower_case(std::string_view original);
bool equal_ignoring_case(std::string_view a, std::string_view b);
bool ends_with_ignoring_case(std::string_view whole, std::string_view ending);

/// The number that `digits` begins with, after blanks and a sign, or 0. It is cut to 32 bits.
i32 leading_number(const std::string& digits, int base);

}  // namespace mirvo
