/*
 * Loads texture files and painted images into GL textures and caches them, along with the material
 * pairs built on them. A request goes from get through prefetch, which reads and decodes on worker
 * threads, to resolve, which collects the texture names. GL calls stay on the calling thread,
 * which needs a current context. While deferring, textures are handed out with placeholder pixels
 * and their futures wait in pending_ until uploadDeferred fills the same names.
 */
#include "render/material_library.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>

namespace molvar {
namespace {

// Takes the place of an absent style in the cache key.
constexpr int kNoStyle = -1;

void setSampling(float anisotropy) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

}  // namespace

float maxTextureAnisotropy() {
  // Mesa's software rasteriser can stall for minutes in anisotropic lookups at grazing angles (seen with
  // llvmpipe of Mesa 22.3 on the endless floor), so software GL filters without it.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"))) return 1;
  if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
      !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    return 1;
  }
  // Starts at 1, so a failed query still leaves a usable value.
  GLfloat largest = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
  return largest;
}

// Asks the driver for its limit, so a context must already be current. A request of 16 on hardware
// that offers 16 ends at 8, and one of 0 at 1. The asset source is kept by reference and must
// outlive the library.
MaterialLibrary::MaterialLibrary(const AssetSource& assets, float anisotropy)
    : assets_(assets),
      anisotropy_(std::clamp(std::min(anisotropy, maxTextureAnisotropy()), 1.0f, kMaxAnisotropy)) {}

// Nothing is looked up here: uploading the same image twice makes two textures.
GLuint MaterialLibrary::upload(const QImage& image, bool srgb) {
  // Rows go bottom-up so that texture coordinate v = 0 is the image's bottom edge.
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
  gl::Texture texture = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.constBits());
  glGenerateMipmap(GL_TEXTURE_2D);
  setSampling(anisotropy_);
  const GLuint name = texture.get();
  images_.push_back(std::move(texture));
  return name;
}

// `rgba` is already RGBA8888 with its rows bottom-up.
void MaterialLibrary::fill(GLuint texture, const QImage& rgba, bool srgb) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, rgba.constBits());
  glGenerateMipmap(GL_TEXTURE_2D);
  setSampling(anisotropy_);
}

// While deferring, `paint` runs on another thread after this call has returned, so it must not use
// the GL context or refer to anything that may be gone by then.
GLuint MaterialLibrary::upload(std::function<QImage()> paint, bool srgb) {
  if (!deferred_) return upload(paint(), srgb);
  QImage clear(4, 4, QImage::Format_RGBA8888);
  clear.fill(Qt::transparent);
  gl::Texture texture = gl::makeTexture();
  fill(texture.get(), clear, srgb);
  const GLuint name = texture.get();
  images_.push_back(std::move(texture));
  pending_.push_back({srgb, name, std::async(std::launch::async, [paint = std::move(paint)] {
                        return paint().convertToFormat(QImage::Format_RGBA8888).mirrored();
                      })});
  return name;
}

// Expects an image already converted and flipped. A null image is stored as an empty texture, so
// an unreadable file is not tried again at the next request.
GLuint MaterialLibrary::store(const TextureKey& key, const QImage& image) {
  gl::Texture texture;
  if (!image.isNull()) {
    texture = gl::makeTexture();
    fill(texture.get(), image, isSrgbMap(key.map));
  }
  const GLuint name = texture.get();
  textures_.emplace(key, std::move(texture));
  return name;
}

// The budget counts finished entries, including those that could not be read. With three pending,
// the first still decoding, a budget of 1 and no wait, the first is skipped, the second is
// uploaded and the result is true.
bool MaterialLibrary::uploadDeferred(std::size_t budget, bool wait) {
  std::size_t uploaded = 0;
  for (auto it = pending_.begin(); it != pending_.end() && uploaded < budget;) {
    if (!wait && it->image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    // A map that cannot be read keeps its neutral texel: the surface draws with its flat values.
    const QImage image = it->image.get();
    if (!image.isNull()) fill(it->name, image, it->srgb);
    it = pending_.erase(it);
    ++uploaded;
  }
  return !pending_.empty();
}

GLuint MaterialLibrary::map(const TextureKey& key) {
  if (const auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  // prefetch enters the key whether or not it defers and even if the file cannot be read, so the
  // lookup below finds it.
  prefetch(std::span(&key, 1));
  return textures_.at(key).get();
}

void MaterialLibrary::prefetch(std::span<const TextureKey> keys) {
  std::vector<TextureKey> missing;
  for (const TextureKey& key : keys) {
    // Also drops repeats within one request, such as a map shared by the outer and inner surface.
    if (!textures_.contains(key) && std::find(missing.begin(), missing.end(), key) == missing.end()) {
      missing.push_back(key);
    }
  }
  // Reading, decoding and converting need no context, so they run side by side; the uploads stay on
  // this thread.
  std::vector<std::future<QImage>> decoded;
  for (const TextureKey& key : missing) {
    const std::string path = texturePath(key);
    requested_.push_back(path);
    // Several of these run at once, so the asset source must allow reads in parallel. The path is
    // copied because the loop variable ends first. A future from std::async waits when it is
    // destroyed, so the library cannot go away under a running decode.
    decoded.push_back(std::async(std::launch::async, [this, path] {
      QImage image;
      if (const auto bytes = assets_.read(path))
        image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
      // Rows go bottom-up so that texture coordinate v = 0 is the image's bottom edge.
      return image.isNull() ? image : image.convertToFormat(QImage::Format_RGBA8888).mirrored();
    }));
  }
  if (!deferred_) {
    // Waits for each image in turn, while the others keep decoding.
    for (std::size_t i = 0; i < missing.size(); ++i) store(missing[i], decoded[i].get());
    return;
  }
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const TextureKey& key = missing[i];
    // Mipmapped like the real map will be: a software driver keys its compiled programs by that too.
    QImage neutral(4, 4, QImage::Format_RGBA8888);
    // This colour decodes to a normal pointing almost straight out of the surface, so lighting is
    // unchanged until the real map arrives.
    neutral.fill(key.map == TextureMap::normal ? QColor(128, 128, 255) : QColor(Qt::white));
    gl::Texture texture = gl::makeTexture();
    fill(texture.get(), neutral, isSrgbMap(key.map));
    // The name must be read before the texture is moved into the cache.
    pending_.push_back({isSrgbMap(key.map), texture.get(), std::move(decoded[i])});
    textures_.emplace(key, std::move(texture));
  }
}

GpuSurface MaterialLibrary::resolve(const SurfaceSpec& spec) {
  GpuSurface surface;
  surface.spec = spec;
  // The order is the one surfaceVariant expects for its map flags. Unset maps keep the name 0.
  const std::array<const std::optional<TextureKey>*, 5> maps{&spec.colorMap, &spec.normalMap, &spec.roughMap,
                                                             &spec.metalMap, &spec.aoMap};
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (*maps[i]) surface.textures[i] = map(**maps[i]);
  }
  return surface;
}

std::shared_ptr<const GpuMaterialPair> MaterialLibrary::get(Material material, std::optional<Style> style,
                                                            int variant) {
  const auto key = std::make_tuple(material, style ? static_cast<int>(*style) : kNoStyle, variant);
  if (const auto it = materials_.find(key); it != materials_.end()) return it->second;
  const MaterialPairSpec spec = materialPair(material, style, variant);
  std::vector<TextureKey> keys;
  for (const SurfaceSpec* surface : {&spec.outer, &spec.inner}) {
    for (const auto* key :
         {&surface->colorMap, &surface->normalMap, &surface->roughMap, &surface->metalMap, &surface->aoMap}) {
      if (*key) keys.push_back(**key);
    }
  }
  // Requests the maps of both surfaces together so that they decode in parallel; left to resolve,
  // they would load one after another.
  prefetch(keys);
  auto pair = std::make_shared<GpuMaterialPair>(GpuMaterialPair{resolve(spec.outer), resolve(spec.inner)});
  // Caching is fine even while deferring, since later uploads keep the texture names.
  materials_.emplace(key, pair);
  return pair;
}

}  // namespace molvar
