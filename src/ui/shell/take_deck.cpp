/*
 * Records the live session into a take file, or replays one by moving the controller's world from
 * a repeating ticker. `open` loads the take's start, installs the watch as the world's journal and
 * notes the step count; each tick checks that count, advances the player by the clock and notes it
 * again. `drive` marks the deck's own changes, so that others lead to `handOver`. Playback ends
 * through `stopPlayback`, which lets go of journal, player and take together.
 */
#include "ui/shell/take_deck.h"

#include <algorithm>
#include <cmath>

#include "base/version.h"
#include "log/log_categories.h"
#include "scene/storage/scene_file.h"
#include "takes/take_file.h"
#include "ui/shell/shell_view.h"

namespace molvar::shell {
namespace {

// A display frame's worth of the take at a time; the clock, not the count of ticks, says how much plays.
constexpr int kTickMs = 16;
// The transport's position follows the take at the status's own pace.
constexpr double kRenderInterval = 155;

}  // namespace

bool isTakeFile(const std::filesystem::path& file) { return isTakeFileName(file); }

TakeDeck::TakeDeck(ShellClock& clock, Hooks hooks) : hooks_(std::move(hooks)), clock_(clock) {
  ticker_ = clock_.countdown(kTickMs, true, [this] { tick(); });
}

TakeDeck::~TakeDeck() { controllerGoing(); }

double TakeDeck::share() const {
  // A take of no steps would divide by zero, so it reads as 0; at step 150 of 600 the share is
  // 0.25.
  if (!player_ || player_->length() == 0) return 0;
  return static_cast<double>(player_->position()) / static_cast<double>(player_->length());
}

void TakeDeck::toggleRecording() {
  if (session_) {
    const Take take = session_->finish();
    session_.reset();
    hooks_.changed();
    const QString suggested = fromUtf8(sceneFileName(take.end.name) + std::string(kTakeFileSuffix));
    const auto file = hooks_.chooseSave(suggested);
    if (!file) return;  // cancelled: the take is let go, as an unsaved clip is
    const Status written = writeTakeFile(take, *file, kVersion);
    if (!written) {
      qCInfo(logStore, "take not saved (%s): %s", written.reason().c_str(), file->string().c_str());
      hooks_.toast("takeFailed");
      return;
    }
    hooks_.toast("takeSaved");
    return;
  }
  if (player_) continueLive();
  hooks_.withController([this](SandboxController& c) {
    auto started = TakeSession::start(c);
    if (!started) {
      qCInfo(logStore, "take not started: %s", started.reason().c_str());
      hooks_.toast("takeFailed");
      return;
    }
    session_ = *started;
  });
  // The session is set only when the callback ran and the start succeeded; a refused start has
  // already shown its own message.
  if (session_) hooks_.toast("takeRecording");
  hooks_.changed();
}

void TakeDeck::open(const std::filesystem::path& file) {
  auto read = readTakeFile(file, kVersion);
  if (!read) {
    qCInfo(logStore, "take refused (%s): %s", read.reason().c_str(), file.string().c_str());
    hooks_.toast(takeRefusalKey(read.reason()));
    return;
  }
  if (session_) toggleRecording();
  // A take already playing lets go first: loading the start is not a change made over it.
  stopPlayback();
  take_ = std::make_shared<const Take>(std::move(read).value());
  player_ = std::make_unique<TakePlayer>(take_);
  hooks_.withController([this](SandboxController& c) {
    c.setMode(Mode::sandbox);
    c.load(take_->start);
    ControllerViewer viewer(c);
    drive(c, [&](PhysicsWorld& world) {
      player_->rewind(world, &viewer);
      // The watch goes in once the world stands at the take's start, so it does not hear the load
      // or the rewind.
      world.setJournal(&watch_);
    });
    watched_ = &c;
    leftAt_ = c.physics().steps();
  });
  paused_ = false;
  lastTick_ = clock_.nowMs();
  ticker_->start();
  qCDebug(logStore, "take opened: %s", file.string().c_str());
  hooks_.toast("takePlaying");
  hooks_.changed();
}

void TakeDeck::tick() {
  if (!player_) {
    ticker_->stop();
    return;
  }
  const double now = clock_.nowMs();
  const double elapsed = std::max(0.0, now - lastTick_) / 1000;
  // Moved on even while paused, so that paused time is not played later.
  lastTick_ = now;
  bool movedElsewhere = false;
  hooks_.withController([&](SandboxController& c) {
    // Steps the deck did not make, or a world set playing by itself, end the playback before the
    // player advances it.
    movedElsewhere = c.physics().steps() != leftAt_ || c.physics().settings().playing;
    if (movedElsewhere || paused_ || player_->ended()) return;
    drive(c, [&](PhysicsWorld& world) { player_->advance(world, elapsed * speed_); });
    c.viewFrom(player_->cameraAt(static_cast<double>(player_->position())));
    leftAt_ = c.physics().steps();
  });
  if (movedElsewhere) {
    stopPlayback();
    hooks_.changed();
    return;
  }
  if (player_->ended()) paused_ = true;
  // With ticks exactly 16 ms apart, a playing take re-renders on the tenth, at 160 ms, the first
  // past 155.
  if (paused_ || now - lastRender_ >= kRenderInterval) {
    lastRender_ = now;
    hooks_.changed();
  }
}

void TakeDeck::togglePause() {
  if (!player_) return;
  if (paused_ && player_->ended()) {
    // Played out: play again from the start.
    seekShare(0);
  }
  paused_ = !paused_;
  lastTick_ = clock_.nowMs();
  hooks_.changed();
}

void TakeDeck::setSpeed(double speed) {
  // Zero, negative, infinite or NaN leaves the old speed in place.
  if (std::isfinite(speed) && speed > 0) speed_ = speed;
  hooks_.changed();
}

void TakeDeck::seekShare(double share) {
  if (!player_ || !std::isfinite(share)) return;
  // Clamped, then rounded to a whole step: 0.5 of a 5-step take is 2.5 and goes to step 3; 1.2
  // goes to step 5.
  const auto step = static_cast<long long>(std::llround(std::clamp(share, 0.0, 1.0) * player_->length()));
  hooks_.withController([&](SandboxController& c) {
    ControllerViewer viewer(c);
    drive(c, [&](PhysicsWorld& world) { player_->seek(world, step, &viewer); });
    c.viewFrom(player_->cameraAt(static_cast<double>(player_->position())));
    // Without the new count, the next tick would take the seek for a foreign move and end the
    // playback.
    leftAt_ = c.physics().steps();
  });
  lastTick_ = clock_.nowMs();
  hooks_.changed();
}

void TakeDeck::continueLive() {
  if (!player_) return;
  stopPlayback();
  hooks_.withController([](SandboxController& c) { c.play(true); });
  hooks_.changed();
}

void TakeDeck::drive(SandboxController& c, const std::function<void(PhysicsWorld&)>& action) {
  driving_ = true;
  c.act(action);
  driving_ = false;
}

void TakeDeck::Watch::change(const PhysicsWorld&, const WorldChange&) {
  if (!deck_.driving_) deck_.handOver();
}

void TakeDeck::handOver() {
  // Told from inside the controller's own operation, before the world changes: the controller at hand is
  // the watched one, not the shell's way to it.
  SandboxController* c = watched_;
  if (!c) return;
  // This clears `watched_`, which is why the controller was copied out first.
  stopPlayback();
  c->play(true);
}

void TakeDeck::stopPlayback() {
  // A disposed controller's world is not touched, and a journal other than the watch is left in
  // place.
  if (watched_ && !watched_->disposed() && watched_->physics().journal() == &watch_) {
    watched_->act([](PhysicsWorld& world) { world.setJournal(nullptr); });
  }
  watched_ = nullptr;
  player_.reset();
  take_.reset();
  paused_ = false;
  ticker_->stop();
}

void TakeDeck::controllerGoing() {
  // A recording under way is dropped here, neither finished nor saved.
  session_.reset();
  stopPlayback();
}

}  // namespace molvar::shell
