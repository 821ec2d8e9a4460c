#pragma once

#include <map>
#include <optional>
#include <vector>

#include "postprocess/PlotRegistry.h"

namespace vireon::cli {

// The plots of a command without windows: the primary plot's record and the secondary plots'
// records, nothing drawn.
class RecordPlots final : public PlotRegistry {
 public:
  explicit RecordPlots(TDataMeas primary);

  // A secondary plot showing the record.
  PlotId Add(TDataMeas record);

  std::vector<PlotId> OpenPlots() const override;
  TDataMeas* RecordOf(PlotId plot) override;
  std::optional<PlotId> NewSecondaryPlot() override;
  ShownValueRules RulesOf(PlotId) const override { return {}; }
  void RecordChanged(PlotId) override {}
  void BringForward(PlotId) override {}
  void MarkRoles(PlotId, std::optional<PlotId>) override {}

 private:
  std::map<PlotId, TDataMeas> records_;  // the primary plot first
  PlotId next_ = kPrimaryPlot + 1;
};

}  // namespace vireon::cli
