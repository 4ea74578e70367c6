// The AudioEngine heard through an offline output. In order: locked state and unlocking, levels,
// throttles, the voice limit, placement and pitch, the click, loads that finish late, load
// failures, disposing, and events that carry non-finite numbers.
#include "audio/core/audio_engine.h"

#include <gtest/gtest.h>

#include <numbers>

#include "audio/core/audio_fixtures.h"

namespace molvar {
namespace {

using audio::OfflineOutput;
using audio::testing::channel;
using audio::testing::constant;
using audio::testing::FakeAssets;
using audio::testing::peak;

// Length before the pitch factor is applied. At the fixture's factor of 0.85 an impact lasts 0.2 /
// 0.85, about 0.235 s.
constexpr double kImpactSeconds = 0.2;
constexpr double kImpactLevel = 0.5;
// Each ambience is a constant of its own, so the output tells which loop plays.
constexpr double kIndustrialLevel = 0.3;
// Negative, so the sign of a sample is enough to tell this loop from the industrial one. Since
// peak() takes absolute values, tests read single samples to see it.
constexpr double kNightLevel = -0.2;

// Power is fixed at 5, for which the placement test expects a gain factor of 0.475. The default
// position is the origin.
ImpactEvent impactOf(Material material, bool broken = false, Vec3 position = {0, 0, 0}) {
  ImpactEvent event;
  event.material = material;
  event.broken = broken;
  event.position = position;
  event.power = 5;
  return event;
}

ImpactEvent movementOf(Movement movement) {
  ImpactEvent event;
  event.material = movement == Movement::roll ? Material::stone : Material::metal;
  event.movement = movement;
  event.power = kMovementPower;
  return event;
}

// Four plain doubles in the order master, physics, ambient, interface. Tests set a bus to 0 to
// keep its sounds out of the samples they measure.
Preferences levels(double master, double physics, double ambient, double ui) {
  Preferences prefs;
  prefs.master = master;
  prefs.physics = physics;
  prefs.ambient = ambient;
  prefs.ui = ui;
  return prefs;
}

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Material material : materialCatalogue()) {
      for (int variant = 0; variant < 3; ++variant) {
        // Three variants per material, named like "glass-0". The fixture's random source returns
        // 0, so only variant 0 is requested, and tests refer to the "-0" files.
        assets.add(std::string(keyOf(material)) + "-" + std::to_string(variant),
                   constant(kImpactLevel, kImpactSeconds));
      }
    }
    assets.add("roll", constant(kImpactLevel, kImpactSeconds));
    assets.add("scrape", constant(kImpactLevel, kImpactSeconds));
    assets.add("click", constant(0.5, 0.09));
    assets.add("industrial", constant(kIndustrialLevel, 1.0));
    assets.add("outdoor", constant(0.1, 1.0));
    assets.add("white", constant(0.1, 1.0));
    assets.add("night", constant(kNightLevel, 1.0));
    engine = makeEngine();
  }

  // Can be called again for an engine with no throttle times or voices from before. The output is
  // made only when the engine unlocks, so after a replacement the device pointer is stale until
  // the new engine is unlocked.
  std::unique_ptr<AudioEngine> makeEngine() {
    AudioEngineOptions options;
    options.fetch = assets.fetch();
    options.output = [this]() -> std::unique_ptr<audio::AudioOutput> {
      // Counted before the device check, so failed attempts are included.
      ++outputsMade;
      if (noDevice) return nullptr;
      auto output = std::make_unique<OfflineOutput>();
      device = output.get();
      return output;
    };
    options.uniform = [] { return 0.0; };  // variant 0, pitch factor 0.85
    return std::make_unique<AudioEngine>(std::move(options));
  }

  // Renders `seconds` more of output and returns it.
  std::vector<float> advance(double seconds) { return device->renderSeconds(seconds); }

  // Whether the engine accepted the event (counted it as a sound).
  bool accepted(const ImpactEvent& event, double rate = 1) {
    // Polling first gives back the places of sounds that have ended, so the two counts differ only
    // by this event. A sound whose load fails at once gives its place back before the second count
    // and is reported as not accepted.
    engine->poll();
    const int before = engine->active();
    engine->impact(event, rate);
    return engine->active() == before + 1;
  }

  // Declared before the engine, so it is destroyed after it; the engine holds a fetch callback
  // that points to this object.
  FakeAssets assets;
  bool noDevice = false;
  int outputsMade = 0;
  // Not owned: the engine's output holds the object. Null until the first successful unlock, so
  // advance() may only be called after that.
  OfflineOutput* device = nullptr;
  std::unique_ptr<AudioEngine> engine;
};

TEST_F(AudioEngineTest, LockedEngineRecordsButLoadsAndPlaysNothing) {
  engine->settings(levels(1, 1, 1, 1));
  engine->setEnvironment(Environment::night);
  // More events than the voice limit of 15, so counting them while locked would show up in
  // active() below.
  for (int i = 0; i < 20; ++i) engine->impact(impactOf(Material::glass, true), 1);
  engine->click();
  engine->startLoop();
  EXPECT_EQ(assets.totalFetches(), 0);
  EXPECT_EQ(outputsMade, 0);
  EXPECT_EQ(engine->active(), 0);
  EXPECT_EQ(engine->environment(), Environment::night);
  EXPECT_FALSE(engine->unlocked());
}

TEST_F(AudioEngineTest, UnlockWithoutAnOutputFailsQuietlyAndTriesAgainNextTime) {
  noDevice = true;
  EXPECT_FALSE(engine->unlock());
  EXPECT_FALSE(engine->unlock());
  // Each failed unlock asked the factory again instead of remembering the failure.
  EXPECT_EQ(outputsMade, 2);
  engine->impact(impactOf(Material::wood), 1);
  EXPECT_EQ(engine->active(), 0);
  // The impact did not start a load either, because the engine is still locked.
  EXPECT_EQ(assets.totalFetches(), 0);

  noDevice = false;
  EXPECT_TRUE(engine->unlock());
  EXPECT_TRUE(engine->unlocked());
  EXPECT_TRUE(engine->unlock());
  EXPECT_EQ(outputsMade, 3);  // the graph is built once
}

TEST_F(AudioEngineTest, UnlockResumesASuspendedOutputAndShrugsOffARefusal) {
  // An output that the platform suspended, and that refuses the first attempt to resume it.
  class SuspendedOutput : public OfflineOutput {
   public:
    int resumeCalls = 0;
    bool suspended() const override { return isSuspended; }
    bool resume() override {
      ++resumeCalls;
      // The first call leaves the output suspended and returns false; the second clears the flag
      // and returns true.
      isSuspended = resumeCalls < 2;
      return !isSuspended;
    }
    bool isSuspended = true;
  };
  SuspendedOutput* output = nullptr;
  AudioEngineOptions options;
  options.fetch = assets.fetch();
  options.output = [&] {
    auto made = std::make_unique<SuspendedOutput>();
    output = made.get();
    return made;
  };
  // Built apart from the fixture's engine, because this test needs its own output type.
  AudioEngine suspended(std::move(options));
  EXPECT_FALSE(suspended.unlock());
  EXPECT_TRUE(suspended.unlocked());  // the graph stays; only the resume was refused
  EXPECT_TRUE(suspended.unlock());
  EXPECT_TRUE(suspended.unlock());
  // The third unlock found the output running and did not call resume() again.
  EXPECT_EQ(output->resumeCalls, 2);
}

TEST_F(AudioEngineTest, AmbienceStartsAtTheUserLevelsFromTheFirstSample) {
  const Preferences prefs = defaultPreferences();
  // Set before unlocking, so the graph has to start at these levels instead of gliding towards
  // them.
  engine->settings(prefs);
  ASSERT_TRUE(engine->unlock());
  EXPECT_TRUE(engine->loopPlaying());
  const auto out = advance(0.05);
  const double expected = kIndustrialLevel * prefs.ambient * prefs.master;
  // Samples are interleaved left and right, so index 2 * 200 is the left sample of frame 200.
  EXPECT_NEAR(out[2 * 200], expected, 1e-3);
  // The peak covers the whole stretch, so a louder start would be caught even if it had faded by
  // frame 200.
  EXPECT_NEAR(peak(out), expected, 2e-3);
}

TEST_F(AudioEngineTest, SettingsGlideTheLevelsWithTheTimeConstant) {
  engine->settings(levels(0.5, 1, 1, 1));
  ASSERT_TRUE(engine->unlock());
  advance(0.1);
  engine->settings(levels(1, 1, 0.5, 1));
  const auto out = advance(0.5);
  const auto at = [&](double seconds) {
    return out[2 * static_cast<std::size_t>(seconds * device->sampleRate())];
  };
  const double tau = AudioEngine::kLevelTimeConstant;
  // Exponential approach: after one time constant about 37 % of the difference between the two
  // levels is left.
  const auto glide = [&](double from, double to, double t) { return to + (from - to) * std::exp(-t / tau); };
  for (const double t : {0.02, 0.045, 0.1}) {
    SCOPED_TRACE(t);
    // Master rises from 0.5 to 1 while ambient falls from 1 to 0.5, so the product is 0.5 at both
    // ends. Only the samples between them show the glide: halfway, both levels are 0.75 and the
    // output is 0.3 × 0.5625, about 0.169 instead of 0.15.
    EXPECT_NEAR(at(t), kIndustrialLevel * glide(0.5, 1, t) * glide(1, 0.5, t), 2e-3);
  }
  EXPECT_NEAR(at(0.45), kIndustrialLevel * 0.5, 1e-3);
}

TEST_F(AudioEngineTest, HidingFadesTheMasterOutWhileTheLoopRunsOn) {
  engine->settings(levels(1, 1, 1, 1));
  ASSERT_TRUE(engine->unlock());
  advance(0.1);
  engine->visible(false);
  const auto hidden = advance(0.4);
  // size() - 2 is the left sample of the last frame, where the fade has had the full 0.4 s. The
  // loop must be below 1 % of its level, or 0.003.
  EXPECT_LT(std::abs(hidden[hidden.size() - 2]), kIndustrialLevel * 0.01);
  EXPECT_TRUE(engine->loopPlaying());
  EXPECT_FALSE(accepted(impactOf(Material::metal)));
  engine->visible(true);
  const auto shown = advance(0.4);
  EXPECT_NEAR(shown[shown.size() - 2], kIndustrialLevel, 1e-3);
}

TEST_F(AudioEngineTest, ThrottleWindowsOnTheAudioClock) {
  struct Step {
    double at;  // seconds on the audio clock from the first event
    ImpactEvent event;
    bool plays;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const auto concrete = impactOf(Material::concrete);
  const auto concreteBreak = impactOf(Material::concrete, true);
  // The cases bracket each window. Impacts of one material are held back at 0.05 s and play at
  // 0.07 s; breaks are held back at 0.02 s and play at 0.03 s. Impacts and breaks of a material
  // share a key, and the later event's window decides. A movement has a key of its own, apart from
  // its material's impacts. A refused event does not restart the window: the roll at 0.26 s plays
  // although another was refused at 0.2 s.
  const std::vector<Case> cases{
      {"two impacts 0.05 s apart", {{0, concrete, true}, {0.05, concrete, false}}},
      {"two impacts 0.07 s apart", {{0, concrete, true}, {0.07, concrete, true}}},
      {"two breaks 0.03 s apart", {{0, concreteBreak, true}, {0.03, concreteBreak, true}}},
      {"two breaks 0.02 s apart", {{0, concreteBreak, true}, {0.02, concreteBreak, false}}},
      {"two materials at once", {{0, concrete, true}, {0, impactOf(Material::glass), true}}},
      {"a break 0.03 s after an impact", {{0, concrete, true}, {0.03, concreteBreak, true}}},
      {"an impact 0.03 s after a break", {{0, concreteBreak, true}, {0.03, concrete, false}}},
      {"rolling stones",
       {{0, movementOf(Movement::roll), true},
        {0.1, movementOf(Movement::roll), false},
        {0.2, movementOf(Movement::roll), false},
        {0.2, movementOf(Movement::scrape), true},
        {0.2, impactOf(Material::stone), true},
        {0.26, movementOf(Movement::roll), true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so throttle times from the previous case cannot hold back its
    // events.
    engine = makeEngine();
    ASSERT_TRUE(engine->unlock());
    advance(1.0);  // the clock is well past 0, so a key's first sound is never held back
    const double start = engine->clock();
    for (const auto& step : c.steps) {
      SCOPED_TRACE(step.at);
      // Measured against the clock instead of the previous step, so a deviation in one render does
      // not add up over the steps. Steps at the same instant give no wait and are sent without
      // rendering.
      const double wait = start + step.at - engine->clock();
      if (wait > 0) advance(wait);
      EXPECT_EQ(accepted(step.event), step.plays);
    }
  }
}

TEST_F(AudioEngineTest, FifteenSoundsAtMostAndAnEndedSoundGivesBackItsPlace) {
  ASSERT_TRUE(engine->unlock());
  // Eight throttle keys sound at once, then seven breaking materials 0.03 s later.
  const std::vector<Material> some{Material::concrete, Material::brick, Material::wood,
                                   Material::metal,    Material::glass, Material::stone};
  for (const Material m : some) EXPECT_TRUE(accepted(impactOf(m, true)));
  EXPECT_TRUE(accepted(movementOf(Movement::roll)));
  EXPECT_TRUE(accepted(movementOf(Movement::scrape)));
  // Just long enough for the same materials to break again without being throttled.
  advance(0.03);
  for (const Material m : some) EXPECT_TRUE(accepted(impactOf(m, true)));
  EXPECT_TRUE(accepted(impactOf(Material::ceramic, true)));
  // Six breaks and two movements, then six breaks and ceramic: 8 + 7 = 15.
  EXPECT_EQ(engine->active(), AudioEngine::kVoiceLimit);
  advance(0.03);
  // Concrete last broke 0.03 s ago, which is outside the break window, so the refusal comes from
  // the voice limit.
  EXPECT_FALSE(accepted(impactOf(Material::concrete, true)));
  EXPECT_EQ(engine->graph()->voicesInUse(), 16u);                // and the ambience loop
  EXPECT_EQ(assets.fetches["/assets/audio/concrete-0.wav"], 1);  // loaded once, shared by both

  // Each sound lasts 0.2 s / 0.85: the first eight end first, then the rest.
  advance(kImpactSeconds / 0.85 - 0.06 + 0.01);
  // The clock is now about 0.245 s past the first event. The first eight sounds ended at 0.235 s,
  // while the seven started at 0.03 s run until 0.265 s. Their places come back when the engine is
  // polled.
  engine->poll();
  EXPECT_EQ(engine->active(), 7);
  advance(0.05);
  engine->poll();
  EXPECT_EQ(engine->active(), 0);
  EXPECT_EQ(engine->graph()->voicesInUse(), 1u);
}

TEST_F(AudioEngineTest, AtTheLimitAnEventIsDroppedWithoutRecordingItsTime) {
  ASSERT_TRUE(engine->unlock());
  advance(1.0);
  assets.deferred = true;  // the next sounds stay loading, and loading sounds count
  const std::vector<Material> some{Material::concrete, Material::brick, Material::wood,
                                   Material::metal,    Material::glass, Material::stone};
  // Single results are ignored here; the count asserted below shows that all of them were taken.
  for (const Material m : some) accepted(impactOf(m, true, {0, 0, 0}));
  accepted(movementOf(Movement::roll));
  accepted(movementOf(Movement::scrape));
  advance(0.03);
  for (const Material m : some) accepted(impactOf(m, true));
  advance(0.03);
  accepted(impactOf(Material::concrete, true));
  ASSERT_EQ(engine->active(), AudioEngine::kVoiceLimit);
  EXPECT_FALSE(accepted(impactOf(Material::ceramic, true)));

  // The loads fail: every place comes back at once.
  for (const Material m : some) assets.files.erase("/assets/audio/" + std::string(keyOf(m)) + "-0.wav");
  // The files must be gone before complete() runs, because the fake table looks them up when it
  // answers, not when the fetch is made.
  assets.files.erase("/assets/audio/roll.wav");
  assets.files.erase("/assets/audio/scrape.wav");
  // Each waiting fetch is answered with no bytes. Fetches stay deferred afterwards, so the ceramic
  // event below is counted while its sound is still loading.
  assets.complete();
  EXPECT_EQ(engine->active(), 0);
  // Ceramic was refused at the limit, not throttled: at the same instant it now plays.
  EXPECT_TRUE(accepted(impactOf(Material::ceramic, true)));
}

TEST_F(AudioEngineTest, ImpactIsPlacedInTheStereoFieldAndInDistance) {
  struct Case {
    const char* name;
    Vec3 position;
    double pan;
    double distanceFactor;
  };
  // The expected pan is x / (0.8 × distance), limited to 0.88. At 10 m to the right that would be
  // 1.25, so the limit applies. The last position lies exactly 44 m away, with a pan of -30 /
  // 35.2, about -0.85, and half the gain.
  const std::vector<Case> cases{
      {"10 m to the right", {10, 0, 0}, 0.88, 1},
      {"straight ahead", {0, 0, -10}, 0, 1},
      {"44 m to the left and ahead", {-30, 0, -std::sqrt(44.0 * 44 - 900)}, -30 / (0.8 * 44), 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine = makeEngine();
    // With the ambient level at 0 the loop adds nothing to the measured samples.
    engine->settings(levels(1, 1, 0, 0));
    ASSERT_TRUE(engine->unlock());
    // The listener must be in place before the impact. It stands at the origin with its right side
    // along +x.
    engine->setListener({0, 0, 0}, {1, 0, 0});
    engine->impact(impactOf(Material::wood, false, c.position), 1);
    const auto out = advance(0.1);
    const std::size_t middle = 2400;
    const double gain = kImpactLevel * 0.475 * c.distanceFactor;
    // Equal-power panning maps -1..1 to an angle from 0 to π/2, with the cosine for left and the
    // sine for right. Straight ahead gives π/4, so each side gets 0.2375 × 0.707, about 0.168.
    const double angle = (c.pan + 1) / 2 * std::numbers::pi / 2;
    EXPECT_NEAR(channel(out, 0, middle, 1)[0], gain * std::cos(angle), 2e-3);
    EXPECT_NEAR(channel(out, 1, middle, 1)[0], gain * std::sin(angle), 2e-3);
  }
}

TEST_F(AudioEngineTest, SlowMotionStretchesTheSound) {
  engine->settings(levels(1, 1, 0, 0));
  ASSERT_TRUE(engine->unlock());
  engine->impact(impactOf(Material::brick), 0.25);  // pitch 0.85 × 0.58
  // At this speed the sound lasts 0.2 / 0.493, about 0.406 s. It is checked at 0.386 s, when it
  // must still run, and at 0.426 s, when it must have ended. At normal speed it would be over by
  // 0.235 s.
  advance(kImpactSeconds / (0.85 * 0.58) - 0.02);
  engine->poll();
  EXPECT_EQ(engine->active(), 1);
  advance(0.04);
  engine->poll();
  EXPECT_EQ(engine->active(), 0);
}

TEST_F(AudioEngineTest, MutedMasterPlaysSilentlyButStillCounts) {
  engine->settings(levels(0, 1, 1, 1));
  ASSERT_TRUE(engine->unlock());
  EXPECT_TRUE(accepted(impactOf(Material::glass)));
  // Exactly zero: the mute was set before unlocking, so there is no fade from a louder level.
  EXPECT_EQ(peak(advance(0.1)), 0.0);
  engine->poll();
  EXPECT_EQ(engine->active(), 1);
}

TEST_F(AudioEngineTest, ClickPlaysOnTheInterfaceBusWhileVisible) {
  engine->settings(levels(1, 0, 0, 0.5));
  ASSERT_TRUE(engine->unlock());
  engine->click();
  // The click's 0.5 times the interface level 0.5 gives 0.25. The physics and ambient levels are
  // 0, so nothing else reaches the output.
  EXPECT_NEAR(advance(0.05)[2 * 1000], 0.25, 2e-3);
  // Carries the clock to 0.15 s, past the end of the 0.09 s click, so the first click no longer
  // holds a voice when they are counted.
  advance(0.1);
  engine->visible(false);
  engine->click();
  EXPECT_EQ(engine->graph()->voicesInUse(), 1u);  // the loop alone
}

TEST_F(AudioEngineTest, HidingWhileSoundsLoadDropsThemWhenTheLoadCompletes) {
  assets.deferred = true;
  ASSERT_TRUE(engine->unlock());
  EXPECT_TRUE(accepted(impactOf(Material::stone)));
  engine->click();
  // Hidden only after both sounds were requested. The impact is dropped when its load arrives, but
  // the click still starts.
  engine->visible(false);
  assets.complete();
  EXPECT_EQ(engine->active(), 0);
  // The loop also starts while hidden; hiding affects the master level, not the loop.
  EXPECT_TRUE(engine->loopPlaying());
  EXPECT_EQ(engine->graph()->voicesInUse(), 2u);  // the loop and the click asked for before hiding
}

TEST_F(AudioEngineTest, OnlyTheLastStageLoopPlaysHoweverTheLoadsFinish) {
  struct Case {
    const char* name;
    std::vector<std::string> completionOrder;
  };
  const std::vector<Case> cases{{"night loads first", {"night", "industrial"}},
                                {"industrial loads first", {"industrial", "night"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine = makeEngine();
    engine->settings(levels(1, 1, 1, 1));
    // Set before unlocking, because unlocking already requests the loop of the initial industrial
    // stage.
    assets.deferred = true;
    ASSERT_TRUE(engine->unlock());
    engine->setEnvironment(Environment::night);
    engine->setEnvironment(Environment::industrial);
    for (const auto& name : c.completionOrder) assets.complete(name);
    EXPECT_TRUE(engine->loopPlaying());
    // A load for a stage that is no longer selected must not start a second loop, whichever of the
    // two arrives first.
    EXPECT_EQ(engine->graph()->voicesInUse(), 1u);
    const auto out = advance(0.1);
    EXPECT_NEAR(out[out.size() - 2], kIndustrialLevel, 1e-3);
    assets.deferred = false;
  }
}

TEST_F(AudioEngineTest, SwitchingStagesReplacesTheLoop) {
  engine->settings(levels(1, 1, 1, 1));
  ASSERT_TRUE(engine->unlock());
  advance(0.1);
  engine->setEnvironment(Environment::night);
  // Selecting the current stage again must not add another loop.
  engine->setEnvironment(Environment::night);
  const auto out = advance(0.1);
  // If the old loop were still sounding as well, the sample would be 0.3 - 0.2 = 0.1 instead of
  // -0.2.
  EXPECT_NEAR(out[out.size() - 2], kNightLevel, 1e-3);
  engine->poll();
  EXPECT_EQ(engine->graph()->voicesInUse(), 1u);
}

TEST_F(AudioEngineTest, ASoundThatFailsToLoadStaysSilentAndIsNeverTriedAgain) {
  // A missing file is answered with no bytes, so this sound fails at the fetch, while the
  // industrial loop fails at decoding.
  assets.files.erase("/assets/audio/glass-0.wav");
  assets.files["/assets/audio/industrial.wav"] = {'R', 'I', 'F', 'F'};  // undecodable
  ASSERT_TRUE(engine->unlock());
  EXPECT_FALSE(engine->loopPlaying());
  engine->impact(impactOf(Material::glass), 1);
  EXPECT_EQ(engine->active(), 0);  // its place is given back at once
  // 0.1 s is outside the impact window, so the next impact is not throttled and a second fetch
  // would show in the count.
  advance(0.1);
  engine->impact(impactOf(Material::glass), 1);
  EXPECT_EQ(assets.fetches["/assets/audio/glass-0.wav"], 1);

  engine->setEnvironment(Environment::outdoor);  // another stage's loop still plays
  EXPECT_TRUE(engine->loopPlaying());
  // Coming back to the failed stage stays silent without another fetch, so failures are remembered
  // for each sound and do not block the others.
  engine->setEnvironment(Environment::industrial);
  EXPECT_FALSE(engine->loopPlaying());
  EXPECT_EQ(assets.fetches["/assets/audio/industrial.wav"], 1);
}

TEST_F(AudioEngineTest, DisposeDuringALoadPlaysNothingAfterwards) {
  assets.deferred = true;
  ASSERT_TRUE(engine->unlock());
  engine->impact(impactOf(Material::ceramic, true), 1);
  engine->dispose();
  EXPECT_FALSE(engine->unlocked());  // the output is stopped and gone
  // Releases the held callbacks while the disposed engine object still exists; they must neither
  // start a sound nor bring a voice back.
  assets.complete();
  EXPECT_EQ(engine->active(), 0);
  // Disposing is final: a later unlock does not build a new graph.
  EXPECT_FALSE(engine->unlock());
  EXPECT_FALSE(engine->loopPlaying());
  engine->impact(impactOf(Material::ceramic, true), 1);
  EXPECT_EQ(engine->active(), 0);
}

TEST_F(AudioEngineTest, LoadsThatFinishAfterTheEngineIsGoneAreIgnored) {
  assets.deferred = true;
  ASSERT_TRUE(engine->unlock());
  engine->impact(impactOf(Material::wood), 1);
  // The fake table still holds the load callbacks, so they outlive the engine that made them.
  engine.reset();
  assets.complete();  // would touch a destroyed engine if the callback did not know
  EXPECT_EQ(assets.pendingCount(), 0u);
}

TEST_F(AudioEngineTest, EventsWithNonFiniteNumbersMakeNoSound) {
  engine->settings(levels(1, 1, 0, 0));
  ASSERT_TRUE(engine->unlock());
  auto broken = impactOf(Material::metal);
  broken.power = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(accepted(broken));
  broken = impactOf(Material::metal, false, {std::numeric_limits<double>::infinity(), 0, 0});
  EXPECT_FALSE(accepted(broken));
  // A rate that is not a number does not silence the event. It also shows that the two refused
  // events recorded no throttle time, since this one has the same material at the same instant.
  EXPECT_TRUE(accepted(impactOf(Material::metal), std::numeric_limits<double>::quiet_NaN()));
  const auto out = advance(0.1);
  for (const float sample : out) ASSERT_TRUE(std::isfinite(sample));
  // The ambient level is 0, so this peak can only come from the metal impact, which was really
  // heard.
  EXPECT_GT(peak(out), 0.1);
}

}  // namespace
}  // namespace molvar
