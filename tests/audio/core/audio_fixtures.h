// Sounds and signal measurements for the audio tests: WAV files built in code, a fake asset table
// that can hold its answers back, and level and stereo measurements of rendered output.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "audio/core/audio_engine.h"
#include "audio/core/wav.h"

namespace molvar::audio::testing {

inline constexpr int kSoundRate = 24000;

inline std::vector<float> tone(double frequency, double seconds, double amplitude = 0.5,
                               int rate = kSoundRate) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
  }
  return samples;
}

inline std::vector<float> constant(double value, double seconds, int rate = kSoundRate) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)), static_cast<float>(value));
}

inline std::vector<std::uint8_t> wavOf(const std::vector<float>& mono, int rate = kSoundRate) {
  return encodeWav(mono, 1, rate);
}

inline std::shared_ptr<const Buffer> bufferOf(std::vector<float> samples, int rate = kSoundRate) {
  return std::make_shared<const Buffer>(Buffer{rate, std::move(samples)});
}

// One channel of interleaved stereo frames [first, first + count).
inline std::vector<float> channel(const std::vector<float>& stereo, int which, std::size_t first = 0,
                                  std::size_t count = SIZE_MAX) {
  std::vector<float> out;
  for (std::size_t frame = first; frame < stereo.size() / 2 && out.size() < count; ++frame) {
    out.push_back(stereo[2 * frame + static_cast<std::size_t>(which)]);
  }
  return out;
}

inline double rms(const std::vector<float>& samples) {
  double sum = 0;
  for (const float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double peak(const std::vector<float>& samples) {
  double most = 0;
  for (const float s : samples) most = std::max(most, static_cast<double>(std::abs(s)));
  return most;
}

// The asset table of a test: paths to bytes, counting every fetch. When `deferred`, answers wait in
// `pending` until `complete` releases them, as a slow load would.
class FakeAssets {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::map<std::string, int> fetches;
  bool deferred = false;

  void add(const std::string& name, const std::vector<float>& mono) {
    files["/assets/audio/" + name + ".wav"] = wavOf(mono);
  }

  AssetFetch fetch() {
    return [this](const std::string& path, std::function<void(AssetBytes)> done) {
      fetches[path] += 1;
      if (deferred) {
        pending_.emplace_back(path, std::move(done));
        return;
      }
      answer(path, done);
    };
  }

  int totalFetches() const {
    int total = 0;
    for (const auto& [path, count] : fetches) total += count;
    return total;
  }

  std::size_t pendingCount() const { return pending_.size(); }

  // Answers the pending fetch of `name` (every one when empty).
  void complete(const std::string& name = {}) {
    auto waiting = std::move(pending_);
    pending_.clear();
    for (auto& [path, done] : waiting) {
      if (name.empty() || path == "/assets/audio/" + name + ".wav") {
        answer(path, done);
      } else {
        pending_.emplace_back(path, std::move(done));
      }
    }
  }

 private:
  void answer(const std::string& path, const std::function<void(AssetBytes)>& done) {
    const auto found = files.find(path);
    done(found == files.end() ? AssetBytes{} : AssetBytes{found->second});
  }

  std::vector<std::pair<std::string, std::function<void(AssetBytes)>>> pending_;
};

}  // namespace molvar::audio::testing
