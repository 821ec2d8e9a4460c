/*
 * Converts the time-based settings into the sample counts of the synchronous engine's period
 * layout. Play-side values are scaled by the play rate and line alignment by the record rate.
 */
#include "audio/settings/PeriodTimingSettings.h"

#include <cmath>

#include "stimulus/output/SyncCode.h"

namespace vireon {

PeriodTiming PeriodTimingFromSettings(const TimingSettings& timing, int adc_lpf_delay,
                                      double inter_silence_s, int play_rate, int record_rate,
                                      bool invert_alternate) {
  PeriodTiming period;
  period.adc_lpf_delay = adc_lpf_delay;
  // Rounded to the nearest sample: 48000 Hz × 0.5 s gives 24000.
  period.inter_silence = static_cast<std::int32_t>(std::nearbyint(play_rate * inter_silence_s));
  // At 48000 Hz and 60 Hz this is 800 samples per line cycle. A zero or negative frequency gives 0
  // instead of dividing by it.
  period.line_period =
      timing.line_frequency_hz > 0.0
          ? static_cast<std::int32_t>(std::nearbyint(record_rate / timing.line_frequency_hz))
          : 0;
  period.invert_alternate = invert_alternate;
  period.sync_pulse_level_db = timing.pulse_out_height_db;
  period.sync_bit_length = SyncBitLength(timing.latency_48k_s);
  return period;
}

}  // namespace vireon
