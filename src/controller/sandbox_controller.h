// The SandboxController: the one object that ties the sandbox together. It owns the physics world, the
// viewport (drawing, picking, gizmo, camera, dust) and the audio engine, runs the display-frame loop, and
// keeps every piece of sandbox state that is not physics. The interface renders from the SandboxStatus
// it publishes and calls its operations.
//
//   Construction and lifetime  create, dispose                                   sandbox_controller.cpp
//   Frame loop and feedback    tick, the impact feedback, automatic slow motion  sandbox_frame.cpp
//                              (its deadlines, pace and slow motion are the FrameLoop's)
//   Status and settings        status (one per operation: Publish), settings,   sandbox_controller.cpp
//                              setEnvironment, setLight
//   Selection, modes, tools    setSelection, getSelected, setMode, setTool, setCamera, focus
//   Scene and transport        setName, useId, live, load, reset, play, singleStep, setRate,
//                              setGravity, clearDebris                           scene_transport.cpp
//   Pointer tools              listen and the input handlers                     sandbox_pointer.cpp
//                              (the tool, strength, grab plane and pointer are the PointerTools')
//   Placement and editing      place … syncTransform                             placement.cpp, editing.cpp
//                              (the placement, ghost, settings and gizmo drag are the BuildSession's)
//   History and snapshots      remember, undo, redo, takeSnapshot, restoreSnapshot  sandbox_history.cpp
//                              (the points and the snapshot are the History's)
//   Replay                     recording, showFrame, seek, toggleReplay, replayExit, playback  replay.cpp
//                              (the frames, the shown one and playback are the ReplayRecorder's)
//                              resumeFromFrame                                   replay_resume.cpp
//
// Plain C++: the host (controller_host.h) supplies the clock, the frame callbacks, input and the
// viewport, so the whole controller also runs headless against a fake viewport.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/core/audio_engine.h"
#include "controller/build_session.h"
#include "controller/controller_host.h"
#include "controller/controller_records.h"
#include "controller/frame_loop.h"
#include "controller/history.h"
#include "controller/pointer_tools.h"
#include "controller/replay_recorder.h"
#include "controller/viewport.h"
#include "physics/physics_world.h"
#include "scene/builders/scenarios.h"
#include "scene/document.h"

namespace molvar {

// The set of selected piece ids, in the order they were selected; the first is the primary piece.
class Selection {
 public:
  Selection() = default;
  explicit Selection(std::vector<std::string> ids);
  bool contains(const std::string& id) const;
  void add(const std::string& id);  // at the end; nothing when already there
  bool remove(const std::string& id);
  void clear() { ids_.clear(); }
  bool empty() const { return ids_.empty(); }
  std::size_t size() const { return ids_.size(); }
  const std::vector<std::string>& ids() const { return ids_; }

 private:
  std::vector<std::string> ids_;
};

// One piece's changes for `edit`; absent fields stay as they are. A new material clears the style.
struct PieceEdit {
  std::optional<std::string> name;
  std::optional<Material> material;
  std::optional<BodyKind> kind;
  std::optional<bool> breakable;
  std::optional<Vec3> position;
  std::optional<Vec3> size;
  std::optional<Quat> rotation;
};

// Replay capacity and spacing.
inline constexpr std::size_t kReplayCapacity = 81;
inline constexpr double kReplaySpacing = 0.095;   // simulated seconds between recorded frames
inline constexpr double kReplayStepLimit = 0.12;  // real seconds playback advances per display frame
inline constexpr std::string_view kFallbackName = "Molvar";
inline constexpr std::size_t kNameUnits = 100;  // UTF-16 code units of a scene name

// The controller hears the physics world's reports itself, privately: nothing else assigns them.
class SandboxController : private PhysicsListener {
 public:
  using UpdateUI = std::function<void(const SandboxStatus&)>;
  using Alert = std::function<void(std::string_view key)>;  // a text-catalogue key

  // --- Construction and lifetime ----------------------------------------------------------------------
  // Builds the physics world and the audio engine, then the viewport on the host; when the viewport
  // cannot be made, both are disposed, nothing is returned and `error` says why. Loads the initial
  // document as the start, listens to input and asks for the first frame. `updateUI` may run during
  // construction.
  static std::unique_ptr<SandboxController> create(ControllerHost& host, const SceneDocument& initial,
                                                   const Preferences& prefs, UpdateUI updateUI, Alert alert,
                                                   std::string& error);
  ~SandboxController() override;
  SandboxController(const SandboxController&) = delete;
  SandboxController& operator=(const SandboxController&) = delete;
  // Stops the loop and the input, then releases the viewport, the physics world and the audio engine.
  void dispose();

  // --- Frame loop -------------------------------------------------------------------------------------
  // One turn of the loop, with the display frame's timestamp in ms on the host's clock.
  void tick(double now);

  // --- Status and settings ----------------------------------------------------------------------------
  SandboxStatus makeStatus() const;
  // Hands a fresh SandboxStatus to `updateUI`; inside an operation, once at the operation's end.
  void status();
  void settings(const Preferences& prefs);
  void setEnvironment(Environment key, bool announce = true);
  void setLight(const SceneLight& light);  // publishes no status

  // --- Selection, modes and tools ---------------------------------------------------------------------
  void setSelection(const std::vector<std::string>& ids);
  std::vector<std::string> getSelected() const;  // the selected pieces that are still live, in order
  void setMode(Mode mode);
  void setTool(Tool tool);
  // The strength of the force tools, held from 0 to 1; anything but a number changes nothing.
  void setIntensity(double strength);
  void setCamera(CameraMode mode);
  // Puts the camera where a recorded view had it (a take's camera path); publishes no status.
  void viewFrom(const SceneCamera& view);
  void focus();
  // The camera's own input from the drawing surface (navigation keys, orbit and pan drags, wheel, touch)
  // and its reset; publishes no status.
  void navigate(const CameraInput& input);

  // --- Sound ------------------------------------------------------------------------------------------
  // The first user gesture lets the sound start; the interface's own click for a pressed control.
  void unlockAudio();
  void click();

  // --- Scene and transport ----------------------------------------------------------------------------
  void setName(std::string_view text);
  void useId(const std::string& id);
  // The live scene as a document the validator accepts: values read from the bodies are brought inside
  // the document's ranges.
  SceneDocument live() const;
  // Replaces the scene. The scene it replaces stays one undo away (after the first load), so loading over
  // the user's work never loses it; the rest of the history goes. Returns whether the replaced scene had
  // changed since it was loaded (an undo point, or the simulation had run).
  bool load(const SceneDocument& document, bool newStart = true);
  void reset();
  void play(std::optional<bool> flag = std::nullopt);  // without a flag: the opposite of now
  void singleStep();
  void setRate(double rate);
  void setGravity(double gravity);
  void clearDebris();
  // A scripted action on the live world (molvar-cli's `act`, a take played back): the live scene is shown
  // first. No undo point, since a script is no edit of the user's, and no status: a script says when.
  void act(const std::function<void(PhysicsWorld&)>& action);

  // --- Pointer tools ----------------------------------------------------------------------------------
  // The piece under a viewport point, in window pixels, where the last drawn frame put the meshes.
  std::optional<HitResult> pick(double x, double y) { return render_->pick(x, y); }
  // Subscribes the input handlers to the host and the gizmo notifications to the viewport.
  void listen();

  // --- Placement and editing --------------------------------------------------------------------------
  void place(Shape shape, std::optional<Material> material = std::nullopt);
  void updateGhost(double x, double y);
  void cancelPlacement();
  void addStructure(Structure structure);
  bool replace(const std::vector<Piece>& pieces);
  void commitTransform();
  void edit(const std::string& id, const PieceEdit& changes);
  void rotate(double angle);
  void align(int axis);
  void link();
  void unlink();
  void duplicate();
  void deleteSelected();  // the selection's `delete`
  void drop();
  void configureBuild(const BuildSettings& changes);
  void syncTransform();

  // --- History, replay and snapshots ------------------------------------------------------------------
  void remember();  // an undo point of the world as it is now; a new change, so the redo points go
  void undo();
  void redo();  // brings back what the last undo took back
  void replayExit();
  void showFrame(double index);
  void seek(double index);
  void toggleReplay();
  // Makes the shown replay frame the live scene (an undo point first), drops the frames after it and
  // plays on from its time. Nothing while the live scene is shown.
  void resumeFromFrame();
  // While a replay frame is shown, draws these pieces in its place: a clip's in-between moments.
  void showPoses(const std::vector<Piece>& pieces);
  void takeSnapshot();
  void restoreSnapshot();

  // --- What the interface reads -----------------------------------------------------------------------
  // The physics world as it stands (pieces, poses, bonds, settings); its changes go through the
  // operations above.
  const PhysicsWorld& physics() const { return *physics_; }
  // The viewport as it stands (camera, meshes, gizmo); its changes go through the operations above.
  const Viewport& render() const { return *render_; }
  const AudioEngine& audio() const { return *audio_; }
  Mode mode() const { return mode_; }
  // The pointer tools: the tool, the strength, the grab plane, the pointer.
  const PointerTools& pointerTools() const { return tools_; }
  const Preferences& prefs() const { return prefs_; }
  Environment environment() const { return environment_; }
  const SceneLight& light() const { return light_; }
  // The build session: the armed placement and its ghost, the build settings, a gizmo drag.
  const BuildSession& buildSession() const { return build_; }
  const Selection& selected() const { return selected_; }
  const std::optional<std::string>& lastDebris() const { return lastDebris_; }
  // The undo and redo points and the snapshot.
  const History& history() const { return history_; }
  const std::vector<ReplayFrame>& replay() const { return recorder_.frames(); }
  const ReplayRecorder& recorder() const { return recorder_; }
  const std::set<std::string>& liveVisuals() const { return liveVisuals_; }
  int replayIndex() const { return recorder_.shown(); }
  // The frame loop's books: the rate drawn, the pace kept, the slow motion.
  const FrameLoop& frameLoop() const { return loop_; }
  const SceneDocument& start() const { return start_; }
  const std::string& sceneId() const { return sceneId_; }
  const std::string& name() const { return name_; }
  bool disposed() const { return disposed_; }
  // Display frames that were drawn, not only ticked.
  long long drawnFrames() const { return loop_.drawnFrames(); }

 private:
  SandboxController(ControllerHost& host, const SceneDocument& initial, const Preferences& prefs,
                    UpdateUI updateUI, Alert alert);
  bool build(std::string& error);
  void wireCallbacks();
  void releaseAll();
  friend struct ControllerProbe;  // the tests' stand-in for the engine's own reports

  // History parts: an undo point of the world as it is now (with the whole scene state when asked), pushing
  // one within the depth, and bringing one back.
  HistoryEntry currentEntry(bool whole = false) const;
  void applyEntry(const HistoryEntry& entry);
  // Leaves replay, placement, selection and the recording before the world is replaced.
  void clearTransient();
  // The scene state of `state` on the world: identity, gravity, rate, stage, light, camera.
  void applyState(const SceneState& state);
  // `load` without a new start that stays undoable: the undo history survives, with the world before it
  // as its newest point.
  void loadUndoable(const SceneDocument& document);
  // What every load does to the world, the history aside.
  void replaceScene(const SceneDocument& document, bool newStart);

  // The physics world's reports.
  void added(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) override;
  void removed(const std::string& id) override;
  void impact(const ImpactEvent& event) override;
  void fault() override;
  // The world's settings record, copied, changed by `change` and handed back whole.
  template <typename Change>
  void adjustPhysics(Change change) {
    PhysicsSettings settings = physics_->settings();
    change(settings);
    physics_->configure(std::move(settings));
  }

  // Frame loop parts.
  void requestFrame();
  void drawFrame(double now, double t0, double alpha);
  void interpolate(double alpha);
  void refreshDebug(double now);
  std::optional<Vec3> followTarget() const;
  void updateListener();

  // Replay parts.
  void recordFrame();
  void drawPieces(const std::vector<Piece>& pieces);
  void advancePlayback(double dt);

  // Pointer tools: the input handlers.
  void primaryPress(const PointerPress& press);
  void pointerMove(double x, double y);
  void pointerLeave();
  void release();
  void visibility(bool shown);
  void gizmoDragging(bool dragging);
  void gizmoChanged();
  void placementClick(double x, double y);
  // What a press does by tool: the wind anywhere, and the selection edits and tools on a piece.
  void windPress(const std::optional<HitResult>& hit, const Vec3& dir);
  void pressOnPiece(const HitResult& hit, const Vec3& dir, bool shift);
  void toolOnPiece(const HitResult& hit, const Vec3& dir);

  // One status per operation: every operation (and every input handler) holds a Publish for its length.
  // A status asked for inside it, by the operations it runs on the way or by the world's reports, waits,
  // and the outermost Publish hands out one at its end when any was asked for, so the interface never
  // renders a state half-way through an operation.
  class Publish {
   public:
    explicit Publish(SandboxController& controller) : controller_(controller) { ++controller_.publishDepth_; }
    ~Publish();
    Publish(const Publish&) = delete;
    Publish& operator=(const Publish&) = delete;

   private:
    SandboxController& controller_;
  };

  // Whether the slow motion and the click suppression have run out, on the host's clock.
  double now() const { return host_.now(); }

  ControllerHost& host_;

  // The controller's state, in the order of its record.
  UpdateUI updateUI_;
  Alert alert_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Viewport> render_;
  std::unique_ptr<AudioEngine> audio_;
  Mode mode_ = Mode::sandbox;
  PointerTools tools_;
  Preferences prefs_;
  Environment environment_ = Environment::industrial;
  SceneLight light_ = defaultLight();
  BuildSession build_;
  Selection selected_;
  std::optional<std::string> lastDebris_;
  History history_;
  bool loaded_ = false;  // the first load replaces nothing of the user's
  ReplayRecorder recorder_{kReplayCapacity, kReplaySpacing, kReplayStepLimit};
  std::set<std::string> liveVisuals_;
  FrameHandle frame_ = 0;
  FrameLoop loop_;
  SceneDocument start_;
  std::string sceneId_;
  std::string name_;
  bool disposed_ = false;
  std::vector<std::function<void()>> eventHandlers_;
  int publishDepth_ = 0;      // Publish guards held
  bool publishOwed_ = false;  // a status was asked for under them
};

}  // namespace molvar
