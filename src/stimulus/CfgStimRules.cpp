/*
 * Turns stimulus settings into what the stimulus window shows and saves. It snaps an MLS length to
 * a power of two, caps the chirp stop frequency, describes a WAV file in two lines, hands out the
 * envelope and burst-window names, and renders the configured chirp as a time record. The
 * functions share no state, and ChirpRecord leaves the sweep itself to ChirpSweepFor and
 * BuildChirpArray.
 */
#include "stimulus/CfgStimRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/NumberText.h"
#include "files/WavFile.h"
#include "record/DataTypes.h"
#include "stimulus/generators/ChirpGenerator.h"

namespace vireon {

namespace {

// Orders 12 and 18 are the exponents of kMinMlsLength (2^12 = 4096) and kMaxMlsLength (2^18 =
// 262144).
constexpr int kMinMlsOrder = 12;
constexpr int kMaxMlsOrder = 18;
constexpr double kMaxChirpFrequency = 384000.0;

// Indexed by EnvelopeKind value, so the order has to follow that enum.
constexpr std::array<std::string_view, 4> kEnvelopeNames = {"None", "Raised Cosine",
                                                            "Cosine Squared", "Custom"};
constexpr std::array<std::string_view, 9> kWaveletWindowNames = {
    "none (CW)", "raised cosine", "cos squared", "Blackman-Harris", "Hodie5",
    "Hodie7",    "FlatTop",       "Blackman",    "Hamming"};

// Durations are shown to the millisecond.
std::string DurationText(double seconds) {
  // Rounds to whole milliseconds before formatting, so 1.23456 s is shown as 1.235.
  return FormatDouble(std::nearbyint(seconds * 1000.0) / 1000.0);
}

}  // namespace

int RoundMlsLength(double requested) {
  if (!(requested > kMinMlsLength)) return kMinMlsLength;  // also for an entry that is not a number
  // Rounding the base-2 log picks the nearer power on a log scale: 6000 gives log2 ≈ 12.55, order
  // 13, length 8192.
  const double order = std::nearbyint(std::log2(requested));
  // Clamping the order keeps the shift within 12..18, so an entry of 1000000 (order 20) yields
  // 262144.
  return 1 << static_cast<int>(std::clamp<double>(order, kMinMlsOrder, kMaxMlsOrder));
}

double ChirpStopLimit(int play_rate, int record_rate) {
  // Playing at 96000 and recording at 44100 gives 22050 Hz; the 384 kHz cap only binds when both
  // rates exceed 768000.
  return std::min(kMaxChirpFrequency, std::min(play_rate, record_rate) / 2.0);
}

WavFileLines DescribeWavStimulus(const std::filesystem::path& file) {
  const WavInfo info = file.empty() ? WavInfo{} : WavFileInfo(file);
  // Any info with fewer than one channel gets the two placeholder lines instead of a description.
  if (info.Channels < 1) return {"<valid file not specified>", "-----------"};
  const std::string channels = FormatInt(info.Channels);
  return {file.filename().string(), FormatInt(info.BitsPerSample) + " bits " +
                                        (info.Channels == 2 ? "stereo" : "mono") + " at " +
                                        FormatInt(info.SampleRate) + "Hz " + channels + "ch (" +
                                        DurationText(info.Duration) + " sec)"};
}

std::span<const std::string_view> EnvelopeNames() { return kEnvelopeNames; }

std::span<const std::string_view> WaveletWindowNames() { return kWaveletWindowNames; }

TDataMeas ChirpRecord(const ChirpSettings& chirp, AcqType acq_type, int play_rate, int record_rate,
                      std::int32_t length) {
  TDataMeas record;
  record.FDataType = kTimeDomain;
  record.FSampleRate = play_rate;
  record.FNumFields = 1;
  // A negative length becomes an empty record, and the array is built from the same clamped count,
  // so the point count and the array size agree.
  record.FNumPoints = std::max(length, 0);
  record.FFields[0].Values =
      BuildChirpArray(ChirpSweepFor(chirp, acq_type, play_rate, record_rate), record.FNumPoints);
  return record;
}

}  // namespace vireon
