// The program's look: light blue on black, with pixel art of its own.
#pragma once

#include <QColor>
#include <QIcon>

namespace mirvo {

inline constexpr QColor text_colour(200, 200, 255);
inline constexpr QColor dim_colour(66, 66, 85);
inline constexpr QColor selection_colour(50, 50, 127);

/// Call once the application exists.
void apply_theme();

/// A picture from resources/, enlarged without smoothing.
QPixmap art(const char* name, int scale = 1);

}  // namespace mirvo
