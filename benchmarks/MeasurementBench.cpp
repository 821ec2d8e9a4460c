#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ScratchFolder.h"
#include "audio/devices/simulated/BenchFile.h"
#include "audio/engine/EngineBlocks.h"
#include "audio/settings/TDeviceCal.h"
#include "measure/MeasurementController.h"
#include "measure/acquisition/AcquisitionSettings.h"
#include "measure/analysis/AcquisitionAnalysis.h"
#include "measure/analysis/PassBuilder.h"
#include "record/AnalysisContext.h"
#include "record/DataObj.h"
#include "record/DataTypes.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/mls/MlsSequence.h"
#include "stimulus/mls/MlsTables.h"
#include "support/BenchStation.h"

namespace vireon {
namespace {

constexpr int kRate = 48000;
constexpr std::int32_t kFftSize = 65536;
constexpr int kMlsOrder = 16;
constexpr int kAverages = 100;
constexpr double kFullScaleCounts = 8388608.0;
constexpr double kMlsLevel = 0.3;  // of full scale, as the generator plays it

// The records and state one running measurement analyses its passes into, prepared as the
// controller prepares them at a start.
struct RunningAnalysis {
  explicit RunningAnalysis(AnalysisSetup analysis_setup) : setup(std::move(analysis_setup)) {
    const AcquisitionSettings& acquisition = setup.acquisition;
    time_rec.FAvgType = static_cast<std::uint8_t>(acquisition.avg_type);
    time_rec.FAvgTarget = acquisition.avg_on ? acquisition.avg_target : 1;
    time_rec.FSpareInt = 1;
    time_rec.FWindowType = acquisition.window;
    PrepareFrequencyRecord(freq_rec, setup);
    context.FftLength = acquisition.fft_size;
    context.ConverterDelay = setup.converter_delay;
    context.AcquisitionType = setup.acq_type;
    context.AcquisitionWindow = acquisition.window;
    context.MeasurementRunning = true;
  }

  void Analyse(TDataMeas pass) {
    AnalysePass(std::move(pass), setup, time_rec, freq_rec, state, context);
  }

  AnalysisSetup setup;
  TDataMeas time_rec;
  TDataMeas freq_rec;
  PassState state;
  AnalysisContext context;
};

// One captured channel of `kFftSize` samples through the pass builder, as a microphone input.
TDataMeas PassOfCounts(std::vector<std::int32_t> counts) {
  Captures captures;
  captures.length = static_cast<std::int32_t>(counts.size());
  captures.a = std::move(counts);
  PassLayout layout;
  layout.length = kFftSize;
  layout.record_rate = kRate;
  PassLevels levels;
  return BuildPass(captures, captures.length, layout, ChannelScales{}, levels);
}

// A synchronous capture of the sequence through a wire at half gain: the engine's pre-roll puts
// the impulse d samples in, so the capture is the period rotated by d.
std::vector<std::int32_t> MlsCapture(std::int32_t converter_delay) {
  MlsRegister sequence = MlsRegister::ForOrder(kMlsOrder);
  sequence.SeedMLS();
  std::vector<int> bits(static_cast<std::size_t>(sequence.Period()));
  for (int& bit : bits) bit = sequence.NextMLSBit();
  const auto counts = static_cast<std::int32_t>(0.5 * kMlsLevel * kFullScaleCounts);
  const auto period = static_cast<std::int64_t>(bits.size());
  std::vector<std::int32_t> capture(kFftSize);
  for (std::int64_t i = 0; i < kFftSize; ++i) {
    const std::int64_t played = ((i - converter_delay) % period + period) % period;
    capture[static_cast<std::size_t>(i)] =
        bits[static_cast<std::size_t>(played)] ? counts : -counts;
  }
  return capture;
}

std::vector<std::int32_t> WhiteNoiseCapture() {
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 0.1 * kFullScaleCounts);
  std::vector<std::int32_t> capture(kFftSize);
  for (std::int32_t& sample : capture) sample = static_cast<std::int32_t>(noise(random));
  return capture;
}

// Averaging and sizes as a start leaves them: the MLS order fixes both sizes, the spectra take
// the capture length from the FFT size.
AcquisitionSettings AveragedAcquisition() {
  AcquisitionSettings acquisition;
  acquisition.fft_size = kFftSize;
  acquisition.acq_size = kFftSize;
  acquisition.avg_target = kAverages;
  acquisition.avg_on = true;
  return acquisition;
}

double PeakIndex(const DataArray& values) {
  const auto peak = std::max_element(values.begin(), values.end(),
                                     [](double a, double b) { return std::abs(a) < std::abs(b); });
  return static_cast<double>(peak - values.begin());
}

AnalysisSetup SynchronousMlsSetup(const MlsTables& tables) {
  AnalysisSetup setup;
  setup.stim_code = StimCode::MlsSynchronous;
  setup.acq_type = AcqType::FreqRespMagPhase;
  setup.generator = GeneratorKind::kMlsSynchronous;
  setup.asynchronous = false;
  setup.converter_delay = kDefaultLpfDelay;
  setup.acquisition = AveragedAcquisition();
  setup.mls_tables = &tables;
  setup.mls_order = kMlsOrder;
  return setup;
}

AnalysisSetup WhiteNoiseRtaSetup() {
  AnalysisSetup setup;
  setup.stim_code = StimCode::WhiteNoise;
  setup.acq_type = AcqType::SpectrumRta1ch;
  setup.generator = GeneratorKind::kWhiteNoise;
  setup.asynchronous = true;
  setup.converter_delay = kDefaultLpfDelay;
  setup.acquisition = AveragedAcquisition();
  setup.acquisition.rta_resolution = 48;
  return setup;
}

// One pass of a synchronous MLS frequency response at 65536 points: impulse recovery, the
// coherent average of the time record and the conversion. Target: under 20 ms.
void BM_SynchronousMlsResponsePass(benchmark::State& state) {
  const MlsTables tables = GenerateMlsTables(MlsRegister::ForOrder(kMlsOrder));
  RunningAnalysis analysis(SynchronousMlsSetup(tables));
  const TDataMeas pass = PassOfCounts(MlsCapture(analysis.setup.converter_delay));
  for (auto _ : state) {
    analysis.Analyse(pass);
    benchmark::DoNotOptimize(analysis.freq_rec.FNumPoints);
  }
  state.counters["points"] = analysis.freq_rec.FNumPoints;
  // The recovered impulse of the wire must sit d samples in, or the pass took another path.
  state.counters["impulse_at"] = PeakIndex(analysis.time_rec.FFields[0].Values);
}
BENCHMARK(BM_SynchronousMlsResponsePass)->Unit(benchmark::kMillisecond);

// One pass of a 1/48-octave RTA of white noise at 65536 points, averaged in frequency.
// Target: under 20 ms.
void BM_WhiteNoiseRtaPass(benchmark::State& state) {
  RunningAnalysis analysis(WhiteNoiseRtaSetup());
  const TDataMeas pass = PassOfCounts(WhiteNoiseCapture());
  for (auto _ : state) {
    analysis.Analyse(pass);
    benchmark::DoNotOptimize(analysis.freq_rec.FNumPoints);
  }
  state.counters["bands"] = analysis.freq_rec.FNumPoints;
}
BENCHMARK(BM_WhiteNoiseRtaPass)->Unit(benchmark::kMillisecond);

// One pass of a chirp ReSync impedance at 65536 points: both channels transformed, the channel
// balance's 500 points taken onto the sweep's bins, Z averaged. Target: under 20 ms.
void BM_ChirpImpedancePass(benchmark::State& state) {
  TDataMeas balance;
  balance.FDataType = kFrequencyResponse;
  balance.FNumFields = 3;
  balance.FNumPoints = 500;
  balance.AllocColumns();
  for (std::size_t i = 0; i < 500; ++i) {
    balance.FFields[0].Values[i] = std::exp(static_cast<double>(i) * std::log(0.45 * kRate) / 499);
    balance.FFields[1].Values[i] = 1.0 + 0.01 * std::sin(0.05 * static_cast<double>(i));
    balance.FFields[2].Values[i] = std::fmod(7.0 * static_cast<double>(i), 360.0) - 180.0;
  }
  AnalysisSetup setup;
  setup.stim_code = StimCode::ChirpResync;
  setup.acq_type = AcqType::Impedance;
  setup.record_rate = setup.play_rate = kRate;
  setup.asynchronous = true;
  setup.acquisition = AveragedAcquisition();
  setup.impedance = {.circuit = {.reference_ohms = 10.0, .probe1_ohms = 47500.0},
                     .balance = &balance,
                     .raw_ratio = 1.0,
                     .sweep_hz = std::pair(20.0, 20000.0)};
  RunningAnalysis analysis(setup);
  TDataMeas pass;
  pass.FNumFields = 2;
  pass.FNumPoints = kFftSize;
  pass.FSampleRate = kRate;
  pass.AllocColumns();
  std::mt19937 random(7);
  std::normal_distribution<double> noise;
  for (auto& channel : {&pass.FFields[0].Values, &pass.FFields[1].Values}) {
    for (double& sample : *channel) sample = noise(random);
  }
  for (auto _ : state) {
    analysis.Analyse(pass);
    benchmark::DoNotOptimize(analysis.freq_rec.FNumPoints);
  }
  state.counters["points"] = analysis.freq_rec.FNumPoints;
}
BENCHMARK(BM_ChirpImpedancePass)->Unit(benchmark::kMillisecond);

// One pass of the chirp harmonic distortion at 65536 points with 9 orders: the deconvolution, the
// impulse train's record, and each order gated, transformed, re-mapped and normalised, with the
// totals. A 0.2 s sweep through a squaring and cubing device. Target: under 50 ms.
void BM_ChirpHarmonicDistortionPass(benchmark::State& state) {
  AnalysisSetup setup;
  setup.stim_code = StimCode::ChirpResync;
  setup.acq_type = AcqType::HarmonicDistortion;
  setup.record_rate = setup.play_rate = kRate;
  setup.asynchronous = true;
  setup.sweep = MakeSweepReference(0.2, kRate, kRate, kFftSize, false);
  setup.distortion.max_order = 9;
  RunningAnalysis analysis(setup);
  TDataMeas pass;
  pass.FNumFields = 2;
  pass.FNumPoints = setup.sweep->capture_length;
  pass.FSampleRate = kRate;
  pass.AllocColumns();
  for (std::size_t i = 0; i < setup.sweep->sweep.size(); ++i) {
    const double x = 0.5 * setup.sweep->sweep[i];
    pass.FFields[0].Values[i + 300] = x + 0.01 * x * x + 0.02 * x * x * x;
  }
  for (auto _ : state) {
    analysis.Analyse(pass);
    benchmark::DoNotOptimize(analysis.freq_rec.FNumPoints);
  }
  state.counters["points"] = analysis.freq_rec.FNumPoints;
  state.counters["orders"] = analysis.freq_rec.FSliceCount - 1;
}
BENCHMARK(BM_ChirpHarmonicDistortionPass)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The wall time of a whole 100-average synchronous MLS frequency response (order 16) of the
// built-in bench, from the start click to the stop. Counters split it into the start (which
// builds the MLS tables, as from an empty data folder), the status ticks (the pass analysis), the
// engine's service and the rest (mostly the card simulating the bench).
void BM_SynchronousMlsMeasurement(benchmark::State& state) {
  for (auto _ : state) {
    const ScratchFolder folder("vireon-bench");
    BenchStation bench(BuiltInBench(), folder.Path());
    bench.stimulus().mls_length = kFftSize;
    double service_seconds = 0.0;
    double status_seconds = 0.0;
    bench.station().around_service = [&](const std::function<void()>& service) {
      const Clock::time_point start = Clock::now();
      service();
      service_seconds += SecondsSince(start);
    };
    bench.station().around_status_tick = [&](const std::function<void()>& tick) {
      const Clock::time_point start = Clock::now();
      tick();
      status_seconds += SecondsSince(start);
    };
    MeasurementController& controller = bench.controller();
    bool stopped = false;
    controller.events.OnStopped = [&stopped] { stopped = true; };
    controller.SelectStimulus(StimCode::MlsSynchronous);
    controller.SelectAcquisition(AcqType::FreqRespMagPhase);
    controller.Acquisition().avg_on = true;
    controller.Acquisition().avg_target = kAverages;
    controller.Acquisition().auto_stop = AutoStopMode::kAvgs;

    const Clock::time_point start = Clock::now();
    controller.ClickStart();
    const double start_seconds = SecondsSince(start);
    const bool completed =
        controller.Running() && bench.RunUntil([&stopped] { return stopped; }, 3600.0);
    const double wall = SecondsSince(start);
    state.SetIterationTime(wall);
    if (!completed || controller.FreqRec().FAvgCount != kAverages) {
      state.SkipWithError("the measurement did not complete its averages");
      break;
    }
    state.counters["simulated_s"] = bench.station().ClockSeconds();
    state.counters["status_ticks_s"] = status_seconds;
    state.counters["service_s"] = service_seconds;
    state.counters["start_s"] = start_seconds;
    state.counters["card_and_rest_s"] = wall - start_seconds - status_seconds - service_seconds;
  }
}
BENCHMARK(BM_SynchronousMlsMeasurement)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vireon
