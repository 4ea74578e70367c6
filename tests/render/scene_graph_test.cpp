/*
 * Checks that flatten() lists the items of a node tree with each transform carried through its
 * parents, skipping hidden branches, and that removing a node takes its whole subtree along.
 */
#include "render/scene_graph.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace molvar {
namespace {

// The fourth column of a column-major matrix is its translation.
glm::vec3 originOf(const DrawItem& item) { return glm::vec3(item.transform[3]); }

TEST(SceneNode, ChildrenFollowTheirParentAndHiddenBranchesDrawNothing) {
  SceneNode root;
  SceneNode& piece = root.addChild();
  piece.local = glm::translate(glm::mat4(1), {2, 0, 0});
  piece.items.push_back({});
  SceneNode& decal = piece.addChild();
  decal.local = glm::translate(glm::mat4(1), {0, 0, 0.5f});
  decal.items.push_back({});
  decal.items.back().renderOrder = 3;
  SceneNode& hidden = root.addChild();
  hidden.visible = false;
  hidden.items.push_back({});

  std::vector<DrawItem> flat;
  root.flatten(flat);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(originOf(flat[0]), glm::vec3(2, 0, 0));
  EXPECT_EQ(originOf(flat[1]), glm::vec3(2, 0, 0.5f));
  EXPECT_EQ(flat[1].renderOrder, 3);

  piece.local = glm::translate(glm::mat4(1), {-1, 1, 0});
  flat.clear();
  root.flatten(flat);
  EXPECT_EQ(originOf(flat[1]), glm::vec3(-1, 1, 0.5f));

  EXPECT_TRUE(root.removeChild(&piece));
  // The new node is a grandchild of root, and removeChild() accepts direct children only.
  EXPECT_FALSE(root.removeChild(&hidden.addChild()));
  flat.clear();
  root.flatten(flat);
  EXPECT_TRUE(flat.empty());
}

}  // namespace
}  // namespace molvar
