/*
 * Checks StimulusGenerator from several sides. Filling in blocks gives the same frames as one
 * fill, and synchronous stimuli leave output 2 unwritten. Packed samples clip rather than wrap.
 * Posted tone lists are applied without allocating. Start failures come back as notices. The
 * stimulus table's order, codes and engine kinds are also checked.
 */
#include <gtest/gtest.h>

#include <random>

#include "AllocationWatch.h"
#include "StimulusFixtures.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/output/SamplePacking.h"

namespace vireon {
namespace {

// The loader ignores the file name and always yields five samples for the first channel and none
// for the second.
WavLoader ShortWav() {
  return [](const std::string&) -> std::optional<WavSamples> {
    return WavSamples{{0.5, -0.25, 1.0, -1.0, 0.125}, {}};
  };
}

// Every stimulus, filled in random block sizes (with ResetPeriod at the same points), writes
// exactly the frames of one fill of the whole range: no state is lost where blocks meet.
TEST(StimulusGeneratorTest, BlocksJoinWithoutDiscontinuity) {
  for (const StimulusType& type : StimulusTypes()) {
    for (const int bits : {16, 24}) {
      SCOPED_TRACE(std::string(type.name) + " at " + std::to_string(bits) + " bits");
      StimulusSettings settings;
      settings.envelope = {1, 500};
      settings.wav_file_name = "short.wav";
      const int code = ToInt(type.code);
      // Codes 16 and 17 are started with acquisition types 22 and 3; every other code uses type 0.
      const int acq = code == 16 ? 22 : (code == 17 ? 3 : 0);
      const StimulusSelection selection = Selection(code, bits, acq);
      constexpr std::int32_t kFrames = 30000;

      GeneratedFrames whole;
      ASSERT_TRUE(whole.Start(selection, settings, DefaultToneLists(), ShortWav()));
      const std::vector<Frame> expected = whole.Fill(kFrames, bits);

      GeneratedFrames blocks;
      ASSERT_TRUE(blocks.Start(selection, settings, DefaultToneLists(), ShortWav()));
      std::vector<std::uint8_t> buffer(kFrames * FrameBytes(bits));
      // The seed depends on code and bits, so a failing block pattern can be reproduced.
      std::mt19937 random(static_cast<unsigned>(code * 100 + bits));
      for (std::int32_t first = 0; first < kFrames;) {
        // Each block spans 1 to 2501 frames, and the last one is cut at the final frame.
        const std::int32_t last = std::min<std::int32_t>(
            kFrames - 1, first + std::uniform_int_distribution<std::int32_t>(0, 2500)(random));
        // The block fill writes into the same full-size buffer at its own frame offsets, so the
        // result compares directly with the single fill.
        blocks.generator.FillStimulus(buffer, first, last);
        first = last + 1;
      }
      const std::vector<Frame> got = UnpackFrames(buffer, bits);
      ASSERT_EQ(got.size(), expected.size());
      bool any_sound = false;
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], expected[i]) << "frame " << i;
        any_sound = any_sound || got[i].left != 0;
      }
      // Only the none stimulus may leave output 1 silent for all 30000 frames.
      EXPECT_EQ(any_sound, code != kStimNone);
    }
  }
}

TEST(StimulusGeneratorTest, SynchronousStimuliLeaveOutput2ToTheSyncCode) {
  for (const int code : {3, 4, 5, 6, 9, 12, 16, 17}) {
    GeneratedFrames run;
    StimulusSettings settings;
    settings.wav_file_name = "x.wav";
    StimulusSelection selection = Selection(code, 24, code == 16 ? 22 : 0);
    ASSERT_TRUE(run.Start(selection, settings, DefaultToneLists(), ShortWav()));
    // The 0xAB pattern marks bytes the generator never touches.
    std::vector<std::uint8_t> buffer(6 * 2000, 0xAB);
    run.generator.FillStimulus(buffer, 0, 1999);
    for (std::size_t frame = 0; frame < 2000; ++frame) {
      // Bytes 3 to 5 of a 6-byte frame hold the right sample, and its outer bytes must still carry
      // the pattern.
      ASSERT_EQ(buffer[6 * frame + 3], 0xAB) << "code " << code;
      ASSERT_EQ(buffer[6 * frame + 5], 0xAB) << "code " << code;
    }
  }
}

// A gain far beyond 1 (a level of +10 dB that bypassed the limit) clips at full scale instead of
// wrapping around to the opposite sign when packed.
TEST(StimulusGeneratorTest, SamplesSaturateAtFullScale) {
  for (const int bits : {16, 24}) {
    StimulusSelection selection = Selection(7, bits);
    selection.gains.output1 = 3.16;
    selection.gains.output2 = 3.16;
    ToneLists tones{{TSinePars{1000.0, 0.0, 1.0, 0.0, 0, 0.5}}, {}};
    GeneratedFrames run;
    ASSERT_TRUE(run.Start(selection, {}, tones));
    const std::int32_t full_scale = FullScale(bits);
    const std::vector<Frame> frames = run.Fill(48, bits);
    for (std::size_t n = 0; n < frames.size(); ++n) {
      // With a 1 kHz cosine at phase 0 and 48 kHz, the 48 frames are one cycle of 3.16 times full
      // scale.
      const double ideal = 3.16 * full_scale * std::cos(2 * 3.14159265358979 * 1000 * n / 48000.0);
      const double clipped = std::clamp(ideal, -double(full_scale), double(full_scale));
      // The 0.501 margin allows for rounding to the nearest code.
      ASSERT_NEAR(frames[n].left, clipped, 0.501) << bits << " bits, n " << n;
    }
  }
  EXPECT_EQ(SaturatedSample(1e300, kFullScale24), kFullScale24);
  EXPECT_EQ(SaturatedSample(-1e300, kFullScale16), -kFullScale16);
  // NaN packs as silence rather than as either limit.
  EXPECT_EQ(SaturatedSample(std::nan(""), kFullScale16), 0);
  // 2.5 rounds to 2 and -3.5 to -4, so ties go to the even neighbour.
  EXPECT_EQ(SaturatedSample(2.5, kFullScale16), 2);  // ties to even
  EXPECT_EQ(SaturatedSample(-3.5, kFullScale16), -4);
}

// A step's tones reach the pump ready to play: taking them neither allocates nor frees there
// (the tones played before go back to the posting thread), and the next sample plays them.
TEST(StimulusGeneratorTest, PostedTonesAreTakenWithoutAllocating) {
  const StimulusSelection selection = Selection(10);  // stepped tones, one channel
  ToneLists next;
  for (const double f : {300.0, 1000.0, 2500.0}) {
    AddComponent(next.p, ToneKind::kSine, 0.5, 0.0, 0.25, f, selection.play_rate);
  }
  GeneratedFrames stepped;
  ASSERT_TRUE(stepped.Start(selection));
  for (int step = 0; step < 3; ++step) {
    stepped.generator.PostToneLists(next);
    EXPECT_TRUE(stepped.generator.ChangesPending());
    // Only what happens between here and the Count check counts as pump work.
    AllocationWatch pump;
    EXPECT_TRUE(stepped.generator.ApplyPostedChanges());
    // Once the posted lists are taken, nothing is pending until the next post.
    EXPECT_FALSE(stepped.generator.ApplyPostedChanges());
    EXPECT_EQ(pump.Count(), 0) << "step " << step;
  }
  EXPECT_FALSE(stepped.generator.ChangesPending());
  GeneratedFrames direct;
  ASSERT_TRUE(direct.Start(selection, {}, next));
  // After three posts, the stepped generator plays exactly what a generator started with those
  // tones plays.
  EXPECT_EQ(stepped.Fill(500, 24), direct.Fill(500, 24));
}

TEST(StimulusGeneratorTest, StartFailuresAreNotices) {
  GeneratedFrames unknown;
  // Code 18 is not in the stimulus table, so selection fails with one notice.
  EXPECT_FALSE(unknown.Start(Selection(18)));
  EXPECT_EQ(unknown.notices.Texts(), std::vector<std::string>{"Error: invalid stimulus type"});

  for (const int code : {12, 13}) {
    StimulusSettings settings;
    settings.wav_file_name = "broken.wav";
    StimulusGenerator generator;
    Notices notices;
    const WavLoader broken = [](const std::string&) { return std::optional<WavSamples>{}; };
    EXPECT_FALSE(generator.SelectGenerator(Selection(code), settings, {}, broken, notices));
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"Error: WAV File not usable"});
    // A failed WAV load also clears the file name in the settings passed in.
    EXPECT_EQ(settings.wav_file_name, "");
  }
}

TEST(StimulusTableTest, ListOrderCodesAndEngines) {
  const auto types = StimulusTypes();
  ASSERT_EQ(types.size(), 19u);
  // Code 17 sits between 2 and 3 in list order, and 99 comes last.
  const std::vector<int> codes = {0, 1, 2, 17, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99};
  for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(ToInt(types[i].code), codes[i]) << i;
  EXPECT_EQ(types[3].name, "Chirp (synchronous)");
  EXPECT_EQ(types[6].name, "MLS/Pink(synchronous)");
  EXPECT_EQ(types[10].name, "Stepped Tones(synchronous)");
  EXPECT_EQ(FindStimulus(17)->engine, EngineKind::kSynchronous);
  EXPECT_EQ(FindStimulus(0)->engine, EngineKind::kAsynchronous);
  EXPECT_EQ(FindStimulus(5)->kind, GeneratorKind::kPinkMlsSynchronous);
  EXPECT_EQ(FindStimulus(18), nullptr);
}

}  // namespace
}  // namespace vireon
