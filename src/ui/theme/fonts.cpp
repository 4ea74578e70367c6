#include "ui/theme/fonts.h"

#include <array>
#include <map>
#include <mutex>

#include <QByteArray>
#include <QFontDatabase>

#include "assets/asset_table.h"

namespace molvar::theme {

namespace {

constexpr std::array kFaces = {
    FontFace{"assets/fonts/inter-400.otf", Family::body, 400},
    FontFace{"assets/fonts/inter-500.otf", Family::body, 500},
    FontFace{"assets/fonts/inter-600.otf", Family::body, 600},
    FontFace{"assets/fonts/inter-700.otf", Family::body, 700},
    FontFace{"assets/fonts/barlow-condensed-600.ttf", Family::display, 600},
    FontFace{"assets/fonts/barlow-condensed-700.ttf", Family::display, 700},
    FontFace{"assets/fonts/ibm-plex-mono-500.ttf", Family::mono, 500},
};

// Qt's font database keeps a second copy of a face that is added twice; remember which are in, by the
// database's id, which stops naming a family once the face has been removed.
std::mutex registeredMutex;
std::map<std::string_view, int> registeredIds;

bool isRegistered(std::string_view path) {
  const auto found = registeredIds.find(path);
  return found != registeredIds.end() && !QFontDatabase::applicationFontFamilies(found->second).isEmpty();
}

int registerFace(const AssetTable& assets, const FontFace& face) {
  const AssetRead read = assets.bytes(face.path);
  if (!read.ok() || read.bytes.empty()) return -1;
  // The database keeps the array it is given for the program's life, so it gets its own copy.
  const QByteArray data(reinterpret_cast<const char*>(read.bytes.data()),
                        static_cast<qsizetype>(read.bytes.size()));
  const int id = QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) return -1;
  if (QFontDatabase::applicationFontFamilies(id).contains(QString::fromUtf8(familyName(face.family))))
    return id;
  QFontDatabase::removeApplicationFont(id);  // a file of another family under this face's name
  return -1;
}

}  // namespace

std::span<const FontFace> fontFaces() { return kFaces; }

FontRegistration registerEmbeddedFonts(const AssetTable& assets) {
  FontRegistration result;
  const std::lock_guard lock(registeredMutex);
  for (const FontFace& face : kFaces) {
    if (isRegistered(face.path)) {
      ++result.registered;
      continue;
    }
    if (const int id = registerFace(assets, face); id >= 0) {
      registeredIds[face.path] = id;
      ++result.registered;
    } else {
      result.failed.emplace_back(face.path);
    }
  }
  return result;
}

}  // namespace molvar::theme
