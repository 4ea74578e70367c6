/*
 * Converts a window state to and from JSON text and keeps it in a file whose place depends on the
 * platform. Reading is all or nothing: a missing, oversized or malformed file, or one bad field,
 * gives no state, and the caller is not told which. Writing replaces the whole file in one step.
 * Moving a file from the older place is a separate call, which has to come before the read to
 * affect it.
 */
#include "main/window_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

#include "scene/storage/json_input.h"

namespace molvar {

namespace {

using Json = nlohmann::json;

// A state file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kLargestStateFile = 64 * 1024;
constexpr int kIndent = 2;

// Accepts only a JSON integer from low to high, both included; 800.0 is a floating-point value to
// the parser and is turned down. The caller must pass a high of zero or more, as it is compared
// unsigned below.
std::optional<std::int64_t> integerField(const Json& object, const char* name, std::int64_t low,
                                         std::int64_t high) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  std::int64_t value = 0;
  if (it->is_number_unsigned()) {
    const auto raw = it->get<std::uint64_t>();
    // Checked before the cast: 18446744073709551615 would otherwise become -1 and could pass as a
    // coordinate.
    if (raw > static_cast<std::uint64_t>(high)) return std::nullopt;
    value = static_cast<std::int64_t>(raw);
  } else {
    value = it->get<std::int64_t>();
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<bool> flagField(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<WindowState> stateFromObject(const Json& object) {
  const auto width = integerField(object, "width", 1, kLargestWindowExtent);
  const auto height = integerField(object, "height", 1, kLargestWindowExtent);
  const auto x = integerField(object, "x", -kLargestWindowCoordinate, kLargestWindowCoordinate);
  const auto y = integerField(object, "y", -kLargestWindowCoordinate, kLargestWindowCoordinate);
  const auto prevX = integerField(object, "prev_x", -kLargestWindowCoordinate, kLargestWindowCoordinate);
  const auto prevY = integerField(object, "prev_y", -kLargestWindowCoordinate, kLargestWindowCoordinate);
  const auto maximized = flagField(object, "maximized");
  const auto visible = flagField(object, "visible");
  const auto decorated = flagField(object, "decorated");
  const auto fullscreen = flagField(object, "fullscreen");
  // One missing field rejects the whole state, so a field added here makes files written before it
  // unreadable.
  if (!width || !height || !x || !y || !prevX || !prevY || !maximized || !visible || !decorated ||
      !fullscreen) {
    return std::nullopt;
  }
  WindowState state;
  // The narrowing casts rely on the limits used above fitting 32 bits.
  state.width = static_cast<std::uint32_t>(*width);
  state.height = static_cast<std::uint32_t>(*height);
  state.x = static_cast<std::int32_t>(*x);
  state.y = static_cast<std::int32_t>(*y);
  state.prevX = static_cast<std::int32_t>(*prevX);
  state.prevY = static_cast<std::int32_t>(*prevY);
  state.maximized = *maximized;
  state.visible = *visible;
  state.decorated = *decorated;
  state.fullscreen = *fullscreen;
  return state;
}

}  // namespace

std::optional<WindowState> windowStateFromText(std::string_view text, std::string_view label) {
  const auto document = parseUntrustedJson(text);
  if (!document || !document->is_object()) return std::nullopt;
  const auto member = document->find(std::string(label));
  if (member == document->end() || !member->is_object()) return std::nullopt;
  return stateFromObject(*member);
}

// The ordered JSON type keeps the fields in the order they are added, where the plain one would
// sort them by name. The names must match those in stateFromObject.
std::string windowStateText(const WindowState& state, std::string_view label) {
  nlohmann::ordered_json window;
  window["width"] = state.width;
  window["height"] = state.height;
  window["x"] = state.x;
  window["y"] = state.y;
  window["prev_x"] = state.prevX;
  window["prev_y"] = state.prevY;
  window["maximized"] = state.maximized;
  window["visible"] = state.visible;
  window["decorated"] = state.decorated;
  window["fullscreen"] = state.fullscreen;
  nlohmann::ordered_json document;
  document[std::string(label)] = window;
  return document.dump(kIndent) + "\n";
}

namespace {

// Passes the length along, since a string view need not end in a null byte.
QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString defaultWindowStatePath() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // A relative path in the variable is invalid under the freedesktop base-directory rules: ignored.
  QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
  if (stateHome.isEmpty() || QDir::isRelativePath(stateHome)) {
    stateHome = QDir::homePath() + QStringLiteral("/.local/state");
  }
  return QDir(stateHome).filePath(fromView(kStateFolderName) + QLatin1Char('/') +
                                  fromView(kWindowStateFileName));
#else
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(folder).filePath(fromView(kWindowStateFileName));
#endif
}

QString legacyWindowStatePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(folder).filePath(fromView(kLegacyWindowStateFileName));
}

// A file already at the current path wins and the older one stays where it is. False covers both
// nothing to move and a failed move.
bool moveLegacyWindowState(const QString& legacy, const QString& current) {
  if (legacy == current || QFileInfo::exists(current) || !QFileInfo(legacy).isFile()) return false;
  // The rename does not create folders, so the target's folder has to exist first.
  if (!QDir().mkpath(QFileInfo(current).absolutePath())) return false;
  return QFile::rename(legacy, current);
}

std::optional<WindowState> WindowStateFile::read() const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the limit is enough to tell: 65536 bytes are accepted, 65537 are not.
  const QByteArray bytes = file.read(kLargestStateFile + 1);
  if (bytes.size() > kLargestStateFile) return std::nullopt;
  return windowStateFromText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

WindowStateWrite WindowStateFile::write(const WindowState& state) const {
  const QFileInfo info(path_);
  if (!QDir().mkpath(info.absolutePath())) return {false, "cannot create " + info.absolutePath()};
  // The text goes to a temporary file that replaces the real one only at commit, so a failure
  // before that leaves the earlier state readable.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return {false, file.errorString()};
  const std::string text = windowStateText(state);
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    file.cancelWriting();
    return {false, file.errorString()};
  }
  if (!file.commit()) return {false, file.errorString()};
  return {true, {}};
}

}  // namespace molvar
