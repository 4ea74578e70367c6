// The colour tokens as the design lists them, and the guard that tells theme colours from strays.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/theme/colours.h"

namespace molvar::theme {
namespace {

TEST(ColourTokens, MatchTheDesignByNameAndColour) {
  struct Case {
    const char* name;
    const char* colour;
  };
  // Order matters as well as content, because row i here is compared with token i of the theme.
  const Case design[] = {
      {"page background", "#171715"},
      {"base text", "#e9e3d9"},
      {"bg", "#181816"},
      {"panel", "#20201d"},
      {"tone", "#d9d1c5"},
      {"muted", "#a19a8b"},
      {"line", "#37352e"},
      {"line-soft", "#302f29"},
      {"accent", "#f18a51"},
  };
  // Fatal on purpose: the loop below indexes the theme's tokens by the length of this list and
  // would run past a shorter one.
  ASSERT_EQ(colourTokens().size(), std::size(design));
  for (std::size_t i = 0; i < std::size(design); ++i) {
    SCOPED_TRACE(design[i].name);
    EXPECT_EQ(colourTokens()[i].name, design[i].name);
    EXPECT_EQ(hexText(colourTokens()[i].colour), design[i].colour);
  }
}

TEST(ColourTokens, SomeStateColoursMatchTheDesign) {
  // A sample across controls and regions, alpha included, against the values the design writes.
  struct Case {
    Colour colour;
    const char* written;
  };
  // The last two digits appear when a colour is not opaque: #a5bf7059 has alpha 0x59, which is 89
  // of 255, while #513626 is opaque and has none.
  const Case cases[] = {
      {state::kIconButtonActiveBackground, "#513626"},
      {state::kSliderThumbRing, "#2c221b"},
      {state::kRunDotGlow, "#a5bf7059"},
      {state::kVignetteEdge, "#13130f30"},
      {state::kCornerMark, "#d9a97d9e"},
      {state::kToolboxBackground, "#22201aed"},
      {state::kBackdrop, "#12110ed1"},
      {state::kSwitchOnKnob, "#f0965e"},
  };
  for (const Case& c : cases) EXPECT_EQ(hexText(c.colour), c.written);
}

TEST(StateColours, HaveUniqueNamesAndAreAllThemeColours) {
  std::set<std::string_view> names;
  for (const NamedColour& named : stateColours()) {
    SCOPED_TRACE(std::string(named.name));
    EXPECT_TRUE(names.insert(named.name).second) << "listed twice";
    EXPECT_TRUE(isThemeColour(named.colour));
    // Each state colour must also be recognised once faded, since a disabled control draws it at
    // this opacity.
    EXPECT_TRUE(isThemeColour(named.colour.faded(kDisabledOpacity)));
  }
  // Keeps the loop from passing on an empty or badly shortened list.
  EXPECT_GT(names.size(), 100u);
}

TEST(StateColours, AStrayColourIsNotAThemeColour) {
  EXPECT_FALSE(isThemeColour(hex("#ff0000")));
  EXPECT_FALSE(isThemeColour(hex("#f18a5180")));  // the accent at half strength is no listed state
}

TEST(ColourText, WritesSheetAndDesignForms) {
  EXPECT_EQ(styleSheetText(token::kAccent), "#f18a51");
  // The sheet form writes alpha from 0 to 255, not as a fraction.
  EXPECT_EQ(styleSheetText(state::kChipBackground), "rgba(32, 29, 23, 184)");
  // The opaque accent faded gives 0x61, or 97 of 255, so the disabled opacity is about 0.38.
  EXPECT_EQ(hexText(token::kAccent.faded(kDisabledOpacity)), "#f18a5161");
}

}  // namespace
}  // namespace molvar::theme
