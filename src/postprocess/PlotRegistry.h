#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record/DataObj.h"
#include "record/ShownValues.h"

namespace vireon {

// A plot window as the post-process group names it: 1 is the primary plot, n ≥ 2 the secondary
// plot "Plot" + n.
using PlotId = int;
inline constexpr PlotId kPrimaryPlot = 1;

// "Primary Plot" or "Plot" + n, as the "Source:" and "Target:" lists show them.
std::string PlotListName(PlotId plot);

// The plot windows and their records as post-processing sees them: the desktop's windows, or
// the command line's records of IN and --target.
class PlotRegistry {
 public:
  virtual ~PlotRegistry() = default;

  // The open plots, the primary first, then the secondary plots in their order.
  virtual std::vector<PlotId> OpenPlots() const = 0;
  // The record a plot shows; none when the plot is not open (or shows no record yet).
  virtual TDataMeas* RecordOf(PlotId plot) = 0;
  // Makes the next secondary plot, not shown yet, with an empty record; none when no window
  // can be made.
  virtual std::optional<PlotId> NewSecondaryPlot() = 0;
  // How the plot shows its values (the phase invert option).
  virtual ShownValueRules RulesOf(PlotId plot) const = 0;
  // The plot's record changed (redraw it); a new plot is shown.
  virtual void RecordChanged(PlotId plot) = 0;
  virtual void BringForward(PlotId plot) = 0;
  // The windows' captions mark the source ("-->>>") and the target ("<<<--").
  virtual void MarkRoles(PlotId source, std::optional<PlotId> target) = 0;
};

}  // namespace vireon
