#include "postprocess/ui/DesktopPlotRegistry.h"

#include "plot/ui/PlotWindowList.h"
#include "plot/ui/TDataPlot.h"
#include "plot/ui/TPlotForm.h"

namespace vireon {
namespace {

PlotId IdOf(const TPlotForm& window) {
  return window.Role().kind == PlotRoleKind::Primary ? kPrimaryPlot : window.Role().number;
}

}  // namespace

DesktopPlotRegistry::DesktopPlotRegistry(TPlotForm& primary, PlotWindowList& secondaries)
    : primary_(&primary), secondaries_(secondaries) {}

std::vector<TPlotForm*> DesktopPlotRegistry::Windows() const {
  std::vector<TPlotForm*> windows;
  if (primary_) windows.push_back(primary_.data());
  for (TPlotForm* window : secondaries_.OpenWindows()) windows.push_back(window);
  return windows;
}

TPlotForm* DesktopPlotRegistry::WindowOf(PlotId plot) const {
  for (TPlotForm* window : Windows()) {
    if (IdOf(*window) == plot) return window;
  }
  return nullptr;
}

std::vector<PlotId> DesktopPlotRegistry::OpenPlots() const {
  std::vector<PlotId> plots;
  for (const TPlotForm* window : Windows()) plots.push_back(IdOf(*window));
  return plots;
}

TDataMeas* DesktopPlotRegistry::RecordOf(PlotId plot) {
  TPlotForm* window = WindowOf(plot);
  return window != nullptr ? window->Record() : nullptr;
}

std::optional<PlotId> DesktopPlotRegistry::NewSecondaryPlot() {
  TPlotForm* window = secondaries_.New();
  if (window == nullptr) return std::nullopt;
  const PlotId plot = IdOf(*window);
  not_shown_yet_.insert(plot);
  return plot;
}

ShownValueRules DesktopPlotRegistry::RulesOf(PlotId plot) const {
  const TPlotForm* window = WindowOf(plot);
  if (window == nullptr) return {};
  return window->Plot()->Options();
}

void DesktopPlotRegistry::RecordChanged(PlotId plot) {
  TPlotForm* window = WindowOf(plot);
  if (window == nullptr) return;
  window->RecordContentChanged();
  if (not_shown_yet_.erase(plot) > 0) window->show();
}

void DesktopPlotRegistry::BringForward(PlotId plot) {
  TPlotForm* window = WindowOf(plot);
  if (window == nullptr) return;
  // A new plot shows even when the operation left it without a record; windows hidden
  // otherwise (a closed primary, a PlotSet's other members) stay so.
  if (not_shown_yet_.erase(plot) > 0) window->show();
  if (!window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

void DesktopPlotRegistry::MarkRoles(PlotId source, std::optional<PlotId> target) {
  for (TPlotForm* window : Windows()) {
    const PlotId plot = IdOf(*window);
    window->SetPostProcessMarks(plot == source, target == plot);
  }
}

}  // namespace vireon
