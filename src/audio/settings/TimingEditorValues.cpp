/*
 * Connects the timing menu's numeric editors to the values they change. Reading converts the
 * stored value into editor units. Writing clamps to the editor's spec, rounds for whole-number
 * editors, converts back and stores. Values that belong to a device go through
 * AudioInterfaceSettings, and engine values go straight into TimingSettings.
 */
#include "audio/settings/TimingEditorValues.h"

#include <algorithm>
#include <cmath>

namespace vireon {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

double TimingEditorValue(TimingEditor editor, const AudioInterfaceSettings& audio,
                         const TimingSettings& timing) {
  switch (editor) {
    case TimingEditor::kStabilizingTime:
      // Kept in milliseconds but edited in seconds: 500 ms shows as 0.5.
      return audio.StabilizingTimeMs() / kMillisecondsPerSecond;
    case TimingEditor::kDacLatency:
      return audio.DeviceCal(WaveDirection::kPlay).latency;
    case TimingEditor::kAdcLatency:
      return audio.DeviceCal(WaveDirection::kRecord).latency;
    case TimingEditor::kAdcLpfDelay:
      return audio.DeviceCal(WaveDirection::kRecord).lpf_delay;
    case TimingEditor::kRecordPlayLatency:
      return timing.latency_48k_s;
    case TimingEditor::kBufferLength:
      return timing.buffer_length_s;
    case TimingEditor::kDriverMaxBuffer:
      return timing.driver_max_buffer;
    case TimingEditor::kSyncOutputLevel:
      return timing.pulse_out_height_db;
    case TimingEditor::kSyncInputGain:
      return timing.sync_input_gain_db;
  }
  // Reached only for a value outside the enumerators.
  return 0.0;
}

void SetTimingEditorValue(TimingEditor editor, double value, AudioInterfaceSettings& audio,
                          TimingSettings& timing) {
  // NaN would pass std::clamp unchanged, so it is dropped here and the stored value stays as it
  // is.
  if (std::isnan(value)) return;
  const NumericEditorSpec& spec = EditorSpec(editor);
  // Infinities land on the bounds. Only whole numbers are enforced, not the step, so a sync level
  // of -10 stays -10 and -50 becomes -48.
  double limited = std::clamp(value, spec.min, spec.max);
  if (spec.whole_numbers) limited = std::round(limited);
  // limited lies within the spec's range, so the int conversion cannot overflow. Editors that take
  // fractions never use whole.
  const int whole = static_cast<int>(limited);
  switch (editor) {
    case TimingEditor::kStabilizingTime:
      // Back from seconds to milliseconds: 0.25 becomes 250.
      audio.SetStabilizingTime(limited * kMillisecondsPerSecond);
      return;
    case TimingEditor::kDacLatency:
      audio.SetLatency(whole, WaveDirection::kPlay);
      return;
    case TimingEditor::kAdcLatency:
      audio.SetLatency(whole, WaveDirection::kRecord);
      return;
    case TimingEditor::kAdcLpfDelay:
      audio.SetLpfDelay(whole);
      return;
    case TimingEditor::kRecordPlayLatency:
      timing.latency_48k_s = limited;
      return;
    case TimingEditor::kBufferLength:
      timing.buffer_length_s = limited;
      return;
    case TimingEditor::kDriverMaxBuffer:
      timing.driver_max_buffer = whole;
      return;
    case TimingEditor::kSyncOutputLevel:
      timing.pulse_out_height_db = whole;
      return;
    case TimingEditor::kSyncInputGain:
      timing.sync_input_gain_db = whole;
      return;
  }
}

}  // namespace vireon
