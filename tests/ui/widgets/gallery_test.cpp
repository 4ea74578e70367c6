// Every control in every state: each state that a control has looks different from its normal state, and
// the whole gallery composes into one picture.
#include <gtest/gtest.h>

#include "gallery.h"

namespace molvar::testing {
namespace {

TEST(Gallery, EachStateOfEachControlLooksItsOwn) {
  const std::vector<GalleryRow> rows = galleryRows();
  ASSERT_GE(rows.size(), 15u);
  for (const GalleryRow& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    ASSERT_EQ(row.cells.size(), std::size(kGalleryStates));
    const QImage& normal = row.cells[0];
    if (row.hovers) {
      EXPECT_NE(row.cells[1], normal) << "hover";
    }
    if (row.activates) {
      EXPECT_NE(row.cells[2], normal) << "active";
    }
    if (row.focuses) {
      EXPECT_NE(row.cells[4], normal) << "focus";
    }
    if (row.disables) {
      EXPECT_NE(row.cells[3], normal) << "disabled";
    }
  }
}

TEST(Gallery, ComposesIntoOnePicture) {
  const QImage picture = composeGallery(galleryRows());
  EXPECT_GT(picture.width(), 800);
  EXPECT_GT(picture.height(), 600);
}

}  // namespace
}  // namespace molvar::testing
