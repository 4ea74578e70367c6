/*
 * Turns game events into voices on a mix graph, loading each sound by name the first time it is
 * wanted. Clicks, impacts and the stage loop all go through buffer(), whose callback may run at
 * once or much later, so each callback checks the engine's state again before starting a voice.
 * The graph exists only between a successful unlock and dispose; settings and environment set
 * earlier are stored and applied by unlock. Impacts also hold a slot in active_ from acceptance
 * until their voice ends or is dropped.
 */
#include "audio/core/audio_engine.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "audio/core/impact_sound.h"
#include "scene/vector_math.h"

namespace molvar {
namespace {

using audio::Bus;

const std::string kClickSound = "click";

std::string soundPath(const std::string& name) { return "/assets/audio/" + name + ".wav"; }

// Levels come from validated Preferences; this only keeps a stray value from reaching the mixer.
double volume(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

}  // namespace

AssetFetch immediateFetch(std::function<AssetBytes(const std::string& path)> lookup) {
  return [lookup = std::move(lookup)](const std::string& path, std::function<void(AssetBytes)> done) {
    done(lookup ? lookup(path) : std::nullopt);
  };
}

AudioEngine::AudioEngine(AudioEngineOptions options)
    : options_(std::move(options)), random_(std::random_device{}()) {}

AudioEngine::~AudioEngine() { dispose(); }

bool AudioEngine::unlock() {
  if (disabled_) return false;
  poll();
  if (!graph_) {
    auto output = options_.output ? options_.output() : nullptr;
    if (!output) return false;
    const auto sampleRate = output->prepare();
    if (!sampleRate || *sampleRate <= 0) return false;
    auto graph = std::make_unique<audio::MixGraph>(*sampleRate);
    // Levels are in place before the first sample is pulled, so the first sounds do not play at the
    // graph's initial full level while gliding down to the user's volumes.
    graph_ = std::move(graph);
    if (wanted_) applyLevels(true);
    // A refused start drops the graph again, so unlocked() stays false and a later unlock tries
    // from the beginning.
    if (!output->start(*graph_)) {
      graph_.reset();
      return false;
    }
    // From here graph_ and output_ are both set until dispose, which is why the code below uses
    // output_ unchecked.
    output_ = std::move(output);
    startLoop();
  }
  if (output_->suspended()) return output_->resume();
  return true;
}

void AudioEngine::settings(const Preferences& prefs) {
  poll();
  wanted_ = prefs;
  if (graph_) applyLevels(false);
}

// Applies the stored preferences again so that the master level follows the new flag; click and
// impact also test running_ and drop new sounds while it is false.
void AudioEngine::visible(bool flag) {
  poll();
  running_ = flag;
  if (wanted_) settings(*wanted_);
}

// Needs both wanted_ and graph_ to be set. Hiding turns down only the master bus, so the other
// buses keep their own levels.
void AudioEngine::applyLevels(bool immediately) {
  const Preferences& prefs = *wanted_;
  const auto set = [&](Bus bus, double level) {
    if (immediately) {
      graph_->setLevelNow(bus, volume(level));
    } else {
      graph_->setLevel(bus, volume(level), kLevelTimeConstant);
    }
  };
  set(Bus::master, running_ ? prefs.master : 0.0);
  set(Bus::physics, prefs.physics);
  set(Bus::ambience, prefs.ambient);
  set(Bus::ui, prefs.ui);
}

void AudioEngine::buffer(const std::string& name, BufferReady ready) {
  const auto found = buffers_.find(name);
  if (found != buffers_.end()) {
    Entry& entry = found->second;
    if (entry.state == LoadState::pending) {
      entry.waiters.push_back(std::move(ready));
    } else {
      ready(entry.buffer);
    }
    return;
  }
  // The pending entry must exist before the fetch: loaded() looks it up even when the fetch
  // answers at once, and requests made meanwhile join its waiters instead of fetching again.
  buffers_[name].waiters.push_back(std::move(ready));
  if (!options_.fetch) {
    loaded(name, std::nullopt);
    return;
  }
  // Guards against a destroyed engine; one that is disposed but still alive is caught in loaded(),
  // which finds no entry.
  std::weak_ptr<int> alive = lifetime_;
  options_.fetch(soundPath(name), [this, alive, name](AssetBytes bytes) {
    if (alive.expired()) return;
    loaded(name, std::move(bytes));
  });
}

void AudioEngine::loaded(const std::string& name, AssetBytes bytes) {
  const auto found = buffers_.find(name);
  // Disposing drops every entry: a load that completes afterwards has nobody to tell.
  if (found == buffers_.end() || found->second.state != LoadState::pending) return;
  Entry& entry = found->second;
  if (bytes) {
    auto decoded = audio::decodeWav(*bytes);
    if (decoded.ok() && !decoded.buffer->samples.empty()) {
      entry.buffer = std::make_shared<const audio::Buffer>(std::move(*decoded.buffer));
    }
  }
  // A failure stays under its name: that sound is never tried again.
  entry.state = entry.buffer ? LoadState::ready : LoadState::failed;
  // Waiters and sound are taken out of the entry before any callback runs, since a callback may
  // dispose the engine and destroy the entry.
  auto waiters = std::move(entry.waiters);
  entry.waiters.clear();
  const auto sound = entry.buffer;
  for (auto& waiter : waiters) waiter(sound);
}

void AudioEngine::setEnvironment(Environment key) {
  poll();
  if (key == environment_) return;
  environment_ = key;
  if (loop_ && graph_) graph_->stop(*loop_);
  loop_.reset();
  startLoop();
}

// Going from stage A to B and back while A still loads leaves two callbacks waiting on A; the
// first starts the loop and the second stops at the loop_ check.
void AudioEngine::startLoop() {
  if (!graph_ || disabled_) return;
  const Environment env = environment_;
  buffer(std::string(keyOf(env)), [this, env](std::shared_ptr<const audio::Buffer> sound) {
    // The engine may have moved on while the sound loaded: another stage, another loop, or closed.
    if (disabled_ || !graph_ || environment_ != env || loop_ || !sound) return;
    audio::VoiceParams params;
    params.bus = Bus::ambience;
    params.loop = true;
    loop_ = graph_->start(sound, params, static_cast<int>(Tag::loop));
  });
}

void AudioEngine::click() {
  poll();
  if (!graph_ || disabled_ || !running_) return;
  buffer(kClickSound, [this](std::shared_ptr<const audio::Buffer> sound) {
    if (disabled_ || !graph_ || !sound) return;
    audio::VoiceParams params;
    params.bus = Bus::ui;
    graph_->start(sound, params, static_cast<int>(Tag::click));
  });
}

void AudioEngine::impact(const ImpactEvent& event, double rate) {
  poll();
  if (!graph_ || disabled_ || !running_ || active_ >= kVoiceLimit) return;
  // A non-finite power or position would poison the mix for good; such an event has no sound.
  if (!std::isfinite(event.power) || !finite(event.position)) return;

  const std::string key = audio::throttleKey(event);
  const double now = graph_->clock();
  const auto previous = last_.find(key);
  // With no earlier sound, -1 puts the last one a full second before clock 0, beyond the longest
  // window of 0.25 s, so a first impact always passes.
  const double lastTime = previous == last_.end() ? -1.0 : previous->second;
  // Unbroken hits on one material at 1.00 s and 1.05 s are 0.05 s apart, under the 0.062 s window,
  // so the second is dropped. Only accepted hits update last_, so a dense run still sounds at
  // intervals.
  if (now - lastTime < audio::throttleWindow(event)) return;
  last_[key] = now;
  // The slot is taken before loading so that impacts waiting for their sounds count towards
  // kVoiceLimit. It is given back exactly once: in the callback below, in playImpact when no voice
  // starts, or in poll when the voice ends.
  active_ += 1;

  // The cap keeps the index valid should rounding bring the product up to kImpactVariants.
  const int variant =
      std::min(audio::kImpactVariants - 1, static_cast<int>(uniform() * audio::kImpactVariants));
  buffer(audio::impactSoundName(event, variant),
         [this, event, rate](std::shared_ptr<const audio::Buffer> sound) {
           if (disabled_ || !running_ || !graph_ || !sound) {
             active_ -= 1;
             return;
           }
           playImpact(event, rate, sound);
         });
}

void AudioEngine::playImpact(const ImpactEvent& event, double rate,
                             const std::shared_ptr<const audio::Buffer>& sound) {
  const Vec3 offset = event.position - camera_;
  audio::VoiceParams params;
  params.bus = Bus::physics;
  // A draw of 0.5 at quarter speed gives 1.01 times 0.58, about 0.59, because the square root 0.5
  // is raised to the lower bound.
  params.rate = audio::impactPlaybackRate(uniform(), rate);
  // Power 5 at distance 44 gives 0.475 times 22/44, about 0.24.
  params.gain = static_cast<float>(audio::impactGain(event.power, glm::length(offset)));
  params.pan = static_cast<float>(audio::impactPan(offset, cameraRight_));
  // Without a voice, poll will never report an end, so the slot is returned here.
  if (!graph_->start(sound, params, static_cast<int>(Tag::impact))) active_ -= 1;
}

void AudioEngine::dispose() {
  disabled_ = true;
  // The output must stop pulling before the graph is destroyed, as it renders from its own thread.
  // A second call, such as the destructor's after an explicit dispose, finds nothing left to stop.
  if (output_) output_->stop();
  output_.reset();
  graph_.reset();
  loop_.reset();
  buffers_.clear();
  // Sounds waiting for a load are dropped with it; none of them is playing any more.
  active_ = 0;
}

void AudioEngine::setListener(const Vec3& camera, const Vec3& cameraRight) {
  camera_ = camera;
  cameraRight_ = cameraRight;
  poll();
}

void AudioEngine::poll() {
  if (!graph_) return;
  // Only impacts hold slots; ended clicks and loops leave active_ alone.
  graph_->collectEnded([this](audio::VoiceHandle, int tag) {
    if (tag == static_cast<int>(Tag::impact)) active_ -= 1;
  });
}

double AudioEngine::uniform() {
  // A supplied generator may return 1.0, which is pulled just below 1 to keep the range half open.
  if (options_.uniform) return std::clamp(options_.uniform(), 0.0, std::nextafter(1.0, 0.0));
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

}  // namespace molvar
