// The remembered geometry of the window between runs: "window-state.json" in the user's state folder
// ($XDG_STATE_HOME/molvar), kept apart from the saves; earlier versions kept it as ".window-state.json" in
// the application-data folder, from where the first start moves it. One member per window label (Molvar has
// only "main"), each with ten fields in physical pixels. A file that is missing, unreadable or not exactly of
// this shape counts as no state at all, so the window opens at its default place instead of somewhere
// strange.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace molvar {

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kWindowStateFileName = "window-state.json";
inline constexpr std::string_view kLegacyWindowStateFileName = ".window-state.json";
inline constexpr std::string_view kStateFolderName = "molvar";

struct WindowState {
  std::uint32_t width = 0;  // inner size
  std::uint32_t height = 0;
  std::int32_t x = 0;  // outer top-left corner
  std::int32_t y = 0;
  std::int32_t prevX = 0;  // outer top-left corner before maximizing or going fullscreen
  std::int32_t prevY = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

// Larger than any real screen arrangement, small enough that every window system accepts it.
inline constexpr std::int64_t kLargestWindowExtent = 32767;
inline constexpr std::int64_t kLargestWindowCoordinate = 65535;

// The state stored under `label`, when the text is a JSON object whose member is complete and in range.
std::optional<WindowState> windowStateFromText(std::string_view text,
                                               std::string_view label = kMainWindowLabel);

// The file's text for one window: two-space indentation, a final newline.
std::string windowStateText(const WindowState& state, std::string_view label = kMainWindowLabel);

// The file in the user's state folder: $XDG_STATE_HOME/molvar/window-state.json, with ~/.local/state for an
// unset, empty or relative XDG_STATE_HOME; on systems without XDG folders, the application-data folder.
QString defaultWindowStatePath();
// Where earlier versions kept it: ".window-state.json" in the application-data folder.
QString legacyWindowStatePath();
// Moves the file at `legacy` to `current` when only the legacy one exists; true when it moved it.
bool moveLegacyWindowState(const QString& legacy, const QString& current);

struct WindowStateWrite {
  bool ok = false;
  QString error;
};

class WindowStateFile {
 public:
  explicit WindowStateFile(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }

  std::optional<WindowState> read() const;

  // Written aside and renamed over the old file, so a crash mid-write leaves the previous state whole.
  WindowStateWrite write(const WindowState& state) const;

 private:
  QString path_;
};

}  // namespace molvar
