#pragma once
// Inside the rename page: Frame2 and the three sub-panels on one spot, in
// twips, as a pure function.

#include <QRect>

namespace output {

struct RenameLayout {
  QRect frame2;
  QRect picture[3];
};

inline RenameLayout ComputeRenameLayout(const QRect& frame2, const QRect (&pictures)[3]) {
  RenameLayout r;
  r.frame2 = QRect(100, 300, frame2.width(), frame2.height());
  // Each panel keeps its own width; left, top and height follow Picture1(0).
  for (int i = 0; i < 3; ++i)
    r.picture[i] = QRect(r.frame2.left(), pictures[0].top(), pictures[i].width(), pictures[0].height());
  return r;
}

}  // namespace output
