// The AudioEngine: the sandbox's sounds. A looping ambience per stage, a material sound for every
// impact (placed in the stereo field and in distance relative to the camera, thinned per material
// and bounded in number), rolling and scraping sounds, and the interface click.
//
// Everything here runs on the interface thread. The mixing itself happens in a MixGraph pulled by an
// AudioOutput on the output's own thread; the engine only starts and stops voices and sets levels.
// Until the first successful `unlock` the engine has no graph: it records settings and the
// environment, drops impacts and clicks, and loads nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "audio/core/audio_output.h"
#include "audio/core/mix_graph.h"
#include "scene/document.h"

namespace molvar {

using AssetBytes = std::optional<std::vector<std::uint8_t>>;
// Fetches the bytes of an embedded asset by path ("/assets/audio/click.wav") and calls `done` exactly
// once, at once or later, on the interface thread; nothing when the asset is missing.
using AssetFetch = std::function<void(const std::string& path, std::function<void(AssetBytes)> done)>;
// A fetch that answers at once from a lookup (the embedded asset table, a folder, a test's map).
AssetFetch immediateFetch(std::function<AssetBytes(const std::string& path)> lookup);

using OutputFactory = std::function<std::unique_ptr<audio::AudioOutput>()>;

struct AudioEngineOptions {
  AssetFetch fetch;
  OutputFactory output;             // empty: there is no output and `unlock` always fails
  std::function<double()> uniform;  // in [0, 1); empty: an unseeded generator
};

class AudioEngine {
 public:
  using BufferReady = std::function<void(std::shared_ptr<const audio::Buffer>)>;

  // The impact and movement sounds that may exist at once.
  static constexpr int kVoiceLimit = 15;
  // Every bus level change glides with this time constant, on the audio clock.
  static constexpr double kLevelTimeConstant = 0.045;

  explicit AudioEngine(AudioEngineOptions options);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Opens the output and builds the graph on the first call; resumes a suspended output later.
  // False when there is no sound (no device, refused, disposed); callers may ignore it.
  bool unlock();
  void settings(const Preferences& prefs);
  void visible(bool flag);
  // Calls `ready` with the decoded sound of that name once it is loaded (at once when it already is),
  // or with nothing when it failed to load or decode; each name is loaded once for the engine's life.
  void buffer(const std::string& name, BufferReady ready);
  void setEnvironment(Environment key);
  void startLoop();
  void click();
  // `rate` is the physics playback rate: slow motion lowers the pitch.
  void impact(const ImpactEvent& event, double rate);
  // Silences and closes the engine for good.
  void dispose();

  // The listener, written every drawn frame: the camera position and its right-hand unit vector.
  void setListener(const Vec3& camera, const Vec3& cameraRight);
  // Frees the voices of sounds that have finished. Every operation does this first; the owner calls
  // it (or `setListener`) each frame so finished sounds give back their place promptly.
  void poll();

  bool unlocked() const { return graph_ != nullptr; }
  bool disabled() const { return disabled_; }
  bool running() const { return running_; }
  int active() const { return active_; }
  Environment environment() const { return environment_; }
  bool loopPlaying() const { return loop_.has_value(); }
  // The audio clock in seconds; 0 without a graph.
  double clock() const { return graph_ ? graph_->clock() : 0; }
  const audio::MixGraph* graph() const { return graph_.get(); }

 private:
  enum class Tag : int { impact = 1, loop, click };
  enum class LoadState { pending, ready, failed };

  struct Entry {
    LoadState state = LoadState::pending;
    std::shared_ptr<const audio::Buffer> buffer;
    std::vector<BufferReady> waiters;
  };

  void applyLevels(bool immediately);
  void loaded(const std::string& name, AssetBytes bytes);
  void playImpact(const ImpactEvent& event, double rate, const std::shared_ptr<const audio::Buffer>& sound);
  double uniform();

  AudioEngineOptions options_;
  std::mt19937_64 random_;
  // Load callbacks that arrive after the engine is gone see this expire and do nothing.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

  // Declared so that the output, which pulls the graph, is destroyed first.
  std::unique_ptr<audio::MixGraph> graph_;
  std::unique_ptr<audio::AudioOutput> output_;
  std::optional<audio::VoiceHandle> loop_;
  std::map<std::string, Entry> buffers_;
  std::map<std::string, double> last_;
  int active_ = 0;
  Environment environment_ = Environment::industrial;
  bool running_ = true;
  bool disabled_ = false;
  std::optional<Preferences> wanted_;
  Vec3 camera_{0, 0, 0};
  Vec3 cameraRight_{1, 0, 0};
};

}  // namespace molvar
