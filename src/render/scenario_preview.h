// The scenario previews of the library's tiles: each scenario's document drawn from its own camera, on
// its stage, at a fixed small size, as the committed "/assets/previews/KEY.webp" images show it.
#pragma once

#include <QImage>

#include "render/render_stage.h"
#include "scene/document.h"

namespace molvar {

inline constexpr int kPreviewWidth = 320;
inline constexpr int kPreviewHeight = 180;
inline constexpr float kPreviewWebpQuality = 82;

// With a stage whose host is kPreviewWidth × kPreviewHeight at ratio 1. Replaces the stage's pieces by
// the document's, at rest where the document puts them. Pieces are renamed by their order first: a
// scenario's ids are fresh on every build, and an unstyled piece's shade follows its id.
QImage renderPreview(RenderStage& stage, const SceneDocument& document);

}  // namespace molvar
