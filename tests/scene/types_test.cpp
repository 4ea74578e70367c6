/*
 * Holds the scene's catalogues, their text keys, the material and shape tables and the hex colour
 * reader to literal expected values. Material and shape keys are compared by position, so
 * reordering, renaming or adding an entry fails here until the lists are changed too. Parsing is
 * checked in both directions: a listed key leads back to its entry, and a near miss yields
 * nothing. The tests share no state and can run in any order.
 */
#include "scene/types.h"

#include <gtest/gtest.h>

#include "scene/catalogue.h"

namespace molvar {
namespace {

TEST(Catalogues, KeysRoundTripInInterfaceOrder) {
  const std::vector<std::string_view> materials{"concrete", "brick", "wood",   "metal",
                                                "glass",    "stone", "ceramic"};
  // An ASSERT, because the loop indexes the catalogue by the list's positions and would read past
  // the end of a shorter one.
  ASSERT_EQ(materialCatalogue().size(), materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i) {
    EXPECT_EQ(keyOf(materialCatalogue()[i]), materials[i]);
    EXPECT_EQ(parseMaterial(materials[i]), materialCatalogue()[i]);
  }
  // "brick", "glass" and "metal" are material keys as well, so a key alone does not say which
  // catalogue it belongs to; the parser called decides.
  const std::vector<std::string_view> shapes{"block", "cube",  "beam",  "sphere", "cylinder", "panel",
                                             "ramp",  "brick", "glass", "metal",  "rock",     "module"};
  ASSERT_EQ(shapeCatalogue().size(), shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    EXPECT_EQ(keyOf(shapeCatalogue()[i]), shapes[i]);
    EXPECT_EQ(parseShape(shapes[i]), shapeCatalogue()[i]);
  }
  EXPECT_EQ(keyOf(environmentCatalogue()[3]), "night");
  EXPECT_EQ(keyOf(qualityCatalogue()[0]), "economy");
}

TEST(Catalogues, UnknownKeysAreRefused) {
  // Keys match exactly: a capital letter, an empty text and a trailing space are each enough for a
  // refusal.
  EXPECT_FALSE(parseMaterial("Concrete"));
  EXPECT_FALSE(parseShape(""));
  EXPECT_FALSE(parseCameraMode("orbit "));
  EXPECT_FALSE(parseStyle("dark"));
}

TEST(Catalogues, ShapeNamesUseTheirTextKeys) {
  // The name key may differ from keyOf(): Shape::glass has the key "glass" but the name key
  // "glassPanel", while the ramp uses "ramp" for both.
  EXPECT_EQ(shapeNameKey(Shape::glass), "glassPanel");
  EXPECT_EQ(shapeNameKey(Shape::metal), "metalBlock");
  EXPECT_EQ(shapeNameKey(Shape::ramp), "ramp");
}

TEST(Catalogues, MaterialTableRows) {
  EXPECT_DOUBLE_EQ(materialTable(Material::concrete).density, 2.35);
  EXPECT_DOUBLE_EQ(materialTable(Material::glass).threshold.value(), 2.6);
  EXPECT_FALSE(materialTable(Material::metal).threshold) << "metal never splits";
  EXPECT_EQ(materialTable(Material::ceramic).tint, "#e5dbc8");
  for (Material material : materialCatalogue()) {
    EXPECT_TRUE(linearFromHex(materialTable(material).dust)) << keyOf(material);
    EXPECT_TRUE(linearFromHex(materialTable(material).tint)) << keyOf(material);
  }
}

TEST(Catalogues, ShapeDefaults) {
  EXPECT_EQ(shapeDefaults(Shape::beam).size, Vec3(2.4, 0.26, 0.36));
  EXPECT_EQ(shapeDefaults(Shape::beam).material, Material::wood);
  EXPECT_EQ(shapeDefaults(Shape::module).material, Material::ceramic);
  EXPECT_EQ(shapeDefaults(Shape::glass).size, Vec3(1.35, 1.55, 0.095));
}

TEST(Colors, SrgbTextsConvertToLinearLight) {
  struct Case {
    const char* hex;
    LinearColor expected;
  };
  const Case cases[] = {
      {"#000000", {0, 0, 0}},
      {"#ffffff", {1, 1, 1}},
      {"#808080", {0.2158605, 0.2158605, 0.2158605}},
      {"#0A0b0C", {0.0030353, 0.0033465, 0.0036765}},  // both cases of hex digits, the linear toe
  };
  // For #808080, 128/255 = 0.50196 and ((0.50196 + 0.055) / 1.055)^2.4 = 0.21586. In the last row
  // 0A (10/255 = 0.0392) lies below the sRGB bend at 0.04045 and is divided by 12.92, while 0b
  // (0.0431) and 0C already take the power curve.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    const auto color = linearFromHex(c.hex);
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->r, c.expected.r, 1e-6);
    EXPECT_NEAR(color->g, c.expected.g, 1e-6);
    EXPECT_NEAR(color->b, c.expected.b, 1e-6);
  }
  // In turn: nothing at all, the three-digit short form, a missing #, a digit beyond f, and seven
  // digits.
  for (const char* bad : {"", "#fff", "b2a28c", "#b2a28g", "#b2a28c0"}) {
    EXPECT_FALSE(linearFromHex(bad)) << bad;
  }
}

}  // namespace
}  // namespace molvar
