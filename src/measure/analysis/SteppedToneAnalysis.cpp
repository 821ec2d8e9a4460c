/*
 * Turns the time record of one stepped-tone pass into a single point of a frequency result.
 * MeasureTone correlates one column with a tone over the record's window, applies the microphone
 * correction, and returns magnitude and phase; ToneValue, HarmonicLevel and
 * TotalHarmonicDistortion are built on it. StoreSteppedTone dispatches by acquisition type to a
 * store routine. That routine measures at the first tone (or the component domain tone), finds or
 * inserts that x value's row with FrequencyPointIndex, writes the values, and names the columns.
 * Points accumulate across passes in sorted order until ResetSteppedResult empties the record.
 */
#include "measure/analysis/SteppedToneAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "record/AcqTypeTable.h"
#include "record/DataTypes.h"
#include "record/FftWindows.h"
#include "record/InputCorrection.h"
#include "record/NumericHelpers.h"
#include "record/PhaseUnits.h"

namespace vireon {

namespace {

// FrequencyPointIndex replaces this with the first axis value as soon as a point is inserted.
constexpr double kNoPointYet = 1e12;  // start time of a stepped result without points
// Axis values this close (relative) are the same tone measured again.
constexpr double kSameFrequencyTolerance = 1e-9;

// Input kinds 0 and 1 (Mic1, Mic2) are the only ones MeasureTone applies the frequency correction
// to.
bool IsMicrophone(std::uint8_t input_kind) { return input_kind <= 1; }

// A half window's falling half is divided by its value at the middle, so it joins the flat half
// without a step (as the time-record windowing does).
double HalfWindowPeak(std::uint8_t code) {
  // The sum of the coefficients is used as the window's peak; a non-positive sum gives 1, so the
  // division in ToneWindow never divides by zero or flips sign.
  const std::array<double, 6> a = WindowCoefficients(code);
  double sum = 0.0;
  for (const double v : a) sum += v;
  return sum > 0 ? sum : 1.0;
}

// Point i of `gate` intervals: full windows over the whole gate, half windows flat up to the
// middle.
double ToneWindow(std::uint8_t code, std::int64_t i, std::int64_t gate, double gain) {
  if (IsHalfWindow(code)) {
    // Up to the middle the half window is the plain gain; past it the full window's value is
    // divided by its peak. With a gate of 10, points 0 to 5 are flat.
    return i <= gate / 2 ? gain : WindowValue(code, i, gate, gain) / HalfWindowPeak(code);
  }
  return WindowValue(code, i, gate, gain);
}

bool SameFrequency(double a, double b) {
  // The tolerance is relative: 1000 Hz and 1000.0000009 Hz match (difference 9e-7 ≤ 1e-6), while
  // 1000.01 Hz does not; 0 matches only 0.
  return std::abs(a - b) <= kSameFrequencyTolerance * std::max(std::abs(a), std::abs(b));
}

// Makes every used column hold FNumPoints values (new ones 0) and the others none.
void FitColumns(TDataMeas& record) {
  // The column count is clamped to 1..kMaxColumns and the point count to at least 0 before any
  // resize.
  record.FNumFields = std::clamp(record.FNumFields, 1, kMaxColumns);
  record.FNumPoints = std::max(record.FNumPoints, 0);
  for (int c = 0; c < kMaxColumns; ++c) {
    DataArray& values = record.FFields[static_cast<std::size_t>(c)].Values;
    if (c < record.FNumFields) {
      // resize keeps existing values and appends zeros, so adding columns leaves earlier points
      // intact.
      values.resize(static_cast<std::size_t>(record.FNumPoints), 0.0);
    } else {
      values.clear();
    }
  }
}

void SetColumnCount(TDataMeas& record, int columns) {
  record.FNumFields = columns;
  FitColumns(record);
  // Traces pointing past the new column count are cleared, and trace A then falls back to column
  // 1, the first data column.
  for (std::int32_t* trace : {&record.FTraceA, &record.FTraceB}) {
    if (*trace >= columns) *trace = -1;
  }
  if (record.FTraceA < 0) record.FTraceA = 1;
}

void NameMagnitude(TFieldType& field, const TDataMeas& time_rec, int source_column,
                   const std::string& name) {
  field.Name = name;
  field.ShowAsDb = 1;
  field.WrapPhase = 0;
  // A source column the pass lacks leaves the units and input kind as they were.
  if (source_column < time_rec.FNumFields) {
    const TFieldType& source = time_rec.FFields[static_cast<std::size_t>(source_column)];
    field.Units = source.Units;
    field.InputKind = source.InputKind;
  }
}

void NamePhase(TFieldType& field, const TDataMeas& time_rec, int source_column,
               const std::string& name) {
  field.Name = name;
  field.ShowAsDb = 0;
  field.WrapPhase = 1;
  field.Unwrapped = 0;
  MarkAsPhase(field);
  if (source_column < time_rec.FNumFields) {
    field.InputKind = time_rec.FFields[static_cast<std::size_t>(source_column)].InputKind;
  }
}

void SetValue(TDataMeas& record, int column, std::int32_t index, double value) {
  record.FFields[static_cast<std::size_t>(column)].Values[static_cast<std::size_t>(index)] = value;
}

// Record-wide fields of a stepped frequency result.
void MarkResult(TDataMeas& freq_rec, const TDataMeas& time_rec, std::uint8_t data_type,
                const char* title) {
  freq_rec.FDataType = data_type;
  // A locked title is kept as the user set it.
  if (!freq_rec.FTitleLocked) freq_rec.FTitle = title;
  freq_rec.FSampleRate = time_rec.FSampleRate;
  // Stepped results are not on a linear axis; points sit wherever the tones put them.
  freq_rec.FLinearFreq = 0;
  freq_rec.FRtaFlag = 0;
  freq_rec.FChanged = 1;
}

void MarkFrequencyAxis(TDataMeas& freq_rec) {
  freq_rec.FFields[0].Units = "Hz";
  freq_rec.FXUnits = "Hz";
}

double FirstToneFrequency(const ToneLists& tones) {
  // Channel 1, tone 1 is the stepped tone. A missing tone gives 0, which each caller rejects with
  // !(f > 0), a test that also rejects NaN.
  const TSinePars* tone = ToneAt(tones, 1, 1);
  return tone != nullptr ? tone->Frequency : 0.0;
}

// MAG, PHASE and MAG 1ch: magnitude and phase of A, and of B when the pass has two channels.
void StoreResponse(TDataMeas& freq_rec, const TDataMeas& time_rec, const ToneLists& tones,
                   std::uint8_t window_code, const AnalysisContext& context) {
  const double f = FirstToneFrequency(tones);
  if (!(f > 0)) return;
  const bool two_channels = time_rec.FNumFields >= 2;
  // Column 0 holds frequency, then magnitude and phase per channel: 3 columns for one channel, 5
  // for two.
  SetColumnCount(freq_rec, two_channels ? 5 : 3);
  // The row is found or inserted before writing, so measuring a frequency again overwrites its
  // earlier point.
  const std::int32_t index = FrequencyPointIndex(freq_rec, f);
  for (int channel = 0; channel < (two_channels ? 2 : 1); ++channel) {
    const ToneReading reading = MeasureTone(time_rec, channel, f, window_code, context);
    // Channel 0 writes columns 1 and 2; channel 1 writes columns 3 and 4.
    const int column = 1 + 2 * channel;
    const std::string suffix = channel == 0 ? "[A]" : "[B]";
    SetValue(freq_rec, column, index, reading.magnitude);
    SetValue(freq_rec, column + 1, index, reading.phase_deg);
    NameMagnitude(freq_rec.FFields[static_cast<std::size_t>(column)], time_rec, channel,
                  "Frequency Domain Mag" + suffix);
    NamePhase(freq_rec.FFields[static_cast<std::size_t>(column + 1)], time_rec, channel,
              "Frequency Domain Ang" + suffix);
  }
  MarkResult(freq_rec, time_rec, kFrequencyResponse, "Frequency Response Data");
  MarkFrequencyAxis(freq_rec);
  freq_rec.FDelayA = time_rec.FDelayA;
  freq_rec.FDelayB = time_rec.FDelayB;
}

// The drive at a stepped tone: input 2 times the channel balance, or the tone's reference.
std::optional<std::complex<double>> DriveAt(double f, const TDataMeas& time_rec,
                                           std::uint8_t window_code, const AnalysisContext& context,
                                           const ImpedanceInputs& impedance) {
  // With reference tones, the drive comes from the reference pass matched by frequency; a tone
  // missing from it gives no drive and so no point.
  if (impedance.reference_tones != nullptr) {
    const auto& tones = *impedance.reference_tones;
    const auto at = std::find_if(tones.begin(), tones.end(), [f](const ReferenceTone& tone) {
      return SameFrequency(tone.frequency, f);
    });
    if (at == tones.end()) return std::nullopt;
    return at->value * impedance.reference_factor;
  }
  // Otherwise the drive is input 2 of this pass, which needs two channels.
  if (time_rec.FNumFields < 2) return std::nullopt;
  // BalanceAt is asked for a single frequency, so front() is its only value; without a balance the
  // channels count as equal.
  const std::complex<double> balance =
      impedance.balance != nullptr ? BalanceAt(*impedance.balance, std::span(&f, 1)).front()
                                   : 1.0;
  return ToneValue(time_rec, 1, f, window_code, context) * balance;
}

// Impedance: the point of Z from the tone on input 1 (across the device) and the drive. A tone
// whose Z has no value adds nothing.
void StoreImpedancePoint(TDataMeas& freq_rec, const TDataMeas& time_rec, const ToneLists& tones,
                         std::uint8_t window_code, const AnalysisContext& context,
                         const ImpedanceInputs& impedance) {
  const double f = FirstToneFrequency(tones);
  if (!(f > 0)) return;
  const std::optional<std::complex<double>> drive =
      DriveAt(f, time_rec, window_code, context, impedance);
  if (!drive) return;
  // raw_ratio takes input 1's reading back to raw counts relative to input 2. With a reference
  // pass, reference_factor already carries the scales, so the ratio is 1.
  const double raw_ratio = impedance.reference_tones != nullptr ? 1.0 : impedance.raw_ratio;
  const std::optional<std::complex<double>> z = DividerImpedance(
      ToneValue(time_rec, 0, f, window_code, context) * raw_ratio, *drive, impedance.circuit);
  // Where DividerImpedance has no value, the record is left exactly as it was, not even resized.
  if (!z) return;
  // Column 1 holds |Z| in ohms and column 2 its phase in degrees; Z = 3 + 4i gives 5 Ω and about
  // 53.13°.
  SetColumnCount(freq_rec, 3);
  const std::int32_t index = FrequencyPointIndex(freq_rec, f);
  SetValue(freq_rec, 1, index, std::abs(*z));
  SetValue(freq_rec, 2, index, std::arg(*z) * 180.0 / std::numbers::pi);
  MarkResult(freq_rec, time_rec, kImpedance, "Impedance Data");
  MarkFrequencyAxis(freq_rec);
  LabelImpedance(freq_rec, time_rec, impedance.circuit.reference_ohms);
}

// MAG 2ch: the magnitudes of A and B.
void StoreMagnitudes(TDataMeas& freq_rec, const TDataMeas& time_rec, const ToneLists& tones,
                     std::uint8_t window_code, const AnalysisContext& context) {
  const double f = FirstToneFrequency(tones);
  if (!(f > 0)) return;
  SetColumnCount(freq_rec, 3);
  const std::int32_t index = FrequencyPointIndex(freq_rec, f);
  for (int channel = 0; channel < 2; ++channel) {
    SetValue(freq_rec, channel + 1, index,
             MeasureTone(time_rec, channel, f, window_code, context).magnitude);
  }
  NameMagnitude(freq_rec.FFields[1], time_rec, 0, "Frequency Domain Mag[A]");
  NameMagnitude(freq_rec.FFields[2], time_rec, 1, "Frequency Domain Mag[B]");
  // Trace B is pointed at B's magnitude only if no trace B is chosen yet.
  if (freq_rec.FTraceB < 0) freq_rec.FTraceB = 2;
  MarkResult(freq_rec, time_rec, kFrequencyResponse, "Frequency Response Data");
  MarkFrequencyAxis(freq_rec);
}

// What one component-tracking curve stores at the current tone, and under which name.
struct CurveResult {
  double value = 0.0;
  std::string name;
  bool ratio = false;
};

CurveResult MeasureCurve(const ComponentCurve& curve, const std::string& suffix,
                         const ComponentTrackSettings& settings, const TDataMeas& time_rec,
                         int column, const ToneLists& tones, std::uint8_t window_code,
                         const AnalysisContext& context) {
  // ComponentFrequency gives the frequency this curve follows at the current tones, and the
  // curve's own magnitude is measured there.
  const double f = ComponentFrequency(curve, tones);
  const double magnitude = MeasureTone(time_rec, column, f, window_code, context).magnitude;
  double reference = 0.0;
  const bool referenced = curve.reference != ComponentReference::kNone;
  // A referenced curve also measures the reference tone (tone A or tone B of its settings) on the
  // same column; a missing tone is measured at 0 Hz, i.e. DC.
  if (referenced) {
    const bool use_a = curve.reference == ComponentReference::kA;
    const TSinePars* tone = use_a ? ToneAt(tones, curve.channel_a, curve.tone_a)
                                  : ToneAt(tones, curve.channel_b, curve.tone_b);
    const double reference_f = tone != nullptr ? tone->Frequency : 0.0;
    reference = MeasureTone(time_rec, column, reference_f, window_code, context).magnitude;
  }
  CurveResult result;
  if (curve.thd) {
    // With a reference the harmonics are taken against it rather than the fundamental: dividing
    // the distortion ratio once more by a magnitude would leave a value with units.
    const double harmonics =
        HarmonicLevel(time_rec, column, f, settings.max_harmonic, window_code, context);
    result.value = SafeDiv(referenced ? reference : magnitude, harmonics);
    result.name = "Total Harmonic Distortion" + suffix;
    // Flagged as a ratio so that StoreComponents gives the column the unit dB instead of the
    // source's units.
    result.ratio = true;
  } else {
    // Without a reference the value is the magnitude in the channel's units; with one it is a
    // ratio of the two magnitudes.
    result.value = referenced ? SafeDiv(reference, magnitude) : magnitude;
    result.name = "Frequency Comp" + suffix;
    result.ratio = referenced;
  }
  if (referenced) result.name += "/Ref";
  return result;
}

// Component tracks: curve 1 on channel A; curve 2 on channel A (1ch) or B (2ch).
void StoreComponents(TDataMeas& freq_rec, const TDataMeas& time_rec, AcqType acq_type,
                     StimCode stim_code, const ToneLists& tones,
                     const ComponentTrackSettings& settings, std::uint8_t window_code,
                     const AnalysisContext& context) {
  // The domain tone comes from channel 2 only when the settings ask for it and the stimulus is the
  // two-channel asynchronous stepped tones; otherwise from channel 1.
  const int domain_channel =
      settings.domain_channel == 2 && stim_code == StimCode::SteppedTones2chAsynch ? 2 : 1;
  const TSinePars* domain_tone = ToneAt(tones, domain_channel, 1);
  if (domain_tone == nullptr || !(domain_tone->Frequency > 0)) return;
  // The x value is the domain tone's frequency or its absolute amplitude. FrequencyPointIndex
  // sorts and matches amplitudes just as it does frequencies, and only a frequency domain gets the
  // Hz axis.
  const double x =
      settings.domain_is_frequency ? domain_tone->Frequency : std::abs(domain_tone->Amplitude);
  SetColumnCount(freq_rec, 3);
  const std::int32_t index = FrequencyPointIndex(freq_rec, x);
  const ComponentCurve* curves[] = {&settings.curve1, &settings.curve2};
  for (int c = 0; c < 2; ++c) {
    // Curve 1 is measured on channel A in every case; curve 2 moves to channel B only for
    // ComponentTrack2ch.
    const int channel = acq_type == AcqType::ComponentTrack2ch && c == 1 ? 1 : 0;
    const CurveResult result = MeasureCurve(*curves[c], c == 0 ? "[A]" : "[B]", settings, time_rec,
                                            channel, tones, window_code, context);
    TFieldType& field = freq_rec.FFields[static_cast<std::size_t>(c + 1)];
    SetValue(freq_rec, c + 1, index, result.value);
    NameMagnitude(field, time_rec, channel, result.name);
    if (result.ratio) field.Units = "dB";
  }
  if (freq_rec.FTraceB < 0) freq_rec.FTraceB = 2;
  MarkResult(freq_rec, time_rec, kComponentTrack, "Frequency Component Tracked Data");
  if (settings.domain_is_frequency) MarkFrequencyAxis(freq_rec);
}

}  // namespace

ToneReading MeasureTone(const TDataMeas& time_rec, int column, double frequency,
                        std::uint8_t window_code, const AnalysisContext& context) {
  // A column out of range, a non-positive rate, or a frequency that is negative, NaN, or at or
  // above half the rate all give a zero reading.
  if (column < 0 || column >= std::min(time_rec.FNumFields, kMaxColumns)) return {};
  const double fs = time_rec.FSampleRate;
  if (!(fs > 0) || !(frequency >= 0) || !(frequency < fs / 2)) return {};
  const TFieldType& field = time_rec.FFields[static_cast<std::size_t>(column)];
  // The window FWinStart..FWinEnd is clipped to the samples that both the column and FNumPoints
  // hold; fewer than two points give a zero reading.
  const std::int64_t last =
      std::min<std::int64_t>(static_cast<std::int64_t>(field.Values.size()), time_rec.FNumPoints) -
      1;
  const std::int64_t start = std::max<std::int64_t>(time_rec.FWinStart, 0);
  const std::int64_t end = std::min<std::int64_t>(time_rec.FWinEnd, last);
  const std::int64_t n = end - start + 1;
  if (n < 2) return {};

  // √2/n turns the correlation sum into an RMS amplitude: a sine of amplitude A under a flat
  // window sums to about A·n/2, and times √2/n that gives A/√2.
  const double gain = std::numbers::sqrt2 / static_cast<double>(n);
  const double step = 2.0 * std::numbers::pi * frequency / fs;
  double re = 0.0;
  double im = 0.0;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t sample = start + i;
    const double weighted =
        field.Values[static_cast<std::size_t>(sample)] * ToneWindow(window_code, i, n - 1, gain);
    // The angle from the record's first sample keeps the phase independent of the window.
    const double angle = step * static_cast<double>(sample);
    re += weighted * std::cos(angle);
    // Subtracting the sine term gives the e^(−iωt) sign of a forward transform, so phases match
    // the FFT results.
    im -= weighted * std::sin(angle);
  }
  std::complex<double> value(re, im);
  if (IsMicrophone(field.InputKind)) {
    // The microphone correction at this frequency multiplies the complex reading before magnitude
    // and phase are taken.
    value *= CorrectionAt(context.Correction, field.InputKind, frequency);
  }
  return {Hypot(value.real(), value.imag()), PhaseDeg(value.real(), value.imag())};
}

std::complex<double> ToneValue(const TDataMeas& time_rec, int column, double frequency,
                               std::uint8_t window_code, const AnalysisContext& context) {
  const ToneReading reading = MeasureTone(time_rec, column, frequency, window_code, context);
  // Rebuilds the complex value from magnitude and degrees, so callers can multiply and divide
  // readings as phasors.
  return std::polar(reading.magnitude, reading.phase_deg * std::numbers::pi / 180.0);
}

double HarmonicLevel(const TDataMeas& time_rec, int column, double frequency, int max_harmonic,
                     std::uint8_t window_code, const AnalysisContext& context) {
  const double band_edge = kNyquistFactor * time_rec.FSampleRate;
  double power = 0.0;
  // Harmonics 2 to max_harmonic are summed in power while k·f stays below kNyquistFactor times the
  // rate; a max_harmonic below 2 leaves the sum empty and the level 0.
  for (int k = 2; k <= max_harmonic && k * frequency < band_edge; ++k) {
    const double magnitude =
        MeasureTone(time_rec, column, k * frequency, window_code, context).magnitude;
    power += magnitude * magnitude;
  }
  // The root of the summed powers: harmonic levels 3 and 4 give 5.
  return std::sqrt(power);
}

double TotalHarmonicDistortion(const TDataMeas& time_rec, int column, double frequency,
                               int max_harmonic, std::uint8_t window_code,
                               const AnalysisContext& context) {
  const double fundamental =
      MeasureTone(time_rec, column, frequency, window_code, context).magnitude;
  // Combines the fundamental and the harmonic level with SafeDiv in the same order MeasureCurve
  // uses for an unreferenced THD curve.
  return SafeDiv(fundamental,
                 HarmonicLevel(time_rec, column, frequency, max_harmonic, window_code, context));
}

std::int32_t FrequencyPointIndex(TDataMeas& freq_rec, double frequency) {
  // FitColumns runs first so every used column holds FNumPoints values and the insert below keeps
  // the rows aligned.
  FitColumns(freq_rec);
  DataArray& axis = freq_rec.FFields[0].Values;
  // The axis stays sorted. lower_bound finds the first value not below the frequency, and the
  // value just before it is checked too: on axis 100, 200, 300, a frequency of 200.0000000001
  // lands on 300 but matches 200 at index 1.
  const auto at = std::lower_bound(axis.begin(), axis.end(), frequency);
  const auto index = static_cast<std::int32_t>(at - axis.begin());
  if (at != axis.end() && SameFrequency(*at, frequency)) return index;
  if (index > 0 && SameFrequency(axis[static_cast<std::size_t>(index - 1)], frequency)) {
    return index - 1;
  }
  // A new x value inserts a row at its sorted place in every used column, with 0 in the data
  // columns, so a point measured later can land between earlier ones.
  for (int c = 0; c < freq_rec.FNumFields; ++c) {
    DataArray& values = freq_rec.FFields[static_cast<std::size_t>(c)].Values;
    values.insert(values.begin() + index, c == 0 ? frequency : 0.0);
  }
  ++freq_rec.FNumPoints;
  // Start and end follow the first and last axis values, replacing kNoPointYet.
  freq_rec.FStartTime = axis.front();
  freq_rec.FEndX = axis.back();
  freq_rec.FChanged = 1;
  return index;
}

bool IsSteppedType(AcqType acq_type) {
  using enum AcqClass;
  const AcqClass acq_class = FactsOf(acq_type).acq_class;
  return acq_class == kFreqResp || acq_class == kImpedance || acq_class == kComponentTrack;
}

void ResetSteppedResult(TDataMeas& freq_rec, AcqType acq_type) {
  // Results of non-stepped types are left untouched.
  if (!IsSteppedType(acq_type)) return;
  // Zero points empties every used column but keeps the column count, names and units.
  freq_rec.FNumPoints = 0;
  FitColumns(freq_rec);
  freq_rec.FStartTime = kNoPointYet;
  freq_rec.FEndX = 0.0;
  freq_rec.FChanged = 1;
}

void StoreSteppedTone(TDataMeas& freq_rec, const TDataMeas& time_rec, AcqType acq_type,
                      StimCode stim_code, const ToneLists& tones,
                      const ComponentTrackSettings& tracking, std::uint8_t window_code,
                      const AnalysisContext& context, const ImpedanceInputs& impedance) {
  using enum AcqType;
  // Each handled type writes at most one point per pass; other acquisition types leave the record
  // unchanged.
  switch (acq_type) {
    case FreqRespMagPhase:
    case FreqRespMag1ch:
      StoreResponse(freq_rec, time_rec, tones, window_code, context);
      break;
    case FreqRespMag2ch:
      StoreMagnitudes(freq_rec, time_rec, tones, window_code, context);
      break;
    case Impedance:
      StoreImpedancePoint(freq_rec, time_rec, tones, window_code, context, impedance);
      break;
    case ComponentTrack1ch:
    case ComponentTrack2ch:
      StoreComponents(freq_rec, time_rec, acq_type, stim_code, tones, tracking, window_code,
                      context);
      break;
    default:
      break;
  }
}

}  // namespace vireon
