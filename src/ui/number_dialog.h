// The debugger's two questions. Text that does not begin with a number counts as 0; Cancel gives nothing.
#pragma once

#include <QWidget>
#include <optional>

#include "support/types.h"

namespace mirvo {

std::optional<i32> ask_address(QWidget* owner);
std::optional<i32> ask_nop_count(QWidget* owner);

}  // namespace mirvo
