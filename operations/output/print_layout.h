#pragma once
// The print page's separator Line1: its ends follow Frame1(1)'s place, in
// twips, as a pure function.

namespace output {

struct LineX {
  int x1;
  int x2;
};

// X1 from the frame's left, X2 from its width (the window's own rule).
inline LineX ComputeLine1(int frameLeft, int frameWidth) { return {frameLeft + 100, frameWidth - 100}; }

}  // namespace output
