/*
 * Stacks list, tab strip and frame from top to bottom, each position derived from the one above,
 * and offers a strict hit test on rectangles. The list height is settled first, because everything
 * below starts from it.
 */
#include "app/layout.h"

#include "base/settings/settings.h"

namespace app {

LayoutOutput ComputeLayout(const LayoutInput& in, int (*listHeightShown)(int)) {
  using settings::RoundHalfEven;
  LayoutOutput out;
  const int listTop = in.toolbarHeight + in.clientTop + 30;
  const int listLeft = in.clientLeft + 50;

  double h = static_cast<double>(RoundHalfEven(static_cast<double>(in.clientHeight) - in.frameHeight -
                                               in.tabStripHeight - in.toolbarHeight - in.statusBarHeight + 300));
  // With the default input h is 5205 and the cap 5024.25, so the list gets 5024, the frame starts
  // at 6089 and is 2726 high.
  const double cap = 0.55 * in.clientHeight;
  if (cap < h) h = static_cast<double>(RoundHalfEven(cap));
  if (h < 100) h = 100;
  const int listHeight = listHeightShown ? listHeightShown(static_cast<int>(h)) : static_cast<int>(h);
  const int listWidth = in.clientWidth - 100;
  out.list = QRect(listLeft, listTop, listWidth, listHeight);

  const int tabTop = listTop + listHeight + 50;
  out.tabStrip = QRect(listLeft, tabTop, listWidth, in.tabStripHeight);

  const int frameTop = tabTop + in.tabStripHeight - 200;
  const long long g = RoundHalfEven(static_cast<double>(in.clientHeight) - frameTop - in.statusBarHeight + 10);
  const int frameHeight = g > 2500 ? static_cast<int>(g) : 2500;
  out.frame = QRect(listLeft, frameTop, listWidth, frameHeight);
  return out;
}

}  // namespace app

namespace app {

int FirstStrictHit(const std::vector<QRect>& rects, const QPoint& p) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const QRect& r = rects[i];
    // x + width is the exclusive edge, unlike QRect::right(), which is one less.
    if (p.x() > r.x() && p.x() < r.x() + r.width() && p.y() > r.y() && p.y() < r.y() + r.height())
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace app
