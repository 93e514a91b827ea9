#pragma once
// The main window's resize layout, in twips, as a pure function so that its
// arithmetic can be checked without a window.

#include <QRect>

namespace app {

struct LayoutInput {
  int clientLeft = 0;
  int clientTop = 0;
  int clientWidth = 15765;
  int clientHeight = 9135;
  int toolbarHeight = 570;
  int tabStripHeight = 615;
  int statusBarHeight = 330;
  int frameHeight = 2715;  // Frame1(0) as the previous layout left it
};

struct LayoutOutput {
  QRect list;      // List1
  QRect tabStrip;  // TabStrip1
  QRect frame;     // every Frame1(i): they lie on one spot
};

// listHeightShown: what the list keeps of the height it is given (a list
// that shows only whole lines may shrink); identity when not given.
LayoutOutput ComputeLayout(const LayoutInput& in, int (*listHeightShown)(int) = nullptr);

}  // namespace app

#include <vector>

namespace app {

// The first rectangle that strictly contains p (edges are no hit), or -1.
int FirstStrictHit(const std::vector<QRect>& rects, const QPoint& p);

}  // namespace app
