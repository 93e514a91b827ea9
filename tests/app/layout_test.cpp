#include "app/layout.h"
#include "operations/output/rename_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ResizeLayout, Table) {
  struct Case {
    const char* name;
    app::LayoutInput in;
    QRect list, tab, frame;
  } cases[] = {
      // The first size: h = 5205 is capped at 0.55 x 9135 = 5024.25 -> 5024.
      {"first size",
       {0, 0, 15765, 9135, 570, 615, 330, 2715},
       QRect(50, 600, 15665, 5024),
       QRect(50, 5674, 15665, 615),
       QRect(50, 6089, 15665, 2726)},
      // The second layout reads the frame height the first one gave.
      {"second pass",
       {0, 0, 15765, 9135, 570, 615, 330, 2726},
       QRect(50, 600, 15665, 5024),
       QRect(50, 5674, 15665, 615),
       QRect(50, 6089, 15665, 2726)},
      // h below 100 becomes 100; the page stays 2500 high below the window's edge.
      {"tiny",
       {0, 0, 3000, 3000, 570, 615, 330, 2715},
       QRect(50, 600, 2900, 100),
       QRect(50, 750, 2900, 615),
       QRect(50, 1165, 2900, 2500)},
      // h equal to 0.55 x client height keeps h: 11000 - 2615 - 615 - 570 - 330 + 300 = 6050.
      {"cap not applied at equality",
       {0, 0, 12000, 11000, 570, 615, 330, 3430},
       QRect(50, 600, 11900, 6050),
       QRect(50, 6700, 11900, 615),
       QRect(50, 7115, 11900, 3565)},
      // Just above equality the cap applies: 0.55 x 11000 = 6050.
      {"cap applied",
       {0, 0, 12000, 11000, 570, 615, 330, 3429},
       QRect(50, 600, 11900, 6050),
       QRect(50, 6700, 11900, 615),
       QRect(50, 7115, 11900, 3565)},
      // The cap's rounding goes to the even neighbour: 0.55 x 9150 = 5032.5 -> 5032.
      {"cap rounds half to even",
       {0, 0, 15765, 9150, 570, 615, 330, 100},
       QRect(50, 600, 15665, 5032),
       QRect(50, 5682, 15665, 615),
       QRect(50, 6097, 15665, 2733)},
      // A taller toolbar (captions on) and a client offset move everything down.
      {"captions on",
       {0, 0, 15765, 9235, 870, 615, 330, 2726},
       QRect(50, 900, 15665, 4994),
       QRect(50, 5944, 15665, 615),
       QRect(50, 6359, 15665, 2556)},
      // Minimised: negative widths come out and are the caller's to refuse.
      {"minimised",
       {0, 0, 0, 0, 570, 615, 330, 2715},
       QRect(50, 600, -100, 100),
       QRect(50, 750, -100, 615),
       QRect(50, 1165, -100, 2500)},
  };
  for (const Case& c : cases) {
    const app::LayoutOutput out = app::ComputeLayout(c.in);
    EXPECT_EQ(out.list, c.list) << c.name;
    EXPECT_EQ(out.tabStrip, c.tab) << c.name;
    EXPECT_EQ(out.frame, c.frame) << c.name;
  }
}

TEST(ResizeLayout, TabStripFollowsTheHeightTheListKept) {
  // A list that shows whole lines only keeps less than it was given.
  const app::LayoutOutput out = app::ComputeLayout(app::LayoutInput{}, [](int h) { return h - h % 195; });
  EXPECT_EQ(out.list.height(), 4875);
  EXPECT_EQ(out.tabStrip.top(), 600 + 4875 + 50);
  EXPECT_EQ(out.frame.top(), 600 + 4875 + 50 + 615 - 200);
}

TEST(ResizeLayout, RenamePanelsShareOneSpot) {
  const QRect frame2(900, 900, 6915, 675);
  const QRect pics[3] = {QRect(0, 1080, 13000, 855), QRect(500, 2000, 12000, 900), QRect(7, 7, 11000, 100)};
  const output::RenameLayout r = output::ComputeRenameLayout(frame2, pics);
  EXPECT_EQ(r.frame2, QRect(100, 300, 6915, 675));
  EXPECT_EQ(r.picture[0], QRect(100, 1080, 13000, 855));
  EXPECT_EQ(r.picture[1], QRect(100, 1080, 12000, 855));
  EXPECT_EQ(r.picture[2], QRect(100, 1080, 11000, 855));
}

TEST(ToolbarHover, StrictContainmentFirstHit) {
  // Two buttons, a separator and an overlapping third: the first hit wins.
  const std::vector<QRect> rects = {QRect(0, 0, 40, 38), QRect(40, 0, 40, 38), QRect(80, 0, 8, 38),
                                    QRect(60, 0, 40, 38)};
  struct Case {
    QPoint p;
    int hit;
  } cases[] = {
      {{20, 19}, 0},  {{0, 19}, -1},    // on the left edge: no hit
      {{20, 0}, -1},                    // on the top edge
      {{40, 19}, -1},                   // left + width: outside the first, on the second's left edge
      {{39, 37}, 0},  {{20, 38}, -1},   // on the bottom edge
      {{41, 19}, 1},  {{70, 19}, 1},    // overlap: the earlier button
      {{84, 19}, 2},                    // the separator takes part
      {{90, 19}, 3},  {{200, 19}, -1},  // right of the last button
  };
  for (const Case& c : cases) EXPECT_EQ(app::FirstStrictHit(rects, c.p), c.hit) << c.p.x() << "," << c.p.y();
  EXPECT_EQ(app::FirstStrictHit({}, QPoint(1, 1)), -1);
}

}  // namespace
