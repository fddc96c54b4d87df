#pragma once
// Skin colours are integers in 0x00BBGGRR order.

#include <cstdint>

#include <QColor>

namespace vela {

inline QColor SkinColor(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

inline std::int32_t SkinColorValue(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace vela
