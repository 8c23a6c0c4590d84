// The registers of a crashed processor, for whoever wants to know why the machine restarted.
#pragma once

#include "support/file.h"

namespace mirvo {

void write_crash_log(const Path& path);

}  // namespace mirvo
