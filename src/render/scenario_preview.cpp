/*
 * Turns a live stage into a still of one document by emptying it, applying the document's settings
 * and adding its pieces before the image is read.
 */
#include "render/scenario_preview.h"

#include <string>
#include <vector>

namespace molvar {

QImage renderPreview(RenderStage& stage, const SceneDocument& document) {
  std::vector<std::string> old;
  // Ids are copied before any removal, so no loop reads a mesh that remove may have dropped.
  for (const StageMesh* mesh : stage.picks()) old.push_back(mesh->piece.id);
  for (const std::string& id : old) stage.remove(id);
  stage.particles().clear();
  Preferences prefs = defaultPreferences();
  prefs.quality = Quality::high;
  stage.settings(prefs);
  stage.setEnvironment(document.environment);
  stage.tune(document.light);
  stage.camera().restore(document.camera);
  for (std::size_t i = 0; i < document.pieces.size(); ++i) {
    Piece piece = document.pieces[i];
    piece.id = "preview-" + std::to_string(i);
    stage.add(piece, {piece.position, piece.rotation}, std::nullopt);
  }
  return stage.image();
}

}  // namespace molvar
