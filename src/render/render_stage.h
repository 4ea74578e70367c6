// The RenderStage: everything the 3D viewport shows, over the current GL context.
//
//   Pieces      add, remove, matrix, sync, getMesh, select (outlines), the decal of painted concrete
//   Overlays    buildMode (grid), preview (placement ghost), showArrow, showDebug (lines, contacts),
//               transform (the gizmo) and its pivot
//   Picking     rayAt, pick: exact, on the CPU meshes of the pieces alone
//   Frames      settings, resize, advance, draw, render, image
//   Post        configurePost, sizeComposer (the chain of render_stage_post.cpp), capture
//   Redrawing   markChanged, lastDrawLive: `draw` renders only a frame that differs from the last one
//   Context     contextLost, contextRestored, dispose
//
// It never decides anything about the simulation: it draws what the physics world and the controller
// hand it. Pieces share their geometry (the shape cache, the shard cache) and their materials (one pair
// per material, style and variant); outline segments are made once per geometry and live with it.
//
// The host owns the GL context and makes it current around every call, the destructor included. It
// tells the stage its size through `HostSize` and which framebuffer to draw into through `target`, and
// forwards the context's loss (while the old context is still current) and its restoration.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fracture/cell_fracture.h"
#include "render/asset_source.h"
#include "render/dust_drawing.h"
#include "render/gpu_mesh.h"
#include "render/logic/camera_rig.h"
#include "render/logic/crease_edges.h"
#include "render/logic/picking.h"
#include "render/logic/render_budget.h"
#include "render/material_library.h"
#include "render/post_chain.h"
#include "render/renderer.h"
#include "render/scene_graph.h"
#include "render/stage_environment.h"
#include "render/stage_lines.h"
#include "render/transform_gizmo.h"
#include "scene/document.h"
#include "scene/pose.h"

// Qt defines `emit` as an empty word, which would turn DustParticles::emit into a nameless declaration
// wherever a Qt header came first.
#pragma push_macro("emit")
#undef emit
#include "render/dust/dust_particles.h"
#pragma pop_macro("emit")

class QImage;

namespace molvar {

// The host element's size in interface pixels and its display's device pixel ratio (0: unknown, 1).
struct HostSize {
  double width = 0;
  double height = 0;
  double devicePixelRatio = 1;
};

// What `add` needs of a live piece: its record, its pose and, for a fragment, its shard.
struct StageRecord {
  const Piece& data;
  Pose pose;
  const std::optional<Shard>& shard;
};

struct ShardBatch;

// One piece's mesh: its geometry and materials, placed by `position` and `rotation` (and `scale`, which
// only a gizmo drag changes), tagged with the piece id.
struct StageMesh {
  Piece piece;
  std::shared_ptr<const Mesh> geometry;
  bool shard = false;
  Vec3 position{0, 0, 0};
  Quat rotation;
  Vec3 scale{1, 1, 1};
  bool castShadow = true;
  // A shard is drawn within two batches (its outer faces, its cut faces) rather than by its node.
  std::array<ShardBatch*, 2> batches{};
  MeshBounds bounds;
  SceneNode* node = nullptr;
  std::shared_ptr<const GpuMaterialPair> pair;
  std::unique_ptr<GpuMesh> decalMesh;
  std::unique_ptr<GpuSurface> decalSurface;
};

// The shards of one batch: they draw one group of their geometry with one surface.
struct ShardBatch {
  std::shared_ptr<const GpuMaterialPair> pair;  // keeps `surface` alive
  const GpuSurface* surface = nullptr;
  int group = 0;  // of the shards' geometry
  std::vector<StageMesh*> members;
  std::unique_ptr<GpuMesh> mesh;  // everything in its group 0
  bool dirty = true;
  bool castShadow = true;
};

// Display time of the force arrow after each showArrow.
inline constexpr double kArrowSeconds = 1.28;

// What `capture` delivers: the bytes of a PNG file (media type "image/png"), or a failure whose reason is
// for the diagnostic log; the interface shows `kFailureText` for every failure.
struct CaptureResult {
  static constexpr std::string_view kFailureText = "captureFailed";
  std::vector<std::uint8_t> png;
  std::string failure;
  int width = 0;
  int height = 0;
  bool ok() const { return failure.empty() && !png.empty(); }
};

inline constexpr int kClipLongestSide = 1920;

class RenderStage {
 public:
  // How the stage's first frame comes: complete (pictures, clips, tests), or at once with what is ready,
  // the material maps and the environment lighting brought in over the frames after it (the window, so
  // that its first frame is not held up by them).
  enum class Start { complete, firstFrameFirst };

  // Nothing (and `error` set) when the renderer cannot start on the current context.
  static std::unique_ptr<RenderStage> create(const AssetSource& assets, std::function<HostSize()> host,
                                             std::string& error, Start start = Start::complete);
  ~RenderStage();
  RenderStage(const RenderStage&) = delete;
  RenderStage& operator=(const RenderStage&) = delete;

  // --- Pieces -----------------------------------------------------------------------------------------
  // A mesh must not exist for the id yet: callers remove the old one first (a second add is ignored).
  void add(const StageRecord& record);
  void add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) {
    add(StageRecord{piece, pose, shard});
  }
  void remove(const std::string& id);
  // Places the piece's mesh at its pose interpolated from `previous` to `pose` by alpha.
  void matrix(const PiecePose& piece, double alpha);
  void sync(std::span<const PiecePose> pieces, double alpha);
  StageMesh* getMesh(const std::string& id);
  // Moves a mesh directly (gizmo drags, replay frames).
  void place(StageMesh& mesh, const Vec3& position, const Quat& rotation, const Vec3& scale = {1, 1, 1});
  // Outlines exactly the given pieces that have meshes.
  void select(std::span<const std::string> ids);
  bool selected(const std::string& id) const { return selections_.contains(id); }
  std::size_t meshCount() const { return meshes_.size(); }

  // --- Overlays ---------------------------------------------------------------------------------------
  void buildMode(bool on);
  void preview(const std::optional<Piece>& piece, bool blocked = false);
  void showArrow(const Vec3& position, const Vec3& direction, double strength);
  void showDebug(std::optional<std::span<const float>> vertices = std::nullopt,
                 std::optional<std::span<const float>> colors = std::nullopt,
                 std::span<const Vec3> contacts = {});
  bool gridVisible() const { return gridVisible_; }
  bool previewVisible() const { return ghostVisible_; }
  bool arrowVisible() const { return arrowVisible_; }
  double arrowTime() const { return arrowTime_; }
  bool debugVisible() const { return debugVisible_; }
  bool contactsVisible() const { return contactVisible_; }

  // --- Picking ----------------------------------------------------------------------------------------
  // Window pixels relative to the host's top left.
  Ray rayAt(double x, double y);
  std::optional<HitResult> pick(double x, double y);
  std::optional<HitResult> pick(const Ray& ray) const;

  // --- Frames -----------------------------------------------------------------------------------------
  void settings(const Preferences& prefs);
  void resize();
  // The stage and its light; kept so that a restored context gets them back.
  void setEnvironment(Environment environment);
  void tune(const SceneLight& light);
  // One frame's timers: the arrow and the camera on frame time, the dust on simulated time.
  void advance(double frameDt, double simDt, double gravity, const Vec3& wind,
               const std::optional<Vec3>& follow = std::nullopt);
  // advance, then render with the camera shake applied. Nothing happens while the context is lost.
  void draw(double frameDt, double simDt, double gravity, const Vec3& wind,
            const std::optional<Vec3>& follow = std::nullopt);
  FrameStats render();
  // Something the frame shows changed where the stage cannot see it (the gizmo, the dust cleared, a
  // texture that arrived): the next `draw` renders.
  void markChanged() { ++changes_; }
  // Whether the last `draw` rendered a new frame or ran simulated time: while it is true the host keeps
  // frames coming; once false the picture on screen is current and the host waits for a change. A `draw`
  // renders only when the stage changed since the frame on screen, the camera moved (shake included), or
  // dust flies on simulated time; otherwise it leaves the framebuffer as it is.
  bool lastDrawLive() const { return lastDrawLive_; }
  // Frames `draw` rendered, and frames it found unchanged and left alone.
  long long renderedFrames() const { return renderedFrames_; }
  long long stillFrames() const { return stillFrames_; }
  // On a software rasteriser the drawing resolution steps down while moving frames come slower than
  // the governor's target, and back to full once the picture is at rest.
  const ResolutionGovernor& governor() const { return governor_; }
  // The current frame (with shake) rendered into an offscreen buffer of the drawing size and read back;
  // a null image while the context is lost.
  QImage image();

  // --- Post-processing and capture ---------------------------------------------------------------------
  // Whether this frame goes through the chain; makes, enables and disables its passes as the Preferences
  // and the camera mode ask. Economy and balanced draw straight to the screen.
  bool configurePost();
  // The chain at the drawing buffer's size in device pixels.
  void sizeComposer();
  // One frame without the editing overlays and the camera shake, at the current pixel ratio × scale (1
  // or 2) within 4096 pixels and the adapter's texture size on the longest side, as PNG bytes. It is drawn
  // in buffers of its own, dropped before the image is encoded: the screen's keep their size and the
  // frame on screen stays current, and the overlays come back whether it succeeded or not. Fails at once
  // while the context is lost.
  CaptureResult capture(int scale);
  // A video clip's frame size: the capture's pixel ratio at scale 1, at most kClipLongestSide pixels on
  // the longer side, both sides even for the encoder. Empty while the viewport has no size.
  // With a clip quality of its own: the frame that quality asks for, whatever the window draws at.
  CaptureSize clipSize(std::optional<ClipQuality> quality = std::nullopt) const;
  // One frame of a clip, drawn as a capture draws it (no overlays, no camera shake, through the chain)
  // at `size`, read back bottom row first; a null image and the reason on failure. The clip's buffers
  // stay from frame to frame until `releaseOffscreen`; the screen's are left as they are.
  // With a clip quality, the frame is drawn with that quality's preset in place of the window's.
  QImage drawClipFrame(const CaptureSize& size, std::string& reason,
                       std::optional<ClipQuality> quality = std::nullopt);
  // Drops the targets a clip's frames are drawn in (also done when the context goes).
  void releaseOffscreen() { offscreen_.reset(); }
  // Whether a capture's or a clip's targets are held.
  bool holdsOffscreen() const { return offscreen_ != nullptr; }
  // The chain's parts, each absent until first wanted; tools and tests may tune a pass's settings.
  PostComposer* composer() { return composer_.get(); }
  ScaledAoPass* ao() { return ao_.get(); }
  BokehPass* bokeh() { return bokeh_.get(); }
  GradePass* grade() { return grade_.get(); }
  // Why the chain could not be made (then frames draw directly), for the diagnostic log.
  const std::string& postError() const { return postError_; }
  bool outlinesVisible() const { return outlinesVisible_; }
  bool gizmoVisible() const { return gizmoVisible_; }

  // --- Context ----------------------------------------------------------------------------------------
  // With the old context still current: drops every GL object; `lost` until contextRestored.
  void contextLost();
  // On the new context: rebuilds every GL object and the meshes, outlines and overlays. An empty result
  // is success.
  std::string contextRestored();
  // Releases everything; the stage is not used afterwards.
  void dispose();

  // The dust and chips of an impact (the caller leaves movement events out), with the Preferences last
  // given to `settings`. Callable where Qt's `emit` keyword hides DustParticles::emit.
  void emitDust(const ImpactEvent& event);

  // The transform gizmo that build editing drives, and the pivot it is attached to.
  TransformGizmo& transform() { return transform_; }
  PivotPose& pivot() { return transform_.pivot; }

  CameraRig& camera() { return camera_; }
  const CameraRig& camera() const { return camera_; }
  DustParticles& particles() { return particles_; }
  MaterialLibrary& materials() { return *materials_; }
  StageEnvironment& lighting() { return *lighting_; }
  Renderer& renderer() { return renderer_; }
  bool lost() const { return lost_; }
  // Material maps or the environment lighting are still to come after the first frame: each frame
  // drawn brings some in, so the frames should keep coming until this is false.
  bool loading() const { return loading_; }
  // Brings in at once whatever is still to come (before a capture or a clip, which must be complete).
  void finishLoading();
  // Why the environment lighting brought in after the first frame could not be built (empty: it was).
  const std::string& lightingError() const { return lightingError_; }
  TargetSize drawingSize() const { return buffer_; }
  // The host's framebuffer in device pixels, which a frame drawn at any drawing size covers whole.
  TargetSize outputSize() const { return output_; }
  double pixelRatio() const { return pixelRatio_; }
  const FrameStats& lastFrame() const { return lastFrame_; }
  const std::vector<const StageMesh*>& picks() const { return picks_; }
  const std::vector<DrawItem>& items() const { return items_; }  // of the last render

  GLuint target = 0;  // the framebuffer `draw` renders into
  std::function<void(bool)> status = [](bool) {};

 private:
  RenderStage(const AssetSource& assets, std::function<HostSize()> host);
  std::string build();
  void bringIn();
  void releaseGpu();
  void attach(StageMesh& mesh);
  void addDecal(StageMesh& mesh);
  const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& mesh);
  void dropUnusedGpuMeshes();
  const LineGeometry* outline(const std::shared_ptr<const Mesh>& mesh);
  // Shards share materials but never a geometry, so drawing each alone would cost a few calls per shard.
  // They are drawn in batches instead: the outer faces per material pair, the cut faces per cut surface
  // (which the shade variants of a material share), each batch one mesh put together in world space on
  // the CPU whenever one of its shards moved, came or went.
  ShardBatch& batchFor(const std::shared_ptr<const GpuMaterialPair>& pair, int group);
  void leaveBatches(StageMesh& mesh);
  void rebuildBatch(ShardBatch& batch);
  void appendShardBatches();
  void buildGrid();
  void buildGhost();
  void buildArrow();
  std::vector<FramePass> passes();
  void drawOverlayLines(const PassContext& context);
  void drawExactLines(const PassContext& context);
  void collectItems();
  // Creates the chain's composer and grade, or one more pass, noting a failure in postError_.
  bool makeComposer();
  template <typename Pass>
  bool makePass(std::unique_ptr<Pass>& pass);
  struct OverlayVisibility {
    bool gizmo, grid, ghost, arrow, debug, contact, outlines;
  };
  OverlayVisibility hideOverlays();
  void showOverlays(const OverlayVisibility& saved);
  // What a frame at a capture's size puts aside: the screen's sizes and the overlays a capture hides.
  struct ScreenState {
    double pixelRatio;
    TargetSize buffer;
    TargetSize output;
    OverlayVisibility overlays;
  };
  // Swaps in the capture's own targets (made at its first frame), so that the screen's keep their size
  // and contents and the screen needs no frame drawn again afterwards.
  ScreenState enterCaptureSize(const CaptureSize& size);
  void restoreScreen(const ScreenState& screen);
  // The capture-sized frame, read back bottom row first as RGBA or RGB; a null image and the reason on
  // failure.
  QImage drawCapture(std::string& reason, bool alpha);
  // A capture's or a clip's targets: the renderer's and the chain's at its size, and the tone-mapped
  // frame that is read back. A clip keeps them from frame to frame; a capture drops them after its one.
  struct OffscreenTargets {
    PixelSize size;
    FrameTargets frame;
    ChainBuffers chain;
    gl::RenderbufferTarget output;
  };
  std::unique_ptr<OffscreenTargets> offscreen_;
  // What a drawn frame showed beyond the stage's own changes: where it looked from and where it went.
  struct FrameKey {
    glm::dmat4 view{1};
    glm::dmat4 projection{1};
    GLuint target = 0;
    TargetSize buffer;
    TargetSize output;
  };
  FrameKey frameKey() const;
  // The drawing buffer: the host's size × the pixel ratio × the governor's scale.
  void sizeBuffer();
  static bool sameFrame(const FrameKey& a, const FrameKey& b);

  const AssetSource& assets_;
  std::function<HostSize()> host_;
  Renderer renderer_;
  CameraRig camera_;
  std::unique_ptr<MaterialLibrary> materials_;
  std::unique_ptr<StageEnvironment> lighting_;
  DustParticles particles_;
  DustDrawing dust_;
  TransformGizmo transform_;
  LineProgram lines_;
  SceneNode objects_;
  std::unordered_map<std::string, std::unique_ptr<StageMesh>> meshes_;
  std::vector<const StageMesh*> picks_;  // in order of creation
  std::map<std::string, const LineGeometry*> selections_;
  CreaseEdgeCache edges_;
  std::vector<std::unique_ptr<ShardBatch>> shardBatches_;
  std::unordered_map<const Mesh*, std::pair<std::weak_ptr<const Mesh>, std::unique_ptr<GpuMesh>>> gpuMeshes_;
  std::unordered_map<const std::vector<float>*,
                     std::pair<std::weak_ptr<const std::vector<float>>, std::unique_ptr<LineGeometry>>>
      outlines_;

  std::map<std::string, GLuint> decals_;  // decal text → image, owned by the material library
  std::unique_ptr<LineGeometry> grid_;
  bool gridVisible_ = false;
  std::optional<Piece> ghostPiece_;
  bool ghostBlocked_ = false;
  bool ghostVisible_ = false;
  std::shared_ptr<const Mesh> ghostGeometry_;
  GpuSurface ghostSurface_;
  std::unique_ptr<LineGeometry> arrowLines_;
  std::unique_ptr<LineGeometry> arrowHead_;
  Vec3 arrowOrigin_{0, 0, 0};
  Vec3 arrowDirection_{0, 1, 0};
  double arrowLength_ = 0;
  bool arrowVisible_ = false;
  double arrowTime_ = 0;
  std::vector<float> debugVertices_;
  std::vector<float> debugColors_;
  std::vector<float> contactPoints_;
  std::unique_ptr<LineGeometry> debug_;
  std::unique_ptr<LineGeometry> contact_;
  bool debugVisible_ = false;
  bool contactVisible_ = false;
  bool outlinesVisible_ = true;
  bool gizmoVisible_ = true;

  // The post-processing chain, made on first use. The output pass is the renderer's own tone mapping.
  std::unique_ptr<PostComposer> composer_;
  std::unique_ptr<ScaledAoPass> ao_;
  std::unique_ptr<BokehPass> bokeh_;
  std::unique_ptr<GradePass> grade_;
  std::string postError_;

  std::optional<Preferences> prefs_;
  Environment environment_ = Environment::industrial;
  std::optional<SceneLight> light_;
  int width_ = 0;
  int height_ = 0;
  double pixelRatio_ = 1;
  double deviceRatio_ = 1;  // the host display's
  TargetSize buffer_;
  TargetSize output_;
  bool lost_ = false;
  bool disposed_ = false;
  bool loading_ = false;  // see `loading`
  bool drawnOnce_ = false;
  bool lightingFrame_ = false;  // the frame being drawn built the environment lighting
  std::string lightingError_;
  FrameStats lastFrame_;
  std::vector<DrawItem> items_;

  unsigned long long changes_ = 1;  // the first draw always renders
  unsigned long long drawnChanges_ = 0;
  std::optional<FrameKey> drawnKey_;
  bool lastDrawLive_ = true;
  bool lastDrawRendered_ = false;
  ResolutionGovernor governor_;
  long long renderedFrames_ = 0;
  long long stillFrames_ = 0;
};

}  // namespace molvar
