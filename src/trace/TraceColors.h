#pragma once
// The trace keeps its colours as 0x00BBGGRR values (settings, files, the picture's model) and converts them
// where they meet a widget.

#include <QColor>
#include <cstdint>

inline QColor ColorFromRef(uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

inline uint32_t ColorToRef(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}
