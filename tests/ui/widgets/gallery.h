// A picture of every control of the theme in each of its states, side by side: normal, under the
// pointer, active (pressed, checked, on, open or being edited), disabled, and with the keyboard focus.
#pragma once

#include <vector>

#include <QImage>
#include <QString>

namespace molvar::testing {

enum class GalleryState { normal, hover, active, disabled, focus };
inline constexpr GalleryState kGalleryStates[] = {GalleryState::normal, GalleryState::hover,
                                                  GalleryState::active, GalleryState::disabled,
                                                  GalleryState::focus};

struct GalleryRow {
  QString name;
  std::vector<QImage> cells;  // one per state, in the order of kGalleryStates
  bool hovers = true;         // whether the pointer changes it
  bool focuses = true;        // whether it takes the keyboard focus
  bool activates = true;      // whether it has an active look
  bool disables = true;       // whether it fades when disabled (the decorations do not)
};

// Makes, dresses and grabs every control; needs the themed application and a window system that can
// activate a window (Xvfb or the offscreen platform).
std::vector<GalleryRow> galleryRows();

// The rows laid out as one picture with a title, the states' names above the columns and each
// control's name at the left of its row.
QImage composeGallery(const std::vector<GalleryRow>& rows);

}  // namespace molvar::testing
