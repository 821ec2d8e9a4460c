#include <optional>
#include <utility>
#include <vector>

#include "files/FrequencyListFile.h"
#include "postprocess/Operations.h"
#include "record/ReMap.h"

namespace vireon {
namespace {

// The frequencies of the chosen mode, none when the mode yields none.
std::optional<ReMapGrid> GridOf(const ReMapSettings& settings, const TDataMeas& source) {
  switch (settings.mode) {
    case ReMapMode::kFftFormat:
      return FftFormatGrid(settings.points, settings.sample_rate);
    case ReMapMode::kLogSpaced: {
      ReMapGrid grid = LogSpacedGrid(settings.start, settings.stop, settings.points);
      if (grid.Frequencies.empty()) return std::nullopt;
      return grid;
    }
    case ReMapMode::kFrequencyList: {
      std::optional<std::vector<double>> list = LoadFrequencyList(settings.list_file);
      if (!list || list->empty()) return std::nullopt;
      return ReMapGrid{std::move(*list), 0};
    }
    case ReMapMode::kFromSourcePlot:
      return ReMapGrid{source.FFields[0].Values, 0};
  }
  return std::nullopt;
}

const char* NoGridMessage(ReMapMode mode) {
  switch (mode) {
    case ReMapMode::kLogSpaced:
      return "Re-mapping needs different start and stop frequencies";
    case ReMapMode::kFrequencyList:
      return "The frequency list file is missing or holds no frequencies";
    default:
      return "Re-mapping found no frequencies";
  }
}

}  // namespace

OperationResult ReMapOperation(OperationRecords& records, OperationEnvironment& environment) {
  const ReMapSettings& settings = environment.settings.remap;
  // "From Source Plot" swaps the roles: the target's own curve moves onto the source's
  // frequencies and keeps its title.
  const bool onto_source = settings.mode == ReMapMode::kFromSourcePlot;
  const TDataMeas& curve = onto_source ? records.target : records.source;
  if (!CanReMap(curve)) {
    return OperationResult::Unchanged(
        onto_source ? "Re-mapping onto the source plot needs a frequency record as the target"
                    : "Re-mapping needs a frequency response, spectrum or impedance record");
  }
  const std::optional<ReMapGrid> grid = GridOf(settings, records.source);
  if (!grid) return OperationResult::Unchanged(NoGridMessage(settings.mode));
  // ReMapRecord reads its source whole before it writes the target, so the target may be both.
  ReMapRecord(curve, *grid, {settings.gain_db, settings.delay_removed}, records.target,
              environment.notices);
  return OperationResult::Applied();
}

}  // namespace vireon
