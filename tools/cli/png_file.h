// A picture written as a PNG file the way every file of the tool is written: atomically, and never over
// anything but a regular file. Only the commands built with Qt include this.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene/storage/atomic_file.h"

namespace molvar::cli {

inline Status writeFileBytes(const std::string& path, std::string_view bytes) {
  return writeFileAtomically(path, bytes, {}, NewFileAccess::standard);
}

inline Status writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return writeFileBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Fails with kFile when the picture cannot be encoded.
inline Status writePngFile(const QImage& image, const std::string& path) {
  QByteArray png;
  QBuffer buffer(&png);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return Status::failure(reasons::kFile);
  }
  return writeFileBytes(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace molvar::cli
