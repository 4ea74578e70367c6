// The build session's state: arming and proposing candidates, the settings, the gizmo drag.
#include "controller/build_session.h"

#include <utility>

namespace molvar {

void BuildSession::arm(Shape shape, Piece candidate) {
  placement_ = shape;
  ghost_ = std::move(candidate);
}

void BuildSession::disarm() {
  placement_.reset();
  ghost_.reset();
}

void BuildSession::propose(Piece candidate, bool blocked) {
  ghost_ = std::move(candidate);
  collision_ = blocked;
}

// The tests ask whether a field is present, not what it holds, so a `snap` of false is applied.
void BuildSession::configure(const BuildSettings& changes) {
  if (changes.transformMode) transformMode_ = *changes.transformMode;
  if (changes.snap) snap_ = *changes.snap;
  if (changes.surface) surface_ = *changes.surface;
}

void BuildSession::startDrag(EditStart start) {
  transforming_ = true;
  editStart_ = std::move(start);
}

// The exchange empties `editStart_`, so a second call returns nothing and one drag cannot be
// committed twice. `transforming_` is left to `stopDrag`.
std::optional<EditStart> BuildSession::takeEdit() { return std::exchange(editStart_, std::nullopt); }

}  // namespace molvar
