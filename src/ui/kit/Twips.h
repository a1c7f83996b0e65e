#pragma once
// Screen units. Places and sizes on the forms are in twips, 15 to a pixel
// whatever the screen's DPI (Qt's device-pixel-ratio scaling keeps the result
// crisp on high-DPI screens). Font sizes are points, turned into pixels at
// 96 dpi. Colours are written 0x00BBGGRR, as the forms' design values are.

#include <QColor>
#include <cstdint>

namespace tt::ui {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves away from zero (250 twips -> 17 px).
constexpr int Px(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int Twips(int px) { return px * kTwipsPerPixel; }

// Points at 96 dpi: 8 pt -> 10.67 px.
constexpr double PointsToPixels(double points) { return points * 96.0 / 72.0; }

// 0x00BBGGRR -> QColor.
inline QColor BgrColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

}  // namespace tt::ui
