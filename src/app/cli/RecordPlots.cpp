#include "app/cli/RecordPlots.h"

#include <utility>

namespace vireon::cli {

RecordPlots::RecordPlots(TDataMeas primary) { records_.emplace(kPrimaryPlot, std::move(primary)); }

PlotId RecordPlots::Add(TDataMeas record) {
  records_.emplace(next_, std::move(record));
  return next_++;
}

std::vector<PlotId> RecordPlots::OpenPlots() const {
  std::vector<PlotId> plots;
  for (const auto& [plot, record] : records_) plots.push_back(plot);
  return plots;
}

TDataMeas* RecordPlots::RecordOf(PlotId plot) {
  const auto found = records_.find(plot);
  return found == records_.end() ? nullptr : &found->second;
}

std::optional<PlotId> RecordPlots::NewSecondaryPlot() { return Add(TDataMeas{}); }

}  // namespace vireon::cli
