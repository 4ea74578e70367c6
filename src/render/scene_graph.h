// A small scene graph: nodes with a local transform, a visibility flag, their own draw items and
// children. Flattening walks it in insertion order and composes transforms, so a child (a decal, an
// outline) follows its parent; the renderer then orders the flat list by render order.
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "render/renderer.h"

namespace molvar {

class SceneNode {
 public:
  glm::mat4 local{1};
  bool visible = true;
  std::vector<DrawItem> items;  // each item's transform is relative to this node

  SceneNode& addChild();
  // Detaches and destroys `child` and its subtree; false when it is not a child of this node.
  bool removeChild(const SceneNode* child);
  const std::vector<std::unique_ptr<SceneNode>>& children() const { return children_; }

  // Appends the items of every visible node, with world transforms.
  void flatten(std::vector<DrawItem>& out, const glm::mat4& parent = glm::mat4(1)) const;

 private:
  std::vector<std::unique_ptr<SceneNode>> children_;
};

}  // namespace molvar
