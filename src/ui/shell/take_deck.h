// The window's takes: recording the session as a take ("Record take" in the transport bar, saved where
// the user chooses when it stops), and playing an opened take in the window with the transport's
// play / pause, speed and position, until "Continue from here" hands the world to the user live.
//
// Playback moves the controller's world through the take's player on the shell's clock, a display
// frame's worth at a time; the controller draws what the world holds, with the same shards, dust and
// sounds as the session had. Meanwhile the deck is the world's journal: any change the player did not
// make (a tool, a placement, an edit) first hands the world over live, as "Continue from here" does, so
// the take never runs on over a world it did not make.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QString>

#include "takes/take_session.h"
#include "ui/shell/shell_clock.h"

namespace molvar::shell {

class TakeDeck {
 public:
  using WithController = std::function<void(const std::function<void(SandboxController&)>&)>;
  struct Hooks {
    WithController withController;
    std::function<void(std::string_view key)> toast;
    std::function<void()> changed;  // the shell re-renders
    // Where a stopped take is saved; nothing when the user cancelled.
    std::function<std::optional<std::filesystem::path>(const QString& suggested)> chooseSave;
  };

  TakeDeck(ShellClock& clock, Hooks hooks);
  ~TakeDeck();

  bool recording() const { return session_ != nullptr; }
  bool playing() const { return player_ != nullptr; }  // a take is loaded in the window
  bool paused() const { return paused_; }
  double speed() const { return speed_; }
  double share() const;  // how far the take has played, 0 to 1

  // Starts a take of the live session, or stops the one being recorded and saves it.
  void toggleRecording();
  // Opens the take file: refused, it says why and leaves the scene; else the window plays it from the
  // start. Stops a recording first.
  void open(const std::filesystem::path& file);
  void togglePause();
  void setSpeed(double speed);  // a multiple of the take's own rates
  void seekShare(double share);
  // Leaves the take where it is: the world plays on live from this moment.
  void continueLive();
  // Another scene replaces the take's: the playback ends and the world is left to the load.
  void release() { stopPlayback(); }
  // The controller goes (a retry, the window closing): nothing may keep hold of it.
  void controllerGoing();

 private:
  // Hears the changes made to the world while the take plays it.
  class Watch : public WorldJournal {
   public:
    explicit Watch(TakeDeck& deck) : deck_(deck) {}
    void change(const PhysicsWorld& world, const WorldChange& change) override;
    void stepping(const PhysicsWorld&) override {}

   private:
    TakeDeck& deck_;
  };

  void tick();
  void stopPlayback();
  // Moves the world through the player, which the watch lets pass.
  void drive(SandboxController& c, const std::function<void(PhysicsWorld&)>& action);
  // Another hand changes the world: the take lets go and the world is the user's, live.
  void handOver();

  Hooks hooks_;
  ShellClock& clock_;
  std::unique_ptr<Countdown> ticker_;
  std::shared_ptr<TakeSession> session_;
  std::shared_ptr<const Take> take_;
  std::unique_ptr<TakePlayer> player_;
  bool paused_ = false;
  double speed_ = 1;
  double lastTick_ = 0;
  double lastRender_ = 0;
  // The world's step count as the take left it: anything else moving the world (a load, a reset) ends
  // the playback, and the world is the user's.
  long long leftAt_ = 0;
  Watch watch_{*this};
  SandboxController* watched_ = nullptr;  // whose world has the watch as its journal
  bool driving_ = false;
};

// Whether the file's name says it is a take rather than a scene.
bool isTakeFile(const std::filesystem::path& file);

}  // namespace molvar::shell
