#include "render/procedural_images.h"

#include <gtest/gtest.h>

#include "gl_test_support.h"

namespace molvar {
namespace {

int partlyWornPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(image.pixel(x, y));
      if (alpha > 0 && alpha < 200) ++count;
    }
  }
  return count;
}

TEST(ProceduralImages, AreTheSameOnEveryRunAndHaveTheirSizes) {
  test::ensureApplication();
  const QImage floor = floorPaintTexture();
  EXPECT_EQ(floor.size(), QSize(1024, 1024));
  EXPECT_EQ(floor, floorPaintTexture());
  EXPECT_EQ(signTexture("01", "M O L V A R").size(), QSize(700, 320));
  EXPECT_EQ(decalTexture("M\u201301").size(), QSize(384, 128));
}

TEST(ProceduralImages, DecalsDifferInTextAndWear) {
  test::ensureApplication();
  const QImage first = decalTexture("M\u201301");
  const QImage second = decalTexture("M\u201302");
  EXPECT_NE(first, second);
  // The lettering box on the left is where both carry ink; the wear differs there too.
  EXPECT_NE(first.copy(0, 95, 384, 33), second.copy(0, 95, 384, 33));
}

TEST(ProceduralImages, WearThinsThePaint) {
  test::ensureApplication();
  const QImage sign = signTexture("01", "M O L V A R");
  EXPECT_GT(partlyWornPixels(sign), 500);
  // The corner of the canvas stays transparent: erasing never adds paint.
  EXPECT_EQ(qAlpha(sign.pixel(699, 0)), 0);
  const QImage floor = floorPaintTexture();
  int painted = 0;
  for (int y = 100; y < 900; ++y) painted += qAlpha(floor.pixel(32, y)) > 0 ? 1 : 0;
  EXPECT_GT(painted, 600);  // the grid's first line survives its wear
}

}  // namespace
}  // namespace molvar
