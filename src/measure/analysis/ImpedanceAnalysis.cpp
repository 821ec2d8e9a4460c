/*
 * Turns a one- or two-channel time record into a complex impedance per FFT bin using a
 * reference/probe divider formula. Each bin may be corrected by an interpolated channel balance,
 * and the result is averaged, in complex form, with the magnitude and phase already stored.
 * ImpedanceSpectrum yields channel A's spectrum with the same bin count that StoreImpedance
 * requires of inputs.reference for a record of equal length. StoreImpedance writes x, magnitude in
 * ohms and phase in degrees, then labels them through LabelImpedance.
 */
#include "measure/analysis/ImpedanceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "record/Averaging.h"
#include "record/DataTypes.h"
#include "record/FASTtransforms.h"
#include "record/NumericHelpers.h"
#include "record/PhaseUnits.h"

namespace vireon {
namespace {

// Floors that keep both resistances positive, so the divider formula never multiplies by zero.
constexpr double kLeastReferenceOhms = 1e-6;
constexpr double kLeastProbeOhms = 10.0;
// What a bin holds that has no impedance before any average: an open circuit, or none at all
// where the device reads nothing either.
constexpr double kNoCurrentOhms = 1e20;

// The first n samples of a channel, transformed.
std::vector<std::complex<double>> Spectrum(const TDataMeas& time_rec, int channel,
                                           std::size_t n) {
  const DataArray& samples = time_rec.Column(channel);
  DataArray re(n, 0.0);
  // A channel shorter than n is zero-padded. Only bins 0..n/2 are kept, because for real samples
  // the upper half mirrors the lower.
  std::copy_n(samples.begin(), std::min(n, samples.size()), re.begin());
  DataArray im;
  ForwardFFT(re, im);
  std::vector<std::complex<double>> spectrum(n / 2 + 1);
  for (std::size_t k = 0; k < spectrum.size(); ++k) spectrum[k] = {re[k], im[k]};
  return spectrum;
}

// The bins a result keeps: from the first at or above the sweep's start (the nearest, moved up
// when it lies below) to the nearest to its stop; without a sweep, every bin but 0 Hz.
std::pair<std::size_t, std::size_t> KeptBins(const ImpedanceInputs& inputs, double bin_width,
                                             std::size_t last_bin) {
  if (!inputs.sweep_hz) return {1, last_bin};
  const auto [start, stop] = *inputs.sweep_hz;
  // Example: bin_width 11.72 Hz, start 25 Hz gives 25/11.72≈2.13, rounded to 2. Since 2×11.72=23.4
  // is below 25, first becomes 3. The min below keeps first ≤ last, so at least one bin remains.
  auto first = static_cast<std::size_t>(std::max(std::nearbyint(start / bin_width), 1.0));
  if (static_cast<double>(first) * bin_width < start) ++first;
  const auto last = static_cast<std::size_t>(
      std::clamp(std::nearbyint(stop / bin_width), 0.0, static_cast<double>(last_bin)));
  return {std::min(first, last), last};
}

// What the stored average holds at a point, as a complex value.
std::complex<double> StoredValue(const TDataMeas& freq_rec, std::size_t i) {
  // Only valid when columns 1 and 2 hold a magnitude and a phase in degrees, as StoreImpedance
  // writes them.
  return std::polar(freq_rec.Column(1)[i], freq_rec.Column(2)[i] * std::numbers::pi / 180.0);
}

}  // namespace

// Solves the divider for z = rr·rp·m / (rp·(v−m) − rr·m). Example: rr=1, rp=10, v=1, m=0.5 gives a
// denominator of 4.5 and z≈1.11 Ω. A zero or non-finite denominator, or a non-finite result,
// yields no value.
std::optional<std::complex<double>> DividerImpedance(std::complex<double> m,
                                                     std::complex<double> v,
                                                     const ImpedanceCircuit& circuit) {
  const double rr = std::max(circuit.reference_ohms, kLeastReferenceOhms);
  const double rp = std::max(circuit.probe1_ohms, kLeastProbeOhms);
  const std::complex<double> denominator = rp * (v - m) - rr * m;
  if (denominator == 0.0 || !std::isfinite(std::abs(denominator))) return std::nullopt;
  const std::complex<double> z = rr * rp * m / denominator;
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::nullopt;
  return z;
}

// Interpolates a magnitude/phase balance record at the given frequencies, linearly in log
// frequency. Frequencies outside the record take its end points. An empty record gives 1
// everywhere, and without a phase column the phase is 0.
std::vector<std::complex<double>> BalanceAt(const TDataMeas& balance,
                                            std::span<const double> frequencies) {
  const DataArray& x = balance.Column(0);
  const DataArray& magnitude = balance.Column(1);
  const std::size_t points = std::min({x.size(), magnitude.size(),
                                       static_cast<std::size_t>(std::max(balance.FNumPoints, 0))});
  std::vector<std::complex<double>> values(frequencies.size(), 1.0);
  if (points == 0) return values;
  // The phase is unwrapped first, so that interpolating across a ±180° step does not pass
  // through 0.
  std::vector<double> phase(points, 0.0);
  if (balance.FNumFields > 2 && balance.Column(2).size() >= points) {
    const DataArray& wrapped = balance.Column(2);
    phase[0] = wrapped[0];
    for (std::size_t i = 1; i < points; ++i) {
      const double step = wrapped[i] - wrapped[i - 1];
      // Example: 170° followed by −170° is a step of −340°. This rounds to −1 turn, so the
      // unwrapped phase is 170−340+360 = 190°.
      phase[i] = phase[i - 1] + step - 360.0 * std::nearbyint(step / 360.0);
    }
  }
  const auto at = [&](std::size_t i) {
    return std::polar(magnitude[i], phase[i] * std::numbers::pi / 180.0);
  };
  std::size_t segment = 0;
  for (std::size_t j = 0; j < frequencies.size(); ++j) {
    const double f = frequencies[j];
    // Written as a negation so that a NaN frequency also takes the first point.
    if (!(f > x[0])) {
      values[j] = at(0);
      continue;
    }
    if (f >= x[points - 1]) {
      values[j] = at(points - 1);
      continue;
    }
    // The frequencies ascend: the segment only moves on.
    if (x[segment] > f) segment = 0;
    while (segment + 2 < points && x[segment + 1] <= f) ++segment;
    // Example: between 100 Hz and 1000 Hz, f=316.2 Hz gives t=0.5.
    const double t = std::log(f / x[segment]) / std::log(x[segment + 1] / x[segment]);
    const double m = magnitude[segment] + t * (magnitude[segment + 1] - magnitude[segment]);
    const double p = phase[segment] + t * (phase[segment + 1] - phase[segment]);
    values[j] = std::polar(m, p * std::numbers::pi / 180.0);
  }
  return values;
}

std::vector<std::complex<double>> ImpedanceSpectrum(const TDataMeas& time_rec) {
  // Records with no field or fewer than 4 points give an empty spectrum.
  if (time_rec.FNumFields < 1 || time_rec.FNumPoints < 4) return {};
  return Spectrum(time_rec, 0, static_cast<std::size_t>(Pow2Floor(time_rec.FNumPoints)));
}

void StoreImpedance(const TDataMeas& time_rec, TDataMeas& freq_rec, const ImpedanceInputs& inputs,
                    const AnalysisContext& context) {
  // With a stored reference only channel A is read; otherwise A and B are both needed.
  const int drive_channels = inputs.reference != nullptr ? 1 : 2;
  if (time_rec.FNumFields < drive_channels || time_rec.FNumPoints < 4 ||
      time_rec.FSampleRate <= 0) {
    return;
  }
  const auto n = static_cast<std::size_t>(Pow2Floor(time_rec.FNumPoints));
  const double fs = time_rec.FSampleRate;
  const double bin_width = fs / static_cast<double>(n);
  const std::vector<std::complex<double>> a = Spectrum(time_rec, 0, n);
  std::vector<std::complex<double>> b;
  if (inputs.reference != nullptr) {
    // A reference from a record of another length has a different bin count, and nothing is
    // stored.
    if (inputs.reference->size() != a.size()) return;
    b = *inputs.reference;
    for (std::complex<double>& value : b) value *= inputs.reference_factor;
  } else {
    b = Spectrum(time_rec, 1, n);
  }
  const auto [first, last] = KeptBins(inputs, bin_width, n / 2);
  const std::size_t points = last + 1 - first;

  std::vector<double> x(points);
  for (std::size_t i = 0; i < points; ++i) x[i] = static_cast<double>(first + i) * bin_width;
  // The reference was measured on input 1 itself: no balance between two channels applies.
  const std::vector<std::complex<double>> balance =
      inputs.balance != nullptr && inputs.reference == nullptr
          ? BalanceAt(*inputs.balance, x)
          : std::vector<std::complex<double>>(points, 1.0);

  // A result on another grid starts its average again.
  const bool same_grid =
      freq_rec.FDataType == kImpedance && freq_rec.Column(0) == x && freq_rec.FNumFields >= 3 &&
      freq_rec.Column(1).size() == points && freq_rec.Column(2).size() == points;
  const std::int32_t count = same_grid ? freq_rec.FAvgCount : 0;
  const bool averaging =
      count >= 1 && (freq_rec.FAvgTarget >= 2 || freq_rec.FAvgType == kAverageDecay);
  const bool decay = freq_rec.FAvgType == kAverageDecay;
  // Example of the running mean: with count 3, the stored value keeps 0.75 and the new pass adds
  // 0.25. Decay averaging uses the context's fixed weights instead. Without averaging the new
  // value replaces the stored one.
  const double keep = !averaging ? 0.0 : decay ? context.Decay.Old : count / (count + 1.0);
  const double add = !averaging ? 1.0 : decay ? context.Decay.New : 1.0 / (count + 1.0);

  std::vector<std::complex<double>> z(points);
  for (std::size_t i = 0; i < points; ++i) {
    const std::size_t k = first + i;
    // raw_ratio scales only the two-channel measurement. A reference spectrum was already scaled
    // by reference_factor above.
    const std::complex<double> m = inputs.reference != nullptr ? a[k] : a[k] * inputs.raw_ratio;
    const std::optional<std::complex<double>> fresh =
        DividerImpedance(m, b[k] * balance[i], inputs.circuit);
    if (averaging) {
      const std::complex<double> stored = StoredValue(freq_rec, i);
      // A bin the divider cannot solve keeps its stored average.
      z[i] = fresh ? keep * stored + add * *fresh : stored;
    } else {
      // Before any average, an unsolvable bin reads 0 Ω where channel A is silent and
      // kNoCurrentOhms otherwise.
      z[i] = fresh ? *fresh : std::complex<double>(m == 0.0 ? 0.0 : kNoCurrentOhms);
    }
  }

  freq_rec.FDataType = kImpedance;
  freq_rec.FNumFields = 3;
  freq_rec.FNumPoints = static_cast<std::int32_t>(points);
  freq_rec.AllocColumns();
  freq_rec.Column(0) = std::move(x);
  DataArray& magnitude = freq_rec.Column(1);
  DataArray& phase = freq_rec.Column(2);
  magnitude.resize(points);
  phase.resize(points);
  for (std::size_t i = 0; i < points; ++i) {
    magnitude[i] = std::abs(z[i]);
    phase[i] = std::arg(z[i]) * 180.0 / std::numbers::pi;
  }
  freq_rec.FSampleRate = time_rec.FSampleRate;
  freq_rec.FBinWidth = {bin_width, bin_width};
  // A swept result is shown on a log axis between the sweep's own limits, not the bin edges.
  if (inputs.sweep_hz) {
    freq_rec.FLinearFreq = 0;
    freq_rec.FStartTime = inputs.sweep_hz->first;
    freq_rec.FEndX = inputs.sweep_hz->second;
  } else {
    freq_rec.FLinearFreq = 1;
    freq_rec.FStartTime = bin_width;
    freq_rec.FEndX = kNyquistFactor * fs;
  }
  // The count grows by one per pass up to the target. A target of 0 leaves the count unchanged.
  if (freq_rec.FAvgTarget > 0) freq_rec.FAvgCount = std::min(count + 1, freq_rec.FAvgTarget);
  LabelImpedance(freq_rec, time_rec, inputs.circuit.reference_ohms);
}

// FRefScale uses the same floor as the divider, so a zero reference still scales by a positive
// value. InputKind is copied from up to two time channels onto columns 1 and 2.
void LabelImpedance(TDataMeas& freq_rec, const TDataMeas& time_rec, double reference_ohms) {
  TFieldType& magnitude = freq_rec.FFields[1];
  magnitude.Name = "Impedance Mag[A]";
  magnitude.Units = "Ohm";
  magnitude.ShowAsDb = 0;
  magnitude.WrapPhase = 0;
  TFieldType& phase = freq_rec.FFields[2];
  phase.Name = "Impedance Ang[A]";
  MarkAsPhase(phase);
  phase.ShowAsDb = 0;
  phase.WrapPhase = 1;
  phase.Unwrapped = 0;
  for (int c = 0; c < 2 && c < time_rec.FNumFields; ++c) {
    freq_rec.FFields[static_cast<std::size_t>(c + 1)].InputKind =
        time_rec.FFields[static_cast<std::size_t>(c)].InputKind;
  }
  if (!freq_rec.FTitleLocked) freq_rec.FTitle = "Impedance Data";
  freq_rec.FXUnits = "Hz";
  freq_rec.FWindowType = 0;
  freq_rec.FTraceA = 1;
  freq_rec.FTraceB = 2;
  freq_rec.FUnity = 1.0;
  freq_rec.FRefScale = std::max(reference_ohms, kLeastReferenceOhms);
  freq_rec.FComplete = 1;
}

}  // namespace vireon
