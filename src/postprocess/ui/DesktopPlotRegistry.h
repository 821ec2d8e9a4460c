#pragma once

#include <QPointer>

#include <optional>
#include <set>
#include <vector>

#include "postprocess/PlotRegistry.h"

namespace vireon {

class PlotWindowList;
class TPlotForm;

// The desktop's plot windows as post-processing sees them: the primary plot window (id 1) and
// the secondary plot windows of the list, each by its number ("Plot" + n is id n).
class DesktopPlotRegistry : public PlotRegistry {
 public:
  // Both outlive the registry.
  DesktopPlotRegistry(TPlotForm& primary, PlotWindowList& secondaries);

  std::vector<PlotId> OpenPlots() const override;
  TDataMeas* RecordOf(PlotId plot) override;
  std::optional<PlotId> NewSecondaryPlot() override;
  ShownValueRules RulesOf(PlotId plot) const override;
  void RecordChanged(PlotId plot) override;
  void BringForward(PlotId plot) override;
  void MarkRoles(PlotId source, std::optional<PlotId> target) override;

  // The window of a plot; none when it is not open.
  TPlotForm* WindowOf(PlotId plot) const;

 private:
  std::vector<TPlotForm*> Windows() const;  // the primary first

  QPointer<TPlotForm> primary_;
  PlotWindowList& secondaries_;
  std::set<PlotId> not_shown_yet_;  // made by NewSecondaryPlot, shown with their first record
};

}  // namespace vireon
