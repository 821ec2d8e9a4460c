#include "calibration/ChannelBalance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/Notices.h"
#include "record/DataTypes.h"
#include "record/ReMap.h"

namespace vireon {
namespace {

// The measured points a curve over ln f can hold: not the DC bin.
TDataMeas PositiveFrequencies(const TDataMeas& shown) {
  const DataArray& frequencies = shown.FFields[0].Values;
  TDataMeas source = shown;
  for (int column = 0; column < shown.FNumFields; ++column) {
    const DataArray& values = shown.FFields[static_cast<std::size_t>(column)].Values;
    DataArray& kept = source.FFields[static_cast<std::size_t>(column)].Values;
    kept.clear();
    for (std::size_t i = 0; i < frequencies.size() && i < values.size(); ++i) {
      if (frequencies[i] > 0.0 && std::isfinite(frequencies[i])) kept.push_back(values[i]);
    }
  }
  source.FNumPoints = static_cast<std::int32_t>(source.FFields[0].Values.size());
  return source;
}

// The grid's frequencies held within the data's range: the re-map's spline would run on along
// its end slopes beyond it, and a balance extrapolated so is a guess. At an end knot the spline
// is that knot's value.
ReMapGrid HeldWithin(const std::vector<double>& grid, const TDataMeas& source) {
  const DataArray& frequencies = source.FFields[0].Values;
  ReMapGrid held{.Frequencies = grid};
  for (double& f : held.Frequencies) f = std::clamp(f, frequencies.front(), frequencies.back());
  return held;
}

}  // namespace

std::vector<double> BalanceGrid(double record_rate) {
  return LogSpacedGrid(1.0, kBalanceTopFraction * record_rate, kBalancePoints).Frequencies;
}

std::optional<TDataMeas> AcceptBalance(const TDataMeas& shown, const AppliedScales& applied) {
  if (shown.FDataType != kFrequencyResponse || !CanReMap(shown) || shown.FNumPoints <= 0 ||
      shown.FSampleRate <= 0 || !(applied.input1 > 0.0) || !(applied.input2 > 0.0)) {
    return std::nullopt;
  }
  const std::vector<double> grid = BalanceGrid(shown.FSampleRate);
  const TDataMeas source = PositiveFrequencies(shown);
  if (source.FNumPoints < 2) return std::nullopt;
  // The shown ratio is (counts 1 × scale 1) / (counts 2 × scale 2): the scales come out.
  const ReMapAdjustment to_counts{.GainDb = 20.0 * std::log10(applied.input2 / applied.input1)};
  TDataMeas curve;
  Notices notices;
  if (!ReMapRecord(source, HeldWithin(grid, source), to_counts, curve, notices)) {
    return std::nullopt;
  }
  // A channel that read nothing, or read without bound, balances nothing: the impedance would
  // divide by it.
  const DataArray& magnitude = curve.FFields[1].Values;
  if (std::any_of(magnitude.begin(), magnitude.end(),
                  [](double value) { return !(value > 0.0) || !std::isfinite(value); })) {
    return std::nullopt;
  }
  // The values held, the curve lies on the grid itself.
  curve.FFields[0].Values = grid;
  curve.FStartTime = grid.front();
  curve.FEndX = grid.back();
  curve.FLinearFreq = 0;
  curve.CheckLinearFreq();
  curve.FAxisSignature = curve.AxisSignature();
  return curve;
}

}  // namespace vireon
