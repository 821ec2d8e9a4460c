/*
 * Decides whether a synchronous start may proceed and turns device latencies into sample offsets
 * for asynchronous captures. CheckSynchronousStart needs one device first, then a rate from
 * SelectRate over the flags that SyncUsableRates takes from the play device; SyncStartNotice gives
 * each failure code its text. AsynchronousPreRoll and AnalysisStartOffset share the same latency
 * sum in seconds and round it to samples at the record rate.
 */
#include "measure/SyncStartCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vireon {
namespace {

// The latencies as one time, seconds; a rate that is not set contributes nothing.
double LatencySeconds(int record_rate, int play_rate, std::int32_t output_latency,
                      std::int32_t input_latency) {
  // Each latency is in samples at its own rate, e.g. 480 at 48000 Hz gives 0.01 s; a rate of zero
  // or below would divide by zero, so that side adds 0.
  const double output = play_rate > 0 ? static_cast<double>(output_latency) / play_rate : 0.0;
  const double input = record_rate > 0 ? static_cast<double>(input_latency) / record_rate : 0.0;
  return output + input;
}

// Rounded to nearest, ties to even (the default rounding mode).
std::int32_t SamplesAt(int rate, double seconds) {
  using Limits = std::numeric_limits<std::int32_t>;
  // E.g. 44100 Hz × 0.01 s gives 441; a NaN time gives 0, and the clamp keeps an oversized product
  // inside int32 before the cast.
  const double samples = std::nearbyint(rate * seconds);
  if (std::isnan(samples)) return 0;
  return static_cast<std::int32_t>(
      std::clamp(samples, double{Limits::min()}, double{Limits::max()}));
}

}  // namespace

SyncStartResult CheckSynchronousStart(bool same_device, int record_rate,
                                      const RateAvailability& sync_usable) {
  // The device test comes before the rate search, so different devices report kDifferentDevices
  // even when no rate is usable.
  if (!same_device) return {kDifferentDevices, 0};
  const int index = SelectRate(record_rate, sync_usable);
  if (index < 0) return {kNoSyncRate, 0};
  return {kSyncStartOk, RateTable()[static_cast<std::size_t>(index)].rate};
}

RateAvailability SyncUsableRates(const TDeviceCal& play_device) {
  RateAvailability usable;
  // Entries past the device's flag array stay true, so rates the device keeps no flag for count as
  // usable.
  usable.fill(true);
  for (std::size_t i = 0; i < play_device.sync_rate_flags.size(); ++i) {
    usable[i] = play_device.sync_rate_flags[i];
  }
  return usable;
}

std::string_view SyncStartNotice(int result) {
  switch (result) {
    case kDifferentDevices:
      return kSameDeviceNotice;
    case kNoSyncRate:
      return kNoSyncRateNotice;
    // kSyncStartOk and any unknown code give an empty view.
    default:
      return {};
  }
}

std::int32_t AsynchronousPreRoll(int record_rate, int play_rate, std::int32_t output_latency,
                                 std::int32_t input_latency) {
  return SamplesAt(record_rate,
                   LatencySeconds(record_rate, play_rate, output_latency, input_latency));
}

std::int32_t AnalysisStartOffset(int record_rate, int play_rate, std::int32_t output_latency,
                                 std::int32_t input_latency, double propagation_time_s) {
  // Propagation is added before the one rounding, e.g. 0.01 s + 0.003 s at 48000 Hz gives 624
  // samples.
  return SamplesAt(
      record_rate,
      LatencySeconds(record_rate, play_rate, output_latency, input_latency) + propagation_time_s);
}

}  // namespace vireon
