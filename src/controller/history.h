// The undo history: the undo points before each undoable action, the points that undo took back for
// redo, each within the same depth, and the snapshot the user took. It keeps only the points; the
// controller captures the world into them and puts the world back from them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "controller/controller_records.h"

namespace molvar {

inline constexpr std::size_t kHistoryDepth = 24;

class History {
 public:
  // The world as it is now, as an undo point; with the whole scene state when `whole` is set.
  using Capture = std::function<HistoryEntry(bool whole)>;

  explicit History(std::size_t depth = kHistoryDepth) : depth_(depth) {}

  // A new change: its undo point goes on top (the oldest goes past the depth) and the redo points go.
  void remember(HistoryEntry entry);
  // The point to go back to, taken off the undo points; the world as it is now goes onto the redo
  // points, captured as whole as the point taken back (undoing a load must be redoable as a load).
  // Nothing, and nothing captured, when there is nothing to undo.
  std::optional<HistoryEntry> undo(const Capture& current);
  // What the last undo took back, the other way round. Not `remember`: it is no new change, so the
  // rest of the redo points stay.
  std::optional<HistoryEntry> redo(const Capture& current);
  // A new scene: every point goes; the scene it replaces, when given, stays as the one undo point.
  void restart(std::optional<HistoryEntry> before);

  const std::vector<HistoryEntry>& undoable() const { return undo_; }
  const std::vector<HistoryEntry>& redoable() const { return redo_; }

  // --- The snapshot -----------------------------------------------------------------------------------
  const std::optional<SceneDocument>& snapshot() const { return snapshot_; }
  void setSnapshot(std::optional<SceneDocument> document) { snapshot_ = std::move(document); }

 private:
  std::optional<HistoryEntry> move(std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                   const Capture& current);
  void bound(std::vector<HistoryEntry>& points) const;

  std::size_t depth_;
  std::vector<HistoryEntry> undo_;  // newest last
  std::vector<HistoryEntry> redo_;  // newest last
  std::optional<SceneDocument> snapshot_;
};

}  // namespace molvar
