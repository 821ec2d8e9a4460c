/*
 * Registers every audio and timing setting with one of two configuration binding tables: the
 * hardware table, all under the "Soundcards" section, and the software table, spread over several
 * sections. Numeric keys are bound with a lower and an upper bound. Where a timing editor exists,
 * those bounds come from EditorSpec, so a value read from the file stays inside what that editor
 * accepts. The recording resolution is bound through a getter and setter pair rather than a field.
 * Both lambdas hold a reference to soundcards, so soundcards must outlive whatever keeps those
 * bindings.
 */
#include "audio/settings/AudioSettingsConfig.h"

#include "audio/settings/InputDesignation.h"
#include "audio/settings/RateTable.h"

namespace vireon {

namespace {

constexpr std::string_view kSoundcards = "Soundcards";

// Upper bound for the play and record rates: the rate of the rate table's first entry.
int FastestRate() { return RateTable().front().rate; }

}  // namespace

void BindAudioSettings(ConfigBindings& software, ConfigBindings& hardware,
                       SoundcardSettings& soundcards, TimingSettings& timing) {
  const NumericEditorSpec& buffer_length = EditorSpec(TimingEditor::kBufferLength);
  const NumericEditorSpec& max_buffer = EditorSpec(TimingEditor::kDriverMaxBuffer);
  // The editor's bounds are doubles; the cast is exact here because this editor only takes whole
  // numbers (1024 to 131072).
  hardware.Bind(kSoundcards, "DriverMaxBuffer", timing.driver_max_buffer,
                static_cast<int>(max_buffer.min), static_cast<int>(max_buffer.max));
  hardware.Bind(kSoundcards, "BufferLengthMME", timing.buffer_length_s, buffer_length.min,
                buffer_length.max);
  hardware.Bind(kSoundcards, "DPLayDevName", soundcards.playback_device_name);
  hardware.Bind(kSoundcards, "WAVE_EXT", soundcards.wave_extensible);
  hardware.Bind(kSoundcards, "RecDevName", soundcards.record_device_name);
  hardware.Bind(kSoundcards, "PlayDevName", soundcards.play_device_name);
  hardware.Bind(kSoundcards, "AllowSepAD", soundcards.allow_separate_ad);
  hardware.Bind(kSoundcards, "AllowDiffRes", soundcards.allow_different_resolution);
  hardware.Bind(kSoundcards, "AllowDiffRates", soundcards.allow_different_rates);
  hardware.Bind(kSoundcards, "PlayRate", soundcards.play_rate, 1, FastestRate());
  hardware.Bind(kSoundcards, "RecRate", soundcards.record_rate, 1, FastestRate());
  // Play resolution is bounded to 16..24 bits.
  hardware.Bind(kSoundcards, "PlayResolution", soundcards.play_bits, 16, 24);
  // When RecordBitsFollowPlay() is true, saving writes play_bits under "RecResolution" instead of
  // record_bits. Loading always stores into record_bits, whatever the follow state.
  hardware.BindInteger(
      kSoundcards, "RecResolution",
      [&soundcards] {
        return soundcards.RecordBitsFollowPlay() ? soundcards.play_bits : soundcards.record_bits;
      },
      [&soundcards](int bits) { soundcards.record_bits = bits; }, 16, 24);
  hardware.Bind(kSoundcards, "SkipCalibration", soundcards.skip_calibration);
  // Both channel selections are list indices of InputDesignation, so they are bounded to 0..3.
  software.Bind("VireonSystem", "Ch1_Input_Select", soundcards.input1_designation, 0,
                kInputDesignationCount - 1);
  software.Bind("VireonSystem", "Ch2_Input_Select", soundcards.input2_designation, 0,
                kInputDesignationCount - 1);

  // Bounds match the ranges documented on the fields: 1..6 for the timer thread and 1..2 for
  // overall priority.
  software.Bind("Priority", "TimerThreadPriority", timing.timer_thread_priority, 1, 6);
  software.Bind("Priority", "OverallPriority", timing.overall_priority, 1, 2);
  // A file holds what the sync channel's editors accept.
  const NumericEditorSpec& input_gain = EditorSpec(TimingEditor::kSyncInputGain);
  software.Bind("InputSourceGainSettings", "SyncPulseInputGain", timing.sync_input_gain_db,
                static_cast<int>(input_gain.min), static_cast<int>(input_gain.max));
  const NumericEditorSpec& output_level = EditorSpec(TimingEditor::kSyncOutputLevel);
  software.Bind("InputSourceGainSettings", "PulseOutHeight", timing.pulse_out_height_db,
                static_cast<int>(output_level.min), static_cast<int>(output_level.max));
  const NumericEditorSpec& latency = EditorSpec(TimingEditor::kRecordPlayLatency);
  software.Bind("V2 Parameters", "Latency48k", timing.latency_48k_s, latency.min, latency.max);
  // Line frequency has no editor, so its 30..400 Hz range is given here directly.
  software.Bind("V2 Parameters", "LineFrequency", timing.line_frequency_hz, 30.0, 400.0);
}

}  // namespace vireon
