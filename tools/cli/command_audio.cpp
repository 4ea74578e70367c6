// audio render: plays a fixed sequence of impacts, movement sounds and a click through the AudioEngine
// offline and writes what the output would have heard to a 48 kHz stereo WAV file.
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>

#include "asset_choice.h"
#include "audio/core/audio_engine.h"
#include "audio/core/audio_output.h"
#include "audio/core/wav.h"
#include "command.h"
#include "scene/storage/atomic_file.h"

namespace molvar::cli {
namespace {

constexpr int kOutputRate = 48000;
constexpr double kDefaultSeconds = 4;
constexpr double kMaxSeconds = 600;
// One step is 480 frames at the output rate, and also the resolution at which cues can start.
constexpr double kStepSeconds = 0.01;
constexpr const char* kUsage = "render OUT.wav [SOUNDS_DIR] [SECONDS]";

// One scripted moment: at `at` seconds, an event (or the click when `click` is set).
struct Cue {
  double at;
  ImpactEvent event;
  bool click = false;
};

// A walk round the materials at the default camera, left and right of it, near and far, ending with a
// collapse: a burst of breaks that the throttles and the voice limit must thin out.
std::vector<Cue> script(double seconds) {
  // Cues must be appended in rising time order, because render walks the list once with a single
  // index.
  std::vector<Cue> cues;
  cues.push_back({0.1, {}, true});
  const auto materials = materialCatalogue();
  double at = 0.3;
  // Materials sound 0.3 s apart, with power rising 4, 5.5, 7 and so on. Even entries sit at x = -6
  // and odd ones at x = 12, each 4 units further along negative z; the first and every third after
  // it are breaks.
  for (std::size_t i = 0; i < materials.size(); ++i, at += 0.3) {
    ImpactEvent event;
    event.material = materials[i];
    event.power = 4 + 1.5 * static_cast<double>(i);
    event.position = {i % 2 == 0 ? -6.0 : 12.0, 0.5, static_cast<double>(i) * -4.0};
    event.broken = i % 3 == 0;
    cues.push_back({at, event});
  }
  for (const Movement movement : {Movement::roll, Movement::scrape}) {
    ImpactEvent event;
    event.movement = movement;
    event.material = movement == Movement::roll ? Material::stone : Material::metal;
    event.power = kMovementPower;
    // Four events 0.1 s apart end at 0.3 s, leaving 0.2 s before the next movement begins.
    for (int repeat = 0; repeat < 4; ++repeat) cues.push_back({at + 0.1 * repeat, event});
    at += 0.5;
  }
  // The loop does not change at, so the time test admits the whole burst or none of it. The 120
  // breaks span 0.595 s, about two per render step, and start more than a second before the end.
  for (int burst = 0; burst < 120 && at < seconds - 1; ++burst) {
    ImpactEvent event;
    event.material = materials[static_cast<std::size_t>(burst) % materials.size()];
    event.power = 12;
    event.broken = true;
    event.position = {std::sin(burst) * 3, 1, std::cos(burst) * 3};
    cues.push_back({at + 0.005 * burst, event});
  }
  return cues;
}

int render(const CommandLine& line, std::ostream& out) {
  const Arguments args = line.words();
  // The count includes the word "render" itself, so two words are the minimum. The third is taken
  // as the folder even if it looks like a number; giving SECONDS therefore requires SOUNDS_DIR
  // too.
  expectArgumentCount(args, 2, 4, "audio", kUsage);
  if (args[0] != "render")
    throw UsageError("unknown audio command '" + args[0] + "'; usage: molvar-cli audio " + kUsage);
  const std::string target = args[1];
  // SOUNDS_DIR stands for the embedded "/assets/audio".
  const AssetChoice sounds(args.size() > 2 ? std::optional<std::filesystem::path>(args[2]) : std::nullopt,
                           "/assets/audio/");
  const double seconds = args.size() > 3 ? parseNumber(args[3], "SECONDS") : kDefaultSeconds;
  if (seconds <= 0 || seconds > kMaxSeconds) throw UsageError("SECONDS must be above 0 and at most 600");

  // A borrowed pointer: the factory below sets it while handing ownership to the engine. It is
  // valid only after the engine has called that factory and while the engine keeps the output.
  audio::OfflineOutput* device = nullptr;
  AudioEngineOptions options;
  // The callback captures sounds by reference; sounds is declared before the engine and so
  // outlives it.
  options.fetch = immediateFetch([&](const std::string& path) { return sounds.read(path); });
  options.output = [&] {
    auto output = std::make_unique<audio::OfflineOutput>(kOutputRate);
    device = output.get();
    return output;
  };
  AudioEngine engine(std::move(options));
  engine.settings(defaultPreferences());
  engine.setListener({10.2, 6.5, 15.5}, {0.835, 0, -0.55});
  engine.unlock();

  const auto cues = script(seconds);
  std::size_t next = 0;
  int played = 0;
  // Rounding keeps a quotient just below a whole number from losing a step; the default 4 s gives
  // 400 steps.
  const auto steps = static_cast<long long>(std::llround(seconds / kStepSeconds));
  for (long long step = 0; step < steps; ++step) {
    // Computing the time from the step index avoids the drift of repeatedly adding 0.01.
    const double now = static_cast<double>(step) * kStepSeconds;
    // A cue fires at the first step that starts at or after its time, so one at 0.305 s waits for
    // 0.31 s. Several due cues fire in the same step.
    for (; next < cues.size() && cues[next].at <= now; ++next) {
      const int before = engine.active();
      if (cues[next].click) {
        engine.click();
      } else {
        engine.impact(cues[next].event, 1);
        // An impact counts as sounded when it raises the number of active voices. The click is
        // left out, which is why the summary subtracts one from the cue count.
        played += engine.active() > before ? 1 : 0;
      }
    }
    // Rendering follows the triggers, so the audio for this step is produced after its cues have
    // reached the engine.
    device->renderSeconds(kStepSeconds);
    engine.poll();
  }

  // Checked before anything is written, so a missing sound leaves an existing target file
  // untouched.
  sounds.requireAll();
  const auto bytes = audio::encodeWav(device->recorded(), 2, kOutputRate);
  const Status written =
      writeFileAtomically(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          {}, NewFileAccess::standard);
  if (!written) throw UsageError("cannot write '" + target + "': " + written.reason());
  out << "wrote " << target << ": " << seconds << " s at " << kOutputRate << " Hz stereo, " << played
      << " of " << cues.size() - 1 << " events sounded\n";
  return 0;
}

// Constructing this object during static initialisation adds the command to the registry. The
// trailing false marks a positional as optional, which matches the two to four words render
// accepts.
const CommandRegistration audioCommand{{
    "audio",
    kUsage,
    "render a scripted run of impacts through the audio engine to a WAV file (the embedded sounds, or those "
    "of SOUNDS_DIR)",
    {{{"COMMAND", "render"},
      {"OUT.wav", "the WAV file to write"},
      {"SOUNDS_DIR", "a folder of the sounds in place of the embedded ones", false},
      {"SECONDS", "how long (4 by default, at most 600)", false}},
     {}},
    render,
}};

}  // namespace
}  // namespace molvar::cli
