// The records the sandbox controller hands out and keeps: its modes and tools, the status the interface
// shows, undo points and replay frames. Plain values, copied when handed on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/document.h"

namespace molvar {

// What the sandbox is doing: playing (`sandbox`), placing and editing (`build`), showing off (`cinema`),
// looking at the physics (`lab`) or flying about with the grab tool (`free`).
enum class Mode { sandbox, build, cinema, lab, free };

// What a primary click in the viewport does. `build` is only ever asked for (the toolbox's build entry,
// which switches to the build mode); the controller's tool is never `build`. `erase` reads and writes as
// "delete".
enum class Tool { select, grab, push, drop, impact, wind, erase, build };

std::string_view keyOf(Mode mode);
std::string_view keyOf(Tool tool);
std::optional<Mode> parseMode(std::string_view key);
std::optional<Tool> parseTool(std::string_view key);

// Everything the interface shows about the sandbox, as it was when the record was made. A fresh value
// on every call; the interface renders from it and never writes into it.
struct SandboxStatus {
  bool playing = false;
  double time = 0;  // the shown replay frame's time while one is shown, else the world's clock
  int fps = 0;
  int objects = 0;  // every piece in the world, fragments included
  int dynamic = 0;
  int debris = 0;  // pieces with a fragment record
  long long steps = 0;
  std::vector<std::string> selected;  // in selection order
  std::optional<Piece> piece;         // the primary piece as read from its body now
  std::optional<double> mass;
  std::optional<bool> asleep;
  double rate = 1;
  bool behind = false;    // the machine could not step the scene at `rate` in the last second
  double realRate = 1;    // simulated seconds per real second, as measured while playing
  double gravity = 9.81;  // downward, m/s²
  Mode mode = Mode::sandbox;
  Tool tool = Tool::select;
  double intensity = 0.74;  // the force tools' strength, 0 to 1
  CameraMode camera = CameraMode::orbit;
  Environment environment = Environment::industrial;
  std::string name;
  int replay = -1;     // the replay frame shown; -1 while the live scene is shown
  int rewindable = 0;  // frames in the replay buffer
  int undoable = 0;    // undo points kept
  int redoable = 0;    // undone points that redo can bring back
  bool replayPlaying = false;
  bool snapshot = false;  // a snapshot is stored
  bool lost = false;      // the drawing context is lost
  friend bool operator==(const SandboxStatus&, const SandboxStatus&) = default;
};

// The rest of the scene as it was before an action that changed more than pieces and bonds (a reset, a
// restored snapshot, a load): undoing such an action must not leave the old pieces in a world of other
// gravity, rate or stage that they never had.
struct SceneState {
  std::string id;
  std::string name;
  double gravity = 9.81;
  double rate = 1;
  Environment environment = Environment::industrial;
  SceneLight light;
  SceneCamera camera;
  SceneDocument start;
  std::optional<SceneDocument> checkpoint;
};

// The world before one undoable action.
struct HistoryEntry {
  std::vector<Piece> pieces;  // as read from the bodies: pose, velocities, sleep
  std::vector<Bond> bonds;
  // Only for the actions that replace the whole scene; shared, since undo and redo hand it back and forth.
  std::shared_ptr<const SceneState> scene;
};

// One recorded moment of the simulation.
struct ReplayFrame {
  double time = 0;  // the world's clock when it was recorded
  std::vector<Piece> pieces;
  long long steps = 0;  // the world's step count then, so a resumed world keeps counting from it
  // The bonds at that moment. Bonds change rarely, so consecutive frames share one list until one does.
  std::shared_ptr<const std::vector<Bond>> bonds;
};

}  // namespace molvar
