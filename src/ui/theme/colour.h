// One sRGB colour with alpha, written in the theme as the designer wrote it: "#rrggbb" or "#rrggbbaa".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QColor>

namespace molvar::theme {

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  friend constexpr bool operator==(const Colour&, const Colour&) = default;

  // The same colour at a fraction of its opacity: a disabled control is drawn at 38 %.
  constexpr Colour faded(double opacity) const {
    return {r, g, b, static_cast<std::uint8_t>(a * opacity + 0.5)};
  }
  constexpr Colour opaque() const { return {r, g, b, 255}; }
};

namespace detail {
consteval int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "not a hexadecimal digit";  // a compile error: hex() only runs at compile time
}
consteval std::uint8_t hexByte(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(hexDigit(text[at]) * 16 + hexDigit(text[at + 1]));
}
}  // namespace detail

// A colour from its written form, checked while compiling.
consteval Colour hex(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) throw "a colour is #rrggbb or #rrggbbaa";
  if (text[0] != '#') throw "a colour starts with #";
  const std::uint8_t alpha = text.size() == 9 ? detail::hexByte(text, 7) : std::uint8_t{255};
  return {detail::hexByte(text, 1), detail::hexByte(text, 3), detail::hexByte(text, 5), alpha};
}

// No paint at all: a box without fill or border.
inline constexpr Colour kTransparent{0, 0, 0, 0};

inline QColor qcolor(Colour c) { return QColor(c.r, c.g, c.b, c.a); }

// "#rrggbb" for an opaque colour, else "#rrggbbaa", as the design writes it.
std::string hexText(Colour c);

// The colour as a style sheet writes it: "#rrggbb", or "rgba(r, g, b, a)" with alpha 0 to 255.
std::string styleSheetText(Colour c);

}  // namespace molvar::theme
