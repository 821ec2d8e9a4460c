#include "measure/analysis/ChirpDistortion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "record/DataTypes.h"
#include "record/DistortionBands.h"
#include "record/FASTtransforms.h"
#include "record/FftWindows.h"
#include "record/NumericHelpers.h"
#include "record/PhaseUnits.h"

namespace vireon {
namespace {

constexpr double kSqrt2 = 1.4142135624;
// The linear impulse starts where 10 samples in a row stay within 5 % of its peak.
constexpr int kQuietRun = 10;
constexpr double kQuietFraction = 0.05;
// The highest computed frequency, as a share of the rate.
constexpr double kTopFrequency = 0.499;
// A window index that is not a half window is replaced by the half Blackman-Harris.
constexpr std::uint8_t kDefaultHalfWindow = 3;

std::int32_t CutLength(std::int32_t n, double fs) {
  return std::max<std::int32_t>(
      n - static_cast<std::int32_t>(std::nearbyint(kImpulseTrainCut * fs)), 1);
}

// The intermodulation type's peak: the earlier of the pair's two linear impulses, D apart. A scan
// keeps the running maximum; from 0.75·D past it, it looks for a second maximum no larger than
// twice the first (a larger one starts the search again there). A second maximum more than 1.5·D
// after the first means the first was the pair's later impulse wrapped round to the record's start.
std::size_t PairPeak(const DataArray& h, double spacing) {
  std::size_t first = 0;
  double first_value = std::fabs(h[0]);
  bool seeking_second = false;
  std::size_t second = 0;
  double second_value = -1.0;
  for (std::size_t j = 1; j < h.size(); ++j) {
    const double v = std::fabs(h[j]);
    if (!seeking_second) {
      if (v > first_value) {
        first_value = v;
        first = j;
      }
      seeking_second = static_cast<double>(j - first) > 0.75 * spacing;
      continue;
    }
    if (v > 2.0 * first_value) {
      first_value = v;
      first = j;
      seeking_second = false;
      second_value = -1.0;
    } else if (v > second_value) {
      second_value = v;
      second = j;
    }
  }
  if (second_value >= 0.0 && static_cast<double>(second - first) > 1.5 * spacing) return second;
  return first;
}

// Walking back from the peak (round the start of the record if need be), the index at which
// kQuietRun samples in a row have stayed within kQuietFraction of the peak.
std::int64_t ImpulseStart(const DataArray& h, std::size_t peak) {
  const auto n = static_cast<std::int64_t>(h.size());
  const double limit = kQuietFraction * std::fabs(h[peak]);
  int quiet = 0;
  for (std::int64_t step = 1; step < n; ++step) {
    const std::int64_t j = WrapIndex(static_cast<std::int64_t>(peak) - step, n);
    quiet = std::fabs(h[static_cast<std::size_t>(j)]) <= limit ? quiet + 1 : 0;
    if (quiet == kQuietRun) return j;
  }
  return static_cast<std::int64_t>(peak);
}

struct OrderSpectrum {
  DataArray magnitude;  // bins 0..N/2
  DataArray phase_deg;
};

// An order's spectrum: gated, windowed, transformed and corrected for a microphone, as magnitude
// and phase (bin 0 takes bin 1's real part: the sweep has no energy at DC).
OrderSpectrum TransformGate(const TDataMeas& time_rec, const OrderGate& gate, std::uint8_t window,
                            std::int32_t n, const AnalysisContext& context) {
  const DataArray& h = time_rec.FFields[0].Values;
  const auto length = static_cast<std::int64_t>(
      std::min<std::size_t>(h.size(), static_cast<std::size_t>(std::max(time_rec.FNumPoints, 0))));
  DataArray re(static_cast<std::size_t>(n), 0.0);
  DataArray im;
  const std::int64_t count = std::min<std::int64_t>(gate.count, n);
  for (std::int64_t i = 0; i < count && length > 0; ++i) {
    const double sample = h[static_cast<std::size_t>(WrapIndex(gate.start + i, length))];
    re[static_cast<std::size_t>(i)] = sample * GateWeight(window, i, count - 1, 1.0);
  }
  ForwardFFT(re, im);
  CorrectMicrophoneBins(re, im, time_rec.FFields[0].InputKind, n, time_rec.FSampleRate, context);
  re[0] = re[1];
  const std::size_t bins = static_cast<std::size_t>(n) / 2 + 1;
  OrderSpectrum s{DataArray(bins), DataArray(bins)};
  for (std::size_t k = 0; k < bins; ++k) {
    s.magnitude[k] = Hypot(re[k], im[k]);
    s.phase_deg[k] = PhaseDeg(re[k], im[k]);
  }
  return s;
}

// The curve of an order moved to the swept frequency: the value at x·f shown at f (linear
// interpolation between bins), 0 where x·f lies beyond the spectrum.
DataArray RemapToSweptFrequency(const DataArray& magnitude, double x) {
  const std::size_t bins = magnitude.size();
  DataArray out(bins, 0.0);
  const auto top = static_cast<double>(bins - 1);
  for (std::size_t i = 0; i < bins; ++i) {
    const double at = x * static_cast<double>(i);
    if (at > top) continue;
    const auto below = static_cast<std::size_t>(at);
    const double frac = at - static_cast<double>(below);
    out[i] = below + 1 < bins ? magnitude[below] + frac * (magnitude[below + 1] - magnitude[below])
                              : magnitude[below];
  }
  return out;
}

// a / b, kept finite: SafeDiv takes the divisor first.
double Guarded(double a, double b) { return SafeDiv(b, a); }

// With "Compensate For Resp" relative to the fundamental's response at the order's own
// frequency, and without "De-Normalize" relative to the fundamental in the same bin.
void Normalise(DataArray& values, const DataArray& fundamental, double x, double ratio,
               const DistortionSettings& settings) {
  const auto bins = static_cast<std::int64_t>(values.size());
  for (std::int64_t i = 0; i < bins; ++i) {
    double& v = values[static_cast<std::size_t>(i)];
    if (settings.compensate_for_response) {
      const double scaled =
          x >= 1.0 ? x * static_cast<double>(i) : x * static_cast<double>(i) / std::sqrt(ratio);
      const auto j = static_cast<std::int64_t>(std::nearbyint(scaled));
      if (j >= 0 && j < bins) {
        v *= Guarded(fundamental[static_cast<std::size_t>(i)],
                     fundamental[static_cast<std::size_t>(j)]);
      }
    }
    if (!settings.denormalize) v = Guarded(v, fundamental[static_cast<std::size_t>(i)]);
  }
}

std::vector<int> OrdersOf(DistortionKind kind, int max_order) {
  std::vector<int> orders;
  for (int q = 2; q <= max_order; ++q) {
    orders.push_back(kind == DistortionKind::kHarmonic ? q : -q);
  }
  return orders;
}

// The bins a total counts for one order: from two cycles in the fundamental's window up to the
// order's last counted bin.
struct BinRange {
  std::int64_t first = 0;
  std::int64_t last = -1;
};

BinRange TotalRange(int order, std::int32_t n, double fs, double fundamental_window_s,
                    double ratio) {
  BinRange range;
  const double f_lo = fundamental_window_s > 0.0 ? 2.0 / fundamental_window_s : fs;
  range.first = static_cast<std::int64_t>(std::ceil(n * f_lo / fs));
  range.last =
      order > 0 ? HarmonicTotalLastBin(n, fs, order) : IntermodulationTotalLastBin(n, fs, ratio);
  range.last = std::min<std::int64_t>(range.last, n / 2);
  return range;
}

// The weight of an order's power in column 3: harmonics p²/4 from the third on (the second 1),
// intermodulation floor(q/2).
double TotalWeight(int order) {
  if (order == 2) return 1.0;
  if (order > 2) return order * order / 4.0;
  return std::floor(-order / 2.0);
}

std::string OrderLabel(int order) {
  return (order > 0 ? "HD " : "IM ") + std::to_string(order > 0 ? order : -order);
}

void LabelResult(TDataMeas& freq_rec, const TDataMeas& time_rec, DistortionKind kind,
                 const DistortionSettings& settings, std::uint8_t window) {
  const bool harmonic = kind == DistortionKind::kHarmonic;
  const std::string m = std::to_string(settings.max_order);
  freq_rec.FDataType = kFrequencyResponse;
  freq_rec.FNumFields = 4;
  freq_rec.FLinearFreq = 0;
  freq_rec.FPlotKind = harmonic ? 6 : 7;
  freq_rec.FTitle = "Response and Distortion";
  freq_rec.FXUnits = "Hz";
  freq_rec.FWindowType = window;
  freq_rec.FDelayA = freq_rec.FDelayB = 0.0;
  freq_rec.FChanged = 1;
  // The response, and beside it the weighted total, which the plot draws on the response's scale
  // (de-normalized) or on the relative one.
  freq_rec.FTraceA = 1;
  freq_rec.FTraceB = 3;
  const TFieldType& source = time_rec.FFields[0];
  TFieldType& frequency = freq_rec.FFields[0];
  frequency.Name = "Frequency";
  frequency.Units = "Hz";
  TFieldType& magnitude = freq_rec.FFields[1];
  magnitude.Name = "Frequency Response Mag";
  magnitude.Units = source.Units;
  magnitude.ShowAsDb = 1;
  TFieldType& phase = freq_rec.FFields[2];
  phase.Name = "Frequency Response Ang";
  MarkAsPhase(phase);
  phase.WrapPhase = 1;
  phase.ShowAsDb = 0;
  TFieldType& total = freq_rec.FFields[3];
  total.Name = (harmonic ? "THD (Shorter Wtd) to " : "IMD to Ord ") + m;
  total.ShowAsDb = 1;
  if (settings.denormalize) {
    total.Units = magnitude.Units;
    total.PerDiv = magnitude.PerDiv;
    total.RefValue = magnitude.RefValue;
    total.RefDiv = magnitude.RefDiv;
  } else {
    // Relative levels: 10 dB a division from 0 dB at the top.
    total.Units = "dB";
    total.PerDiv = 10.0;
    total.RefValue = 0.0;
    total.RefDiv = 0;
  }
  for (int c = 0; c < 4; ++c) {
    freq_rec.FFields[static_cast<std::size_t>(c)].InputKind = source.InputKind;
  }
  freq_rec.FSliceUnits = total.Units;
}

}  // namespace

std::int32_t DeconvolveDistortionPass(TDataMeas& pass, const SweepReference& sweep,
                                      DistortionKind kind, double ratio) {
  const std::int32_t n = sweep.capture_length;
  const double fs = pass.FSampleRate;
  std::span<const double> channel;
  if (pass.FNumFields > 0) {
    const DataArray& a = pass.FFields[0].Values;
    channel = std::span<const double>(a).first(
        std::min(a.size(), static_cast<std::size_t>(std::max(pass.FNumPoints, 0))));
  }
  DataArray re = DeconvolveBySweep(channel, sweep.spectrum, n);
  // The sweep has unit amplitude: the response reads the device's output as an rms level.
  for (double& v : re) v /= kSqrt2;

  const std::size_t peak = kind == DistortionKind::kHarmonic
                               ? LargestMagnitudeIndex(re)
                               : PairPeak(re, PairSpacing(fs, ratio, sweep.log_constant));
  const std::int64_t start = ImpulseStart(re, peak);
  const auto pre_peak =
      static_cast<std::int32_t>(WrapIndex(static_cast<std::int64_t>(peak) - start, n));
  std::rotate(re.begin(), re.begin() + start, re.end());
  const std::int32_t length = CutLength(n, fs);
  re.resize(static_cast<std::size_t>(length));

  pass.FDataType = kTimeDomain;
  pass.FNumFields = 1;
  pass.FNumPoints = length;
  pass.FFields[0].Values = std::move(re);
  pass.AllocColumns();
  pass.FStartTime = 0.0;
  pass.FDelayA = 0.0;
  pass.FEndX = fs > 0 ? (length - 1) / fs : 0.0;
  pass.FXUnits = "sec";
  pass.FBinWidth[0] = 0.0;
  pass.FFields[0].ShowAsDb = 0;
  pass.FLogX = 0;
  pass.FChanged = 1;
  pass.FWinStart = 0;
  pass.FWinEnd = length - 1;
  pass.FPeakTime[0] = fs > 0 ? pre_peak / fs : 0.0;
  return pre_peak;
}

void LimitDistortionWindow(TDataMeas& time_rec, const SweepReference& sweep, DistortionKind kind,
                           const DistortionSettings& settings, std::int32_t pre_peak) {
  const std::int32_t length = std::max(time_rec.FNumPoints, 1);
  const double fs = time_rec.FSampleRate;
  std::int64_t end = length - 1;
  if (kind == DistortionKind::kIntermodulation) {
    end = PairSpacing(fs, settings.frequency_ratio, sweep.log_constant);
  } else {
    const OrderGeometry g{.fs = fs,
                          .log_constant = sweep.log_constant,
                          .ratio = settings.frequency_ratio,
                          .pre_peak = pre_peak,
                          .analysis_window_s = length / fs,
                          .maximize_windowing = true};
    const OrderGate highest = OrderGateOf(std::max(settings.max_order, 2), g, 0, length);
    if (highest.start > 0) end = highest.start - 1;
  }
  time_rec.FWinStart = 0;
  time_rec.FWinEnd = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::min<std::int64_t>(time_rec.FWinEnd, end), 1, length - 1));
}

void AnalyseDistortion(const TDataMeas& time_rec, TDataMeas& freq_rec,
                       const DistortionAnalysisInput& input, const AnalysisContext& context) {
  const SweepReference& sweep = *input.sweep;
  const std::int32_t n = sweep.capture_length;
  const std::size_t bins = static_cast<std::size_t>(n) / 2 + 1;
  const double fs = time_rec.FSampleRate;
  const std::int64_t length = std::max(time_rec.FNumPoints, 1);
  const DistortionSettings& settings = input.settings;
  const std::uint8_t window = IsHalfWindow(input.window) ? input.window : kDefaultHalfWindow;
  const std::int32_t analysis_start = time_rec.FWinStart;
  const double analysis_window_s = (time_rec.FWinEnd - time_rec.FWinStart + 1) / fs;
  const OrderGeometry g{.fs = fs,
                        .log_constant = sweep.log_constant,
                        .ratio = settings.frequency_ratio,
                        .pre_peak = input.pre_peak,
                        .analysis_window_s = analysis_window_s,
                        .maximize_windowing = settings.maximize_windowing};

  freq_rec.FNumPoints = static_cast<std::int32_t>(bins);
  freq_rec.FNumFields = 4;
  freq_rec.AllocColumns();
  DataArray& frequency = freq_rec.FFields[0].Values;
  for (std::size_t k = 0; k < bins; ++k) frequency[k] = fs * static_cast<double>(k) / n;

  // The linear response is order 1, or -1 among the intermodulation orders, whose window is the
  // spacing of the pair's two impulses.
  const int linear = input.kind == DistortionKind::kHarmonic ? 1 : -1;
  const double fundamental_window_s = OrderWindowLength(linear, g);
  OrderSpectrum fundamental =
      TransformGate(time_rec, OrderGateOf(linear, g, analysis_start, length), window, n, context);
  freq_rec.FFields[1].Values = fundamental.magnitude;
  freq_rec.FFields[2].Values = std::move(fundamental.phase_deg);
  const DataArray& response = freq_rec.FFields[1].Values;

  const std::vector<int> orders = OrdersOf(input.kind, settings.max_order);
  freq_rec.ClearSlices();
  freq_rec.FSliceCount = static_cast<std::int32_t>(orders.size()) + 2;
  freq_rec.FSlices.assign(orders.size() + 2, DataArray(bins, 0.0));
  freq_rec.FSliceValues.assign(orders.size() + 2, 0.0);
  freq_rec.FSliceValues[1] = 1.0;
  freq_rec.FSliceLabels.assign(orders.size() + 2, std::string());
  if (input.kind == DistortionKind::kHarmonic) {
    freq_rec.FSliceLabels[1] = "THD to " + std::to_string(settings.max_order);
  }

  DataArray thd_power(bins, 0.0);
  DataArray weighted_power(bins, 0.0);
  std::int64_t first_valid = static_cast<std::int64_t>(bins);
  for (std::size_t s = 0; s < orders.size(); ++s) {
    const int order = orders[s];
    const double x = FrequencyFactor(order, settings.frequency_ratio);
    const OrderGate gate = OrderGateOf(order, g, analysis_start, length);
    DataArray values = TransformGate(time_rec, gate, window, n, context).magnitude;
    if (x != 1.0) values = RemapToSweptFrequency(values, x);
    if (x != 1.0) Normalise(values, response, x, settings.frequency_ratio, settings);
    if (gate.count == 0) std::fill(values.begin(), values.end(), 0.0);

    const BinRange range = TotalRange(order, n, fs, fundamental_window_s, settings.frequency_ratio);
    first_valid = std::min(first_valid, range.first);
    for (std::int64_t k = range.first; k <= range.last; ++k) {
      const double p = values[static_cast<std::size_t>(k)] * values[static_cast<std::size_t>(k)];
      thd_power[static_cast<std::size_t>(k)] += p;
      weighted_power[static_cast<std::size_t>(k)] += p * TotalWeight(order);
    }
    freq_rec.FSlices[s + 2] = std::move(values);
    freq_rec.FSliceValues[s + 2] = x;
    freq_rec.FSliceLabels[s + 2] = OrderLabel(order);
  }
  if (input.kind == DistortionKind::kHarmonic) {
    DataArray& thd = freq_rec.FSlices[1];
    for (std::size_t k = 0; k < bins; ++k) thd[k] = std::sqrt(thd_power[k]);
  }
  DataArray& total = freq_rec.FFields[3].Values;
  for (std::size_t k = 0; k < bins; ++k) total[k] = std::sqrt(weighted_power[k]);
  const auto tag = static_cast<std::int32_t>(std::min<std::int64_t>(first_valid, bins - 1));
  freq_rec.FSliceTags.assign(orders.size() + 2, tag);
  freq_rec.FSliceTags[0] = 0;

  LabelResult(freq_rec, time_rec, input.kind, settings, input.window);
  freq_rec.FSampleRate = fs;
  freq_rec.FBinWidth[0] = fs / n;
  freq_rec.FStartTime =
      std::min(kTopFrequency * fs, fundamental_window_s > 0 ? 1.0 / fundamental_window_s : fs);
  freq_rec.FEndX = kTopFrequency * fs;
}

}  // namespace vireon
