#pragma once
// Layout sizes are given in twips: 15 twips are one pixel at 96 DPI.

#include <QRect>

namespace ui {

constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
constexpr int Twips(int px) { return px * TwipsPerPixel; }
inline QRect RectTw(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

}  // namespace ui
