// The undo and redo points within their depth, and the snapshot.
#include "controller/history.h"

#include <utility>

namespace molvar {

void History::bound(std::vector<HistoryEntry>& points) const {
  // Points lie oldest first, so the surplus is cut from the front: at depth 24, a 25th entry
  // erases index 0. The size test keeps `end() - depth_` from pointing before `begin()`.
  if (points.size() > depth_) points.erase(points.begin(), points.end() - static_cast<long>(depth_));
}

void History::remember(HistoryEntry entry) {
  redo_.clear();
  undo_.push_back(std::move(entry));
  bound(undo_);
}

std::optional<HistoryEntry> History::move(std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                          const Capture& current) {
  if (from.empty()) return std::nullopt;
  HistoryEntry entry = std::move(from.back());
  from.pop_back();
  // Captured before the entry is returned, while the world is still the state being left.
  to.push_back(current(entry.scene != nullptr));
  bound(to);
  return entry;
}

std::optional<HistoryEntry> History::undo(const Capture& current) { return move(undo_, redo_, current); }

std::optional<HistoryEntry> History::redo(const Capture& current) { return move(redo_, undo_, current); }

void History::restart(std::optional<HistoryEntry> before) {
  // Only the two stacks are emptied; the user's snapshot stays.
  undo_.clear();
  redo_.clear();
  if (before) undo_.push_back(std::move(*before));
}

}  // namespace molvar
