#pragma once

#include <cstdint>

#include "record/AcqType.h"
#include "stimulus/StimCode.h"

namespace vireon {

// The linear gains of the two outputs, from their levels (OutputGain).
struct OutputGains {
  double output1 = 0.999;
  double output2 = 0.999;
  bool operator==(const OutputGains&) const = default;
};

// What the measurement controller decides at start and the generators read.
struct StimulusSelection {
  StimCode stim_code = StimCode::ChirpResync;
  AcqType acq_type = AcqType::TimeDomain1ch;
  int play_rate = 48000;
  int record_rate = 48000;
  int play_bits = 24;
  OutputGains gains{};
  bool polarity_inverted = false;        // the play device inverts
  std::int32_t period_length = 0;        // record length of the acquisition, samples; 0 = unbounded
  std::int32_t async_chirp_delay = 0;    // DAC latency + ADC latency + half a play block, samples
  double imd_frequency_ratio = 0.925;    // ratio of the two swept tones of "Freq.Resp and IMD"
  double wavelet_frequency_hz = 1000.0;  // set by the wavelet acquisitions
};

}  // namespace vireon
