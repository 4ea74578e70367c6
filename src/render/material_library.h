// The MaterialLibrary: one shared material pair per (material, style, variant) and one GL texture per
// (material, map), loaded from the asset source on first request and filtered with the library's
// anisotropy. A map that cannot be read stays empty and the surface draws with its flat values.
#pragma once

#include <array>
#include <functional>
#include <future>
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

  // While deferring, a map not cached yet is handed out at once as a neutral image (white, or a
  // flat normal) while its file decodes in the background; `uploadDeferred` later fills the same texture
  // names with the real images, so the surfaces made meanwhile need no change.
  void setDeferred(bool deferred) { deferred_ = deferred; }
  // Uploads up to `budget` decoded maps, waiting for those still decoding only when `wait`; whether some
  // remain.
  bool uploadDeferred(std::size_t budget, bool wait);
  bool hasDeferred() const { return !pending_.empty(); }
  std::shared_ptr<const GpuMaterialPair> get(Material material, std::optional<Style> style, int variant = 0);
  GpuSurface resolve(const SurfaceSpec& spec);

  // Uploads an image as a repeating, mipmapped texture; the library keeps it until it is destroyed.
  GLuint upload(const QImage& image, bool srgb);
  // The same for the image that `paint` makes; while deferring, it paints in the background and the
  // texture stays transparent until `uploadDeferred` fills it.
  GLuint upload(std::function<QImage()> paint, bool srgb);

  float anisotropy() const { return anisotropy_; }
  const std::vector<std::string>& requestedPaths() const { return requested_; }
  std::size_t pairCount() const { return materials_.size(); }

 private:
  const AssetSource& assets_;
  struct Pending {
    bool srgb = false;
    GLuint name = 0;
    std::future<QImage> image;  // already in upload order and format
  };
  GLuint store(const TextureKey& key, const QImage& image);
  void fill(GLuint texture, const QImage& rgba, bool srgb);
  bool deferred_ = false;
  std::vector<Pending> pending_;

  float anisotropy_;
  std::map<TextureKey, gl::Texture> textures_;
  std::vector<gl::Texture> images_;
  std::map<std::tuple<Material, int, int>, std::shared_ptr<const GpuMaterialPair>> materials_;
  std::vector<std::string> requested_;
};

// The context's largest anisotropy, or 1 without the extension.
float maxTextureAnisotropy();

}  // namespace molvar
