// The MaterialLibrary: one shared material pair per (material, style, variant) and one GL texture per
// (material, map), loaded from the asset source on first request and filtered with the library's
// anisotropy. A map that cannot be read stays empty and the surface draws with its flat values.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>

#include "render/asset_source.h"
#include "render/gl_objects.h"
#include "render/logic/material_pairs.h"

namespace molvar {

// A surface with its maps resolved to GL texture names (0: no map).
struct GpuSurface {
  SurfaceSpec spec;
  std::array<GLuint, 5> textures{};  // color, normal, rough, metal, ao
  double opacity = 1;
  std::array<float, 2> uvScale{1, 1};
};

struct GpuMaterialPair {
  GpuSurface outer;
  GpuSurface inner;
};

class MaterialLibrary {
 public:
  static constexpr float kMaxAnisotropy = 8;

  // `anisotropy` is capped at kMaxAnisotropy and at what the context offers.
  MaterialLibrary(const AssetSource& assets, float anisotropy);

  GLuint map(const TextureKey& key);
  // Loads the maps that are not cached yet, decoding their images side by side.
  void prefetch(std::span<const TextureKey> keys);
  std::shared_ptr<const GpuMaterialPair> get(Material material, std::optional<Style> style, int variant = 0);
  GpuSurface resolve(const SurfaceSpec& spec);

  // Uploads an image as a repeating, mipmapped texture; the library keeps it until it is destroyed.
  GLuint upload(const QImage& image, bool srgb);

  float anisotropy() const { return anisotropy_; }
  const std::vector<std::string>& requestedPaths() const { return requested_; }
  std::size_t pairCount() const { return materials_.size(); }

 private:
  const AssetSource& assets_;
  GLuint store(const TextureKey& key, const QImage& image);

  float anisotropy_;
  std::map<TextureKey, gl::Texture> textures_;
  std::vector<gl::Texture> images_;
  std::map<std::tuple<Material, int, int>, std::shared_ptr<const GpuMaterialPair>> materials_;
  std::vector<std::string> requested_;
};

// The context's largest anisotropy, or 1 without the extension.
float maxTextureAnisotropy();

}  // namespace molvar
