// The drawn surface of `soak`: the real render stage on an offscreen GL context, drawing every frame into
// an offscreen colour buffer, as `play` does.
#include <QGuiApplication>

#include <memory>
#include <optional>

#include "asset_choice.h"
#include "play_driver.h"
#include "render/offscreen_context.h"
#include "soak_run.h"

namespace molvar::cli {
namespace {

constexpr TargetSize kViewport{kSoakWidth, kSoakHeight};

class DrawnSurface : public SoakSurface {
 public:
  // Members go in reverse: the colour buffer before the context it lives in, the application last.
  static std::unique_ptr<SoakSurface> create(const SoakArguments& args, std::string& error) {
    auto application = guiApplication();
    auto context = OffscreenContext::create(error);
    if (!context) return nullptr;
    return std::unique_ptr<SoakSurface>(new DrawnSurface(std::move(application), std::move(context), args));
  }

  ScriptedHost& host() override { return host_; }
  void controllerReady() override {
    RenderStage& stage = host_.viewport->stage();
    target_.emplace(stage.outputSize());
    stage.target = target_->framebuffer.get();
  }
  // The counts close the run: a run drawn without some of its assets has not soaked what users draw.
  void describe(OrderedJson& counts) const override {
    assets_.requireAll();
    counts["viewport"] = "drawn";
  }

 private:
  DrawnSurface(std::unique_ptr<QGuiApplication> application, std::unique_ptr<OffscreenContext> context,
               const SoakArguments& args)
      : application_(std::move(application)),
        context_(std::move(context)),
        assets_(args.assets),
        host_(assets_, kViewport) {}

  std::unique_ptr<QGuiApplication> application_;
  std::unique_ptr<OffscreenContext> context_;
  AssetChoice assets_;
  PlayHost host_;
  std::optional<FrameTarget> target_;
};

const DrawnSoakRegistration drawnSoak{DrawnSurface::create};

}  // namespace
}  // namespace molvar::cli
