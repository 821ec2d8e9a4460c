#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/Notices.h"
#include "postprocess/smoothing/Smoothing.h"
#include "record/DataObj.h"
#include "record/DataTypes.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

// The 32769 bins of a 65536-point FFT at 48 kHz: a rough response with a delay in its phase.
TDataMeas FftResponse() {
  constexpr std::size_t kBins = 32769;
  TDataMeas record;
  record.FDataType = kFrequencyResponse;
  record.FNumPoints = kBins;
  record.FNumFields = 3;
  record.AllocColumns();
  record.FFields[1].Units = "dB";
  record.FFields[1].ShowAsDb = 1;
  record.FFields[2].Units = "\xB0";
  record.FFields[2].WrapPhase = 1;
  for (std::size_t i = 0; i < kBins; ++i) {
    const double f = 24000.0 * static_cast<double>(i) / (kBins - 1);
    record.FFields[0].Values[i] = f;
    record.FFields[1].Values[i] = 1.0 + 0.5 * std::sin(static_cast<double>(i) * 0.37);
    record.FFields[2].Values[i] = WrapAngle(180.0, -360.0 * 1e-3 * f + 20.0 * std::cos(f / 300.0));
  }
  record.FTraceA = 1;
  record.FTraceB = 2;
  record.FDelayA = 0.9e-3;
  record.FEndX = 24000.0;
  return record;
}

// 1/48 octave, the narrowest common width, over the whole record: a copy of the source is
// smoothed, as the operation does.
void BM_SmoothFftResponseFortyEighthOctave(benchmark::State& state) {
  const TDataMeas source = FftResponse();
  const SmoothingSettings settings{1.0 / 48.0, 1.0, 200000.0};
  Notices notices;
  for (auto _ : state) {
    TDataMeas result = source;
    benchmark::DoNotOptimize(SmoothRecord(result, settings, false, notices));
    benchmark::DoNotOptimize(result.FFields[1].Values.data());
  }
}
BENCHMARK(BM_SmoothFftResponseFortyEighthOctave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon
