#include "postprocess/smoothing/Smoothing.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "postprocess/Operations.h"
#include "record/DataTypes.h"
#include "record/LogGridSmoother.h"
#include "record/NumericHelpers.h"
#include "record/ShownValues.h"

namespace vireon {
namespace {

bool SmoothableType(const TDataMeas& record) {
  return record.FDataType == kFrequencyResponse || record.FDataType == kSpectrum ||
         record.FDataType == kImpedance || record.FDataType == kComplexSpectrum;
}

bool IsDbUnit(const std::string& units) {
  return units.size() >= 2 && std::tolower(static_cast<unsigned char>(units[0])) == 'd' &&
         std::tolower(static_cast<unsigned char>(units[1])) == 'b';
}

std::vector<double> ShownMagnitudes(const TDataMeas& record) {
  DisplayValueReader reader(record);
  std::vector<double> values(record.FFields[1].Values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = reader.ValueAt(1, static_cast<std::int32_t>(i));
  }
  return values;
}

// Column 2 as the plot draws it: its curve delay less the delay compensation taken out, turned
// by 180° when the plot inverts phase. Smoothing this leaves the phase looking as it did, now
// with no delay left to apply.
std::vector<double> ShownPhases(const TDataMeas& record, bool phase_invert) {
  const ShownPhase shown(record, 2);
  std::vector<double> values(record.FFields[2].Values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = shown.At(static_cast<std::int32_t>(i), phase_invert);
  }
  return values;
}

// The other shown phase curves lose their curve delay, which the record no longer carries.
void RemoveCurveDelays(TDataMeas& record, int smoothed_phase_column) {
  for (const std::int32_t column : {record.FTraceA, record.FTraceB}) {
    if (column < 1 || column >= record.FNumFields || column == smoothed_phase_column ||
        !record.IsPhase(column)) {
      continue;
    }
    const double delay = column <= 2 ? record.FDelayA : record.FDelayB;
    TFieldType& field = record.FFields[static_cast<std::size_t>(column)];
    const DataArray& f = record.FFields[0].Values;
    for (std::size_t i = 0; i < field.Values.size() && i < f.size(); ++i) {
      field.Values[i] = WrapAngle(180.0, field.Values[i] - 360.0 * delay * f[i]);
    }
    field.WrapPhase = 1;
    field.Unwrapped = 0;
  }
}

}  // namespace

OperationResult SmoothRecord(TDataMeas& record, const SmoothingSettings& settings,
                             bool phase_invert, Notices& notices) {
  if (!SmoothableType(record) || record.FNumFields < 2) {
    return OperationResult::Unchanged(
        "Smoothing needs a frequency response, spectrum or impedance record");
  }
  // A measured magnitude keeps its linear unit ("Pa", "V", "Pa/V") and is drawn in dB: it is
  // smoothed as the level it shows, like a column whose unit names the dB.
  const std::string& units = record.FFields[1].Units;
  const bool db_mode = IsDbUnit(units) || (record.FFields[1].ShowAsDb != 0 && units != "Ohm");
  if (!db_mode && units != "Ohm") {
    return OperationResult::Unchanged("Smoothing needs magnitudes in dB or Ohm");
  }
  if (!(settings.octaves > 0.0)) {
    return OperationResult::Unchanged("The smoothing width must be above 0");
  }

  const DataArray& x = record.FFields[0].Values;
  const bool with_phase = record.FNumFields > 2 && record.IsPhase(2) &&
                          record.FFields[2].Values.size() == record.FFields[1].Values.size();
  const std::vector<double> phase = with_phase ? ShownPhases(record, phase_invert) : DataArray{};
  const SmoothingLimits limits{std::min(settings.lower, settings.upper),
                               std::max(settings.lower, settings.upper)};
  std::optional<SmoothedCurve> smoothed = SmoothOnLogGrid(
      x, ShownMagnitudes(record), phase, db_mode, settings.octaves, limits, notices);
  if (!smoothed) {
    return OperationResult::Unchanged(
        "Nothing to smooth: fewer than two distinct frequencies or none within the limits");
  }

  RemoveCurveDelays(record, with_phase ? 2 : -1);
  record.FDisplayDelay = 0.0;
  record.FDelayA = 0.0;
  record.FDelayB = 0.0;
  record.FDisplayScale = 1.0;
  record.FWeighting.reset();
  record.FFields[1].Values = std::move(smoothed->magnitude);
  if (with_phase) {
    TFieldType& field = record.FFields[2];
    field.Values = std::move(smoothed->phase);
    // Points outside the limits kept the drawn phase as it was, unwrapped or not.
    for (double& value : field.Values) value = WrapAngle(180.0, value);
    field.WrapPhase = 1;
    field.Unwrapped = 0;
  }
  return OperationResult::Applied();
}

OperationResult SmoothingOperation(OperationRecords& records, OperationEnvironment& environment) {
  // What a copy does not carry stays the target's.
  TDataMeas result = records.target;
  result.CopyFrom(records.source);
  OperationResult outcome = SmoothRecord(result, environment.settings.smoothing,
                                         environment.source_rules.PhaseInvert, environment.notices);
  if (outcome.outcome == OperationOutcome::kApplied) records.target = std::move(result);
  return outcome;
}

}  // namespace vireon
