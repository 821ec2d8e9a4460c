/*
 * Copies a record's display state into a PlotFormat and writes it onto another record.
 * PlotFormatFit uses FormatGroup to decide whether the target takes everything, everything but the
 * horizontal view range, or nothing. ApplyPlotFormat then copies the traces the target can show,
 * the weighting, the markers, the axis settings, the per-column scales and the overlays.
 */
#include "plot/format/PlotFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "record/DataTypes.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

// Per-division values this small (or not a number) would flatten the curve to a line.
constexpr double kSmallestPerDiv = 1e-9;
constexpr std::int32_t kSpectrumLikeType = 8;

// The group of types that exchange formats; 0 for a type in none.
int FormatGroup(std::int32_t type) {
  // Types in one group take each other's formats: a time domain record may take a step response's
  // format, but not an impedance's.
  switch (type) {
    case kTimeDomain:
    case kStepResponse:
      return 1;
    case kFrequencyResponse:
    case kSpectrum:
    case kSpectrumLikeType:
    case kComplexSpectrum:
      return 2;
    case kImpedance:
      return 3;
    case kRtaBands:
      return 4;
    default:
      return 0;
  }
}

// A curve the target has, or none; trace B may also name a distortion order.
bool TargetHasCurve(const TDataMeas& target, std::int32_t curve, bool trace_b) {
  // -1 means no curve; a column must be below both the target's field count and kMaxColumns.
  if (curve == -1 || (curve >= 0 && curve < std::min(target.FNumFields, kMaxColumns))) return true;
  return trace_b && DistortionSliceOf(target, curve).has_value();
}

}  // namespace

FormatFit PlotFormatFit(std::int32_t source_type, std::uint8_t target_type,
                        bool target_is_primary) {
  if (source_type == target_type) return FormatFit::Full;
  // A primary target takes only a format of its own type.
  if (target_is_primary) return FormatFit::Refused;
  const int source_group = FormatGroup(source_type);
  // A source outside every group suits any secondary target but keeps the target's range. A
  // grouped source needs the same group, so a spectrum goes onto a frequency response target in
  // full, and an impedance source onto any other type is refused.
  if (source_group == 0) return FormatFit::KeepHorizontalRange;
  return source_group == FormatGroup(target_type) ? FormatFit::Full : FormatFit::Refused;
}

PlotFormat CapturePlotFormat(const TDataMeas& record) {
  PlotFormat format;
  format.DataType = record.FDataType;
  format.Curve0 = record.FTraceA;
  format.Curve1 = record.FTraceB;
  format.WeightFile = record.FWeighting ? record.FWeighting->Name : std::string();
  format.DelayShift = record.FDisplayDelay;
  format.Mkr = record.FMarkerX;
  for (std::size_t m = 0; m < format.MkrVisible.size(); ++m) {
    format.MkrVisible[m] = record.FMarkerOn[m] != 0;
  }
  format.HStart = record.FViewStart;
  format.HStop = record.FViewStop;
  format.HFormatLog = record.FLogX != 0;
  format.HGridLabelDown = record.FGridFlag != 0;
  format.VNumDiv = record.FNumDivisions;
  format.MagOffset = record.FDisplayScale;
  for (std::size_t c = 0; c < format.Curves.size(); ++c) {
    const TFieldType& field = record.FFields[c];
    format.Curves[c] = {field.ShowAsDb != 0, field.PerDiv, field.RefValue, field.RefDiv,
                        field.WrapPhase != 0};
  }
  format.ScaledForA = record.FTraceA;
  format.ScaledForB = record.FTraceB;
  if (record.FOverlayNames) {
    const StringList& names = *record.FOverlayNames;
    const std::size_t kept = std::min(names.size(), kFormatOverlays);
    format.Overlays.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(kept));
  }
  format.MPUse = record.FOverlayFlag1 != 0;
  format.MPShowLegends = record.FOverlayFlag2 != 0;
  format.Identification = record.FOverlayStyles;
  return format;
}

FormatFit ApplyPlotFormat(const PlotFormat& format, TDataMeas& target, bool target_is_primary,
                          const WeightingLoader& load_weighting) {
  const FormatFit fit = PlotFormatFit(format.DataType, target.FDataType, target_is_primary);
  if (fit == FormatFit::Refused) return fit;

  // A curve the target lacks leaves that trace as it was.
  if (TargetHasCurve(target, format.Curve0, false)) target.FTraceA = format.Curve0;
  if (TargetHasCurve(target, format.Curve1, true)) target.FTraceB = format.Curve1;
  // The old weighting is always dropped. A new one is loaded only for a named file when a loader
  // is given, and whatever the loader returns is stored.
  target.FWeighting.reset();
  if (!format.WeightFile.empty() && load_weighting) {
    target.FWeighting = load_weighting(format.WeightFile);
  }
  target.FDisplayDelay = format.DelayShift;
  target.FMarkerX = format.Mkr;
  for (std::size_t m = 0; m < format.MkrVisible.size(); ++m) {
    target.FMarkerOn[m] = format.MkrVisible[m] ? 1 : 0;
  }
  // The markers have been replaced, so the cached marker state is marked stale.
  target.FMarkerCacheValid = 0;
  // Only a full fit moves the view range; KeepHorizontalRange leaves start and stop alone.
  if (fit == FormatFit::Full) {
    target.FViewStart = format.HStart;
    target.FViewStop = format.HStop;
  }
  target.FLogX = format.HFormatLog ? 1 : 0;
  target.FGridFlag = format.HGridLabelDown ? 1 : 0;
  target.FNumDivisions = format.VNumDiv;
  target.FDisplayScale = format.MagOffset;
  for (std::size_t c = 0; c < format.Curves.size(); ++c) {
    const CurveFormat& curve = format.Curves[c];
    TFieldType& field = target.FFields[c];
    field.ShowAsDb = curve.ShowAsDb ? 1 : 0;
    // A comparison with NaN is false, so NaN or anything below 1e-9, such as 0, becomes 1.0 per
    // division.
    field.PerDiv = curve.PerDiv >= kSmallestPerDiv ? curve.PerDiv : 1.0;
    field.RefValue = curve.RefValue;
    field.RefDiv = curve.RefDiv;
    field.WrapPhase = curve.WrapPhase ? 1 : 0;
  }
  // An empty list clears the target's names rather than leaving the old ones.
  if (format.Overlays.empty()) {
    target.ClearOverlayNames();
  } else {
    const std::size_t kept = std::min(format.Overlays.size(), kFormatOverlays);
    target.FOverlayNames.emplace(format.Overlays.begin(),
                                 format.Overlays.begin() + static_cast<std::ptrdiff_t>(kept));
  }
  target.FOverlayFlag1 = format.MPUse ? 1 : 0;
  target.FOverlayFlag2 = format.MPShowLegends ? 1 : 0;
  target.FOverlayStyles = format.Identification;
  return fit;
}

}  // namespace vireon
