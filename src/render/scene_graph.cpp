/*
 * Builds a tree whose nodes own their children, and turns it depth first into a flat list of
 * world-space items.
 */
#include "render/scene_graph.h"

#include <algorithm>

namespace molvar {

// Each node is its own heap object, so the returned reference survives later growth of children_.
SceneNode& SceneNode::addChild() { return *children_.emplace_back(std::make_unique<SceneNode>()); }

bool SceneNode::removeChild(const SceneNode* child) {
  const auto it =
      std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return false;
  children_.erase(it);
  return true;
}

void SceneNode::flatten(std::vector<DrawItem>& out, const glm::mat4& parent) const {
  // Hides the whole subtree, including children that are themselves visible.
  if (!visible) return;
  const glm::mat4 world = parent * local;
  for (DrawItem item : items) {
    item.transform = world * item.transform;
    out.push_back(item);
  }
  for (const auto& child : children_) child->flatten(out, world);
}

}  // namespace molvar
