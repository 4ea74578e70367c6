/*
 * Wraps, blurs and shrinks planes without altering the source it is given. blurWrapped runs
 * boxPass along the rows and then the columns, twice over, each pass feeding a new plane to the
 * next. downsample reads whole blocks inside the plane, so it needs no wrapping.
 */
#include "plane.h"

namespace molvar::assetgen {
namespace {

int wrapIndex(int i, int n) {
  const int r = i % n;
  return r < 0 ? r + n : r;
}

// One pass of a running-sum box filter along rows (horizontal) or columns.
Plane boxPass(const Plane& source, int radius, bool horizontal) {
  // A separate output is needed because the running sum later subtracts source texels whose
  // blurred values are already written.
  Plane out(source.width, source.height);
  const int length = horizontal ? source.width : source.height;
  const int lines = horizontal ? source.height : source.width;
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    auto sample = [&](int i) {
      const int w = wrapIndex(i, length);
      return horizontal ? source.at(w, line) : source.at(line, w);
    };
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += sample(i);
    for (int i = 0; i < length; ++i) {
      (horizontal ? out.at(i, line) : out.at(line, i)) = static_cast<float>(sum) * scale;
      // Slides the window by one texel, so the cost does not grow with the radius: with radius 2,
      // moving on from i = 0 adds texel 3 and drops texel -2.
      sum += sample(i + radius + 1) - sample(i - radius);
    }
  }
  return out;
}

}  // namespace

float Plane::wrapped(int x, int y) const { return at(wrapIndex(x, width), wrapIndex(y, height)); }
float& Plane::wrapped(int x, int y) { return at(wrapIndex(x, width), wrapIndex(y, height)); }

Plane blurWrapped(const Plane& source, int radius) {
  Plane result = source;
  // Two box passes weigh texels as a triangle reaching twice the radius each way.
  for (int pass = 0; pass < 2; ++pass) {
    result = boxPass(boxPass(result, radius, true), radius, false);
  }
  return result;
}

Plane downsample(const Plane& source, int factor) {
  Plane out(source.width / factor, source.height / factor);
  const float scale = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float sum = 0;
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) sum += source.at(x * factor + dx, y * factor + dy);
      }
      out.at(x, y) = sum * scale;
    }
  }
  return out;
}

}  // namespace molvar::assetgen
