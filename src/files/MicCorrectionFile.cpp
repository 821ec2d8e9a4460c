#include "files/MicCorrectionFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "files/CorrectionText.h"
#include "files/ForeignFormats.h"
#include "record/ConstrainedSpline.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

constexpr double kReferenceHz = 1000.0;
constexpr double kDegrees = std::numbers::pi / 180.0;

// Fewer points than this are no curve: the file then counts as flat.
constexpr std::size_t kFewestPoints = 3;
// The grid reaches about 200 kHz; a file ending below this is continued up to 220 kHz.
constexpr double kExtendBelowHz = 202000.0;
constexpr double kExtensionEndHz = 204000.0;
constexpr double kExtensionLastHz = 220000.0;
constexpr int kExtensionPoints = 199;
// A sensor's response beyond its data is taken to fall like a first-order low-pass.
constexpr double kFallDbPerOctave = 6.0206;
// A file starting at or above this is continued flat down to 0.5 Hz.
constexpr double kExtendAboveHz = 3.0;
// The full-resolution tables hold the last point flat up to here.
constexpr double kFullTableTopHz = 400000.0;

struct ResponsePoints {
  std::vector<double> freq;
  std::vector<double> magnitude;  // linear
  std::vector<double> phase_deg;
};

// 1/c, 0 for c = 0 so the table stays finite where a response vanishes.
std::complex<double> Reciprocal(std::complex<double> c) {
  const double norm = std::norm(c);
  return norm > 0 ? std::conj(c) / norm : 0.0;
}

// R(f) of the points, resampled at the frequencies: real and imaginary parts each by the
// constrained spline over ln f.
std::vector<std::complex<double>> ResponseAt(const ResponsePoints& points,
                                             std::span<const double> frequencies,
                                             Notices& notices) {
  const std::size_t n = points.freq.size();
  std::vector<double> re(n), im(n);
  for (std::size_t i = 0; i < n; ++i) {
    re[i] = points.magnitude[i] * std::cos(points.phase_deg[i] * kDegrees);
    im[i] = points.magnitude[i] * std::sin(points.phase_deg[i] * kDegrees);
  }
  const std::vector<double> new_re = InterpolateLogFreq(points.freq, re, frequencies, notices);
  const std::vector<double> new_im = InterpolateLogFreq(points.freq, im, frequencies, notices);
  std::vector<std::complex<double>> response(frequencies.size());
  for (std::size_t k = 0; k < response.size(); ++k) response[k] = {new_re[k], new_im[k]};
  return response;
}

ResponsePoints PointsOf(const TDataMeas& record) {
  const auto n = static_cast<std::size_t>(std::max(record.FNumPoints, 0));
  const auto column = [&](int c) {
    const DataArray& values = record.FFields[static_cast<std::size_t>(c)].Values;
    return std::vector<double>(
        values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(n, values.size())));
  };
  return {column(0), column(1), column(2)};
}

void FlatUnity(ResponsePoints& points) {
  const std::size_t n = points.freq.size() + 5;
  points = {};
  for (std::size_t i = 0; i < n; ++i) {
    points.freq.push_back(100000.0 * static_cast<double>(i) + 1.0);
    points.magnitude.push_back(1.0);
    points.phase_deg.push_back(0.0);
  }
}

// Above the last point m the magnitude falls 6.0206 dB per octave and the phase goes on with
// the slope it has over the top tenth of the data.
void ExtendUpwards(ResponsePoints& points) {
  const std::size_t last = points.freq.size() - 1;
  const double m = points.freq[last];
  if (!(m <= kExtendBelowHz)) return;
  const double top_magnitude = points.magnitude[last];
  const double top_phase = points.phase_deg[last];
  std::size_t h = 0;
  for (std::size_t i = last; i-- > 0;) {
    if (points.freq[i] <= 0.9 * m) {
      h = i;
      break;
    }
  }
  const double span = m - points.freq[h];
  const double slope = span > 0 ? (top_phase - points.phase_deg[h]) / span : 0.0;
  const double step = std::log(kExtensionEndHz / m) / kExtensionPoints;
  std::vector<double> added;
  for (int i = 1; i < kExtensionPoints; ++i) added.push_back(m * std::exp(i * step));
  added.push_back(kExtensionEndHz);
  added.push_back(kExtensionLastHz);
  for (const double x : added) {
    points.freq.push_back(x);
    points.magnitude.push_back(top_magnitude * FromDb(-kFallDbPerOctave * std::log2(x / m)));
    points.phase_deg.push_back(top_phase + slope * (x - m));
  }
}

// Below the first point f0 the response holds f0's value, on points from 0.5 Hz up.
void ExtendDownwards(ResponsePoints& points) {
  const double f0 = points.freq.front();
  if (!(f0 >= kExtendAboveHz)) return;
  const auto count = static_cast<std::size_t>(std::max(std::trunc(f0 / 10.0), 5.0));
  ResponsePoints below;
  for (std::size_t k = 0; k < count; ++k) {
    below.freq.push_back((f0 - 1.0) * static_cast<double>(k) / static_cast<double>(count) + 0.5);
    below.magnitude.push_back(points.magnitude.front());
    below.phase_deg.push_back(points.phase_deg.front());
  }
  points.freq.insert(points.freq.begin(), below.freq.begin(), below.freq.end());
  points.magnitude.insert(points.magnitude.begin(), below.magnitude.begin(), below.magnitude.end());
  points.phase_deg.insert(points.phase_deg.begin(), below.phase_deg.begin(), below.phase_deg.end());
}

// The work record shows the response the table divides out, |R|/|R(1 kHz)| and arg R, on the
// grid.
void ShowOnGrid(TDataMeas& work, const CorrectionTable& table, const FileContext& context) {
  constexpr auto n = static_cast<std::int32_t>(CorrectionTable::kGridPoints);
  work.FNumPoints = n;
  work.AllocColumns();
  for (std::size_t k = 0; k < CorrectionTable::kGridPoints; ++k) {
    const double f = CorrectionTable::GridFrequency(k);
    const std::complex<double> c = table.At(f);
    work.FFields[0].Values[k] = f;
    work.FFields[1].Values[k] = std::abs(Reciprocal(c));
    work.FFields[2].Values[k] = -std::arg(c) / kDegrees;
  }
  work.FViewStart = CorrectionTable::GridFrequency(0);
  work.FViewStop = work.FEndX = 200000.0;
  work.FStartTime = 1.0;
  work.FBinWidth[0] = 1.0;
  work.FFields[1].PerDiv = 10.0;
  work.FOverlayStyles = context.OverlayTable;
  work.FColors = context.PlotColors;
}

}  // namespace

std::optional<MicCorrectionSet> LoadMicCorrection(const std::filesystem::path& file,
                                                  TDataMeas& work, const FileContext& context,
                                                  Notices& notices) {
  // The callers report a file that does not load in their own words.
  CollectedMessages import_messages;
  if (!ImportResponseText(file, work, false, context, import_messages)) return std::nullopt;
  work.FSampleRate = 400000;
  work.FBinWidth[0] = 1e-6;
  work.FDelayA = work.FDelayB = 0.0;
  work.FPeakTime = {};
  work.UnwrapPhase(2, false, kReferenceHz);

  ResponsePoints points = PointsOf(work);
  if (points.freq.size() < kFewestPoints) FlatUnity(points);
  ExtendUpwards(points);
  ExtendDownwards(points);

  std::vector<double> grid(CorrectionTable::kGridPoints);
  for (std::size_t k = 0; k < grid.size(); ++k) grid[k] = CorrectionTable::GridFrequency(k);
  std::vector<std::complex<double>> correction = ResponseAt(points, grid, notices);
  for (std::complex<double>& c : correction) c = Reciprocal(c);

  // Normalised on the table itself, so that it reads exactly 1 at 1 kHz.
  const double at_reference = std::abs(CorrectionTable::Through(correction).At(kReferenceHz));
  const double gain = at_reference > 0 && std::isfinite(at_reference) ? at_reference : 1.0;
  for (std::complex<double>& c : correction) c /= gain;

  MicCorrectionSet set;
  set.Table = CorrectionTable::Through(correction);
  set.RefMagnitude = 1.0 / gain;
  set.IsMicrophone = 1;
  set.InputUnit = "Pa";
  ShowOnGrid(work, set.Table, context);
  return set;
}

bool BuildFullCorrection(const std::filesystem::path& file, std::string_view name,
                         std::int32_t fft_length, std::int32_t sample_rate, TFullMicDat& table,
                         MessageSink& messages, Notices& notices) {
  if (fft_length < 2 || sample_rate <= 0) return false;
  const std::optional<CorrectionText> text = ReadCorrectionText(file, messages);
  if (!text || text->Freq.empty()) return false;
  ResponsePoints points{text->Freq, {}, text->Phase};
  for (const double level : text->Level) points.magnitude.push_back(FromDb(level));
  if (points.freq.back() < kFullTableTopHz + 1.0) {
    for (const double top : {kFullTableTopHz, kFullTableTopHz + 1.0}) {
      points.freq.push_back(top);
      points.magnitude.push_back(points.magnitude.back());
      points.phase_deg.push_back(points.phase_deg.back());
    }
  }

  const auto bins = static_cast<std::size_t>(fft_length / 2 + 1);
  std::vector<double> frequencies(bins + 1);
  for (std::size_t k = 0; k < bins; ++k) {
    frequencies[k] = static_cast<double>(k) * sample_rate / fft_length;
  }
  // Evaluated with the bins, so the reference lies on the same curve.
  frequencies[bins] = kReferenceHz;
  const std::vector<std::complex<double>> response = ResponseAt(points, frequencies, notices);
  const double reference = std::abs(response[bins]);

  table.Re.resize(bins);
  table.Im.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    const std::complex<double> c = reference * Reciprocal(response[k]);
    table.Re[k] = c.real();
    table.Im[k] = c.imag();
  }
  table.FftLength = fft_length;
  table.SampleRate = sample_rate;
  table.FileName = name;
  return true;
}

}  // namespace vireon
