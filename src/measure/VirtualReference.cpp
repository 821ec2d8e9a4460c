/*
 * Builds the pass an ideal loopback from output 1 to input 1 would record. It selects the plan's
 * generator, renders one period of packed frames, and scales each unpacked sample to volts. Each
 * sample is placed where the synchronous engine would place it in the record. It returns nullopt
 * when the generator cannot be selected or the length or period is not positive.
 */
#include "measure/VirtualReference.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "record/DataTypes.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/generators/StimulusGenerator.h"
#include "stimulus/output/SamplePacking.h"

namespace vireon {

std::optional<TDataMeas> VirtualReferencePass(const StartPlan& plan, StimulusSettings& stimulus,
                                              double output_vrms_at_0db, Notices& notices) {
  StimulusGenerator generator;
  if (!SelectPlannedGenerator(generator, plan, stimulus, notices)) return std::nullopt;
  const AnalysisSetup& setup = plan.setup;
  const int bits = plan.play_bits;
  const std::int32_t length = setup.acquisition.acq_size;
  const bool circular = IsMls(setup.generator);
  // An MLS period is 2^order − 1, e.g. order 12 gives 4095; other stimuli use the acquisition
  // length as their period.
  const std::int32_t period = circular ? (std::int32_t{1} << setup.mls_order) - 1 : length;
  if (length <= 0 || period <= 0) return std::nullopt;
  const auto frame_bytes = static_cast<std::size_t>(FrameBytes(bits));
  std::vector<std::uint8_t> frames(static_cast<std::size_t>(period) * frame_bytes);
  // The last argument is inclusive, so exactly `period` frames are filled, matching the buffer
  // size.
  generator.FillStimulus(frames, 0, period - 1);

  TDataMeas pass;
  pass.FDataType = kTimeDomain;
  pass.FNumFields = 1;
  pass.FNumPoints = length;
  pass.FTitle = "Time Domain Data";
  pass.FSampleRate = setup.record_rate;
  pass.FSampleBits = plan.record_bits;
  pass.FEndX = static_cast<double>(length - 1) / setup.record_rate;
  pass.FXUnits = "sec";
  pass.AllocColumns();
  pass.FFields[0].Units = "V";
  // A full-scale code times this factor gives the peak volts of a full-scale sine at 0 dB.
  const double volts_per_step = std::numbers::sqrt2 * output_vrms_at_0db / FullScale(bits);
  DataArray& samples = pass.Column(0);
  // The engine lays an MLS period out with a pre-roll that puts its start d samples into the
  // record; the other stimuli start with the record.
  const std::int32_t shift = circular ? setup.converter_delay : 0;
  for (std::int32_t i = 0; i < length; ++i) {
    std::int32_t played = i - shift;
    if (circular) {
      // The double modulo stays non-negative before the shift, e.g. period 4095, shift 10, i = 3
      // gives −7, then 4088.
      played = ((played % period) + period) % period;
    } else if (played < 0 || played >= period) {
      // Record positions outside a non-MLS period keep the value the column was allocated with.
      continue;
    }
    samples[static_cast<std::size_t>(i)] =
        UnpackSample(frames, static_cast<std::size_t>(played) * frame_bytes, bits) *
        volts_per_step;
  }
  return pass;
}

}  // namespace vireon
