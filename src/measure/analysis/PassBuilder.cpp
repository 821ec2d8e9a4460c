/*
 * Turns the raw integer captures of one pass into a sampled time record. BuildPass fills the
 * record's header from the layout, then, for each channel in use, CopyChannel copies the captured
 * counts from the pre-roll offset on, scales them, and measures peak and RMS into the caller's
 * PassLevels. A late channel starts one sample later. InputOverloaded only reads those levels, so
 * it is meaningful only after BuildPass has filled them. UncalibratedScale supplies the per-count
 * scale an input role has without calibration.
 */
#include "measure/analysis/PassBuilder.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace vireon {
namespace {

constexpr double kFullScaleCounts = 8388608.0;

// Copies one capture into a column from `start` on, scaled, and measures what it copied.
PassChannelLevel CopyChannel(std::span<const std::int32_t> capture, std::int32_t start,
                             std::int32_t available, double scale, DataArray& column) {
  PassChannelLevel level;
  double sum_of_squares = 0.0;
  double peak_counts = 0.0;
  // The copy never exceeds the column or goes negative: available 1000, start 200 and a 4096-point
  // column give 800, and the rest of the column is left as allocated.
  const std::int32_t count =
      std::clamp<std::int32_t>(available - start, 0, static_cast<std::int32_t>(column.size()));
  for (std::int32_t i = 0; i < count; ++i) {
    const double counts = capture[static_cast<std::size_t>(start + i)];
    column[static_cast<std::size_t>(i)] = counts * scale;
    // Peak and sums stay in counts, so peak_of_full_scale does not depend on the scale; only peak
    // and RMS are converted, by |scale|, which keeps them positive for a negative scale.
    peak_counts = std::max(peak_counts, std::abs(counts));
    sum_of_squares += counts * counts;
  }
  // With nothing copied, every level stays 0 instead of dividing by a zero count.
  if (count > 0) {
    level.peak = peak_counts * std::abs(scale);
    level.rms = std::sqrt(sum_of_squares / count) * std::abs(scale);
    level.peak_of_full_scale = peak_counts / kFullScaleCounts;
  }
  return level;
}

std::string UnitsOf(std::uint8_t input_kind) { return input_kind <= 1 ? "Pa" : "V"; }

}  // namespace

double UncalibratedScale(InputRole role) {
  switch (role) {
    case InputRole::kProbe:
      return 1.0;
    case InputRole::kDigital:
      return 1.0 / kFullScaleCounts;
    case InputRole::kMicrophoneOrLine:
      break;
  }
  return 1.5e-06;
}

TDataMeas BuildPass(const Captures& captures, std::int32_t captured, const PassLayout& layout,
                    const ChannelScales& scales, PassLevels& levels) {
  TDataMeas pass;
  pass.FDataType = 0;
  pass.FNumFields = layout.two_channels ? 2 : 1;
  pass.FNumPoints = std::max<std::int32_t>(layout.length, 0);
  pass.FTitle = "Time Domain Data";
  pass.FSampleRate = layout.record_rate;
  pass.FSampleBits = layout.record_bits;
  pass.FStartTime = 0.0;
  // FEndX is the time of the last sample, (points − 1) / rate: 48000 points at 48000 Hz end at
  // about 0.99998 s; a non-positive rate leaves 0.
  pass.FEndX =
      layout.record_rate > 0 ? static_cast<double>(pass.FNumPoints - 1) / layout.record_rate : 0.0;
  pass.FXUnits = "sec";
  pass.AllocColumns();

  struct Input {
    const std::vector<std::int32_t>& capture;
    bool late;
    double scale;
    const char* name;
  };
  const std::array<Input, 2> inputs = {
      Input{captures.a, layout.skew.left_late, scales.a, "Time Domain[A]"},
      Input{captures.b, layout.skew.right_late, scales.b, "Time Domain[B]"}};
  for (std::size_t c = 0; c < static_cast<std::size_t>(pass.FNumFields); ++c) {
    const Input& input = inputs[c];
    // The copy stops at whichever is shorter, the samples captured or the capture buffer.
    const std::int32_t available =
        std::min<std::int32_t>(captured, static_cast<std::int32_t>(input.capture.size()));
    TFieldType& field = pass.FFields[c];
    levels.channels[c] = CopyChannel(input.capture, layout.offset + (input.late ? 1 : 0), available,
                                     input.scale, field.Values);
    field.Name = input.name;
    field.InputKind = layout.input_kinds[c];
    field.Units = UnitsOf(layout.input_kinds[c]);
  }
  return pass;
}

bool InputOverloaded(const PassLevels& levels) {
  // 10^(−1/20) ≈ 0.891, so a peak above 89.1 % of full scale is within 1 dB of it.
  const double threshold = std::pow(10.0, -1.0 / 20.0);
  return std::any_of(
      levels.channels.begin(), levels.channels.end(),
      [threshold](const PassChannelLevel& level) { return level.peak_of_full_scale > threshold; });
}

}  // namespace vireon
