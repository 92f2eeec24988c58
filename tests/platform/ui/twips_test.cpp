// Twips and pixels at the logical resolution of the screen (96 dpi offscreen: 15 twips to
// the pixel), and widget geometry in twips.
#include "platform/ui/twips.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace ui = platform::ui;

namespace {

// One amount in twips and the whole pixels it must give.
struct TwipsCase {
  double twips;
  int pixels;
};
// GoogleTest finds this overload by argument lookup and prints "8 twips" for a case instead of its
// raw bytes.
void PrintTo(const TwipsCase& c, std::ostream* os) { *os << c.twips << " twips"; }

class TwipsTest : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsTest, ConvertsAtFifteenTwipsPerPixel) {
  const TwipsCase& c = GetParam();
  QWidget w;
  // The expected pixels hold at 96 dpi only: 1440 twips to the inch over 96 gives 15. At another
  // resolution the test stops here with a clear message.
  ASSERT_EQ(w.logicalDpiX(), 96) << "the offscreen platform's resolution changed";
  EXPECT_EQ(ui::TwipsToPixelsX(c.twips, &w), c.pixels) << c.twips;
  EXPECT_EQ(ui::TwipsToPixelsY(c.twips), c.pixels) << c.twips << " (primary screen)";
}

// The rounding turns between 7 and 8 twips, as half a pixel is 7.5. Negative positions convert
// too: -300 / 15 = -20.
INSTANTIATE_TEST_SUITE_P(Cases, TwipsTest,
                         ::testing::Values(TwipsCase{0, 0}, TwipsCase{15, 1}, TwipsCase{1440, 96},
                                           TwipsCase{1500, 100}, TwipsCase{7, 0},
                                           TwipsCase{8, 1},  // rounded to the nearest pixel
                                           TwipsCase{-300, -20}));

TEST(TwipsGeometryTest, WidgetsArePlacedAndSizedInTwips) {
  QWidget parent;
  QWidget child(&parent);
  EXPECT_DOUBLE_EQ(ui::TwipsPerPixelX(&child), 15);
  EXPECT_DOUBLE_EQ(ui::TwipsPerPixelY(), 15);
  EXPECT_DOUBLE_EQ(ui::PixelsToTwipsX(10, &child), 150);
  ui::Move(&child, 300, 450, 1500, 600);
  // 300 / 15 = 20, 450 / 15 = 30, 1500 / 15 = 100 and 600 / 15 = 40.
  EXPECT_EQ(child.geometry(), QRect(20, 30, 100, 40));
  EXPECT_DOUBLE_EQ(ui::Left(&child), 300);
  EXPECT_DOUBLE_EQ(ui::Top(&child), 450);
  EXPECT_DOUBLE_EQ(ui::Width(&child), 1500);
  EXPECT_DOUBLE_EQ(ui::Height(&child), 600);
  ui::SetLeft(&child, 0);
  ui::SetTop(&child, 15);
  ui::SetWidth(&child, 3000);
  ui::SetHeight(&child, 150);
  // The four single setters add up to this: 15 / 15 = 1, 3000 / 15 = 200 and 150 / 15 = 10.
  EXPECT_EQ(child.geometry(), QRect(0, 1, 200, 10));
  // Left and top alone keep the size.
  ui::Move(&child, 150, 150);
  EXPECT_EQ(child.geometry(), QRect(10, 10, 200, 10));
}

}  // namespace
