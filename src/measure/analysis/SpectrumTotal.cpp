#include "measure/analysis/SpectrumTotal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/EngineeringFormat.h"
#include "record/Conversions.h"
#include "record/DataTypes.h"
#include "record/FftWindows.h"
#include "record/NumericHelpers.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

// How a spectrum's bins are scaled, and so how they add up to a total.
//
// Bin k of an n-point spectrum holds |Y_k|, the raw transform sum of y_i = G·w_i·x_i, where G is
// kSpectrumGain and w_i the gate's window (its gain factor makes the window's mean about 1, so a
// tone's peak bin reads the same under every window). Parseval gives Σ_k |Y_k|² = n·Σ_i y_i² over
// all n bins; a real signal's bins 1..n/2-1 stand for two (their mirror images) and bin n/2 for
// one. So
//     Σ_i w_i²·x_i² / Σ_i w_i² = (2·Σ_{0<k<n/2} |Y_k|² + |Y_{n/2}|²) / (n·Σ_i (G·w_i)²),
// the mean square of the signal under the window's power: the window's noise bandwidth divides
// out, so a sine of amplitude A totals A/√2 and white noise of RMS σ totals σ, whatever the
// window and the FFT size. DC is left out: the spectrum zeroes its lowest bins anyway.
//
// Averaging keeps this reading, bin by bin: a bin is taken as the RMS level of what it held over
// the average. "Rms" and "Decay" average the squared magnitudes, so the total is the power
// average of the passes, tones and noise alike. "Mag" (mean magnitude) and "Log" (geometric mean)
// keep a steady tone exact, but a random floor's bins then read below their RMS (for many
// averages by π/4 and e^-γ in power, -1.05 dB and -2.51 dB), and so does its total, as the shown
// floor does. Spectra carry no phase, so "Coh" keeps the latest pass. Synchronous stimuli average
// the time record coherently first: the total is that of the averaged signal, whose noise falls
// with the averages as on the display. Showing the values in dB changes none of them.

// The denominator's window power Σ (G·w_i)² over the gate's points 0..gate.
double GatePowerSum(std::uint8_t window, std::int64_t gate) {
  double sum = 0.0;
  for (std::int64_t i = 0; i <= gate; ++i) {
    const double w = GateWeight(window, i, gate, kSpectrumGain);
    sum += w * w;
  }
  return sum;
}

bool IsFftSpectrum(const TDataMeas& spectrum, int column) {
  return spectrum.FDataType == kSpectrum && spectrum.FLinearFreq && spectrum.FNumPoints >= 3 &&
         column >= 1 && column < std::min(spectrum.FNumFields, kMaxColumns) &&
         spectrum.FFields[0].Values.size() >= static_cast<std::size_t>(spectrum.FNumPoints) &&
         spectrum.FFields[static_cast<std::size_t>(column)].Values.size() >=
             static_cast<std::size_t>(spectrum.FNumPoints);
}

// The column of a channel's magnitude: the name ends in "Mag[A]" or "Mag[B]".
std::optional<int> MagnitudeColumn(const TDataMeas& spectrum, char channel) {
  const std::string suffix = std::string("Mag[") + channel + "]";
  for (int c = 1; c < std::min(spectrum.FNumFields, kMaxColumns); ++c) {
    const std::string& name = spectrum.FFields[static_cast<std::size_t>(c)].Name;
    if (name.ends_with(suffix)) return c;
  }
  return std::nullopt;
}

std::string Decimals(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// One channel's total in its column's units: the value in the unit a dB scale is taken of
// ("dBV": volts), then the dB reading. Levels relative to another reference ("dBSPL" and the
// other sound-pressure units, "dBu") read in dB alone.
std::string TotalText(char channel, double total, const std::string& units) {
  const std::string_view u = units;
  const std::string text = std::string("Total[") + channel + "]: ";
  const std::string db = Decimals(ToDb(total), 2);
  if (!u.starts_with("dB")) return text + EngFormat(total, 4) + units + " (" + db + " dB)";
  const std::string_view linear_unit = u.substr(2);
  if (linear_unit.empty() || linear_unit == "V" || linear_unit == "Pa") {
    return text + EngFormat(total, 4) + std::string(linear_unit) + " (" + db + " " + units + ")";
  }
  return text + db + " " + units;
}

}  // namespace

double SpectrumTotal(const TDataMeas& spectrum, int column, std::optional<FrequencyBand> band) {
  if (!IsFftSpectrum(spectrum, column)) return 0.0;
  const std::int32_t points = spectrum.FNumPoints;
  const std::int64_t n = 2 * (static_cast<std::int64_t>(points) - 1);
  const std::int64_t gate = std::clamp<std::int64_t>(spectrum.FWindowLen, 1, n - 1);
  if (band && band->low_hz > band->high_hz) std::swap(band->low_hz, band->high_hz);

  const DataArray& x = spectrum.FFields[0].Values;
  DisplayValueReader values(spectrum);
  values.PreferColumn(column);
  double sum = 0.0;
  for (std::int32_t k = 1; k < points; ++k) {
    const double f = x[static_cast<std::size_t>(k)];
    if (band && (f < band->low_hz || f > band->high_hz)) continue;
    const double m = values.ValueAt(column, k);
    sum += (k == points - 1 ? 1.0 : 2.0) * m * m;
  }
  const double power = sum / (static_cast<double>(n) * GatePowerSum(spectrum.FWindowType, gate));
  return std::sqrt(power);
}

std::string SpectrumTotalsText(const TDataMeas& spectrum, const SpectrumTotals& totals) {
  std::optional<FrequencyBand> band;
  // A record never shown has no view to limit it.
  if (totals.displayed_freqs_only && spectrum.FViewStart != spectrum.FViewStop) {
    band = FrequencyBand{spectrum.FViewStart, spectrum.FViewStop};
  }
  std::string text;
  const std::pair<bool, char> channels[] = {{totals.channel1, 'A'}, {totals.channel2, 'B'}};
  for (const auto& [asked, channel] : channels) {
    if (!asked) continue;
    const std::optional<int> column = MagnitudeColumn(spectrum, channel);
    if (!column || !IsFftSpectrum(spectrum, *column)) continue;
    if (!text.empty()) text += "   ";
    text += TotalText(channel, SpectrumTotal(spectrum, *column, band),
                      spectrum.FFields[static_cast<std::size_t>(*column)].Units);
  }
  return text;
}

}  // namespace vireon
