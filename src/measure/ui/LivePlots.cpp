/*
 * Manages three live plot windows (live time, live impulse response and auxiliary), each switched
 * by a checkable menu action. Per role, pars_ holds the title, the action, the saved geometry and
 * the open window, and shown_ holds a display record plus the data type last loaded into the
 * window. SetContext must come first: until it runs, the actions stay disabled and requests to
 * show or feed data are ignored. TakeResults and Reset update the displays and refresh whichever
 * windows are open. A Close event seen by eventFilter saves the window's geometry and unchecks its
 * action.
 */
#include "measure/ui/LivePlots.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>

#include <algorithm>
#include <utility>

#include "config/ui/WindowPlacing.h"
#include "plot/PlotWindowRules.h"
#include "plot/ui/TDataPlot.h"

namespace vireon {
namespace {

// Roles in the order they are looped over. Index(role) selects each role's slot in pars_, shown_
// and the title and name tables.
constexpr LiveRole kRoles[] = {LiveRole::kLiveTime, LiveRole::kLiveIR, LiveRole::kAuxPlot};

PlotRoleKind KindOf(LiveRole role) {
  switch (role) {
    case LiveRole::kLiveTime:
      return PlotRoleKind::LiveTime;
    case LiveRole::kLiveIR:
      return PlotRoleKind::LiveIR;
    case LiveRole::kAuxPlot:
      return PlotRoleKind::AuxPlot;
  }
  // Reached only for a value outside the enumerators, such as one produced by a cast.
  return PlotRoleKind::AuxPlot;
}

}  // namespace

// Loads the record in full when the window holds a different record or the record's FDataType
// differs from the last one shown, and then remembers that type. Otherwise the window only
// redraws. An empty shown_type never equals a value, so resetting it forces a full load.
void ShowResult(TPlotForm& window, TDataMeas& record, std::optional<std::uint8_t>& shown_type) {
  if (window.Record() != &record || shown_type != record.FDataType) {
    window.ShowRecord(&record);
    shown_type = record.FDataType;
  } else {
    window.Plot()->Redraw();
  }
}

LivePlots::LivePlots(QObject* parent) : QObject(parent) {
  // Both tables are read at Index(role), so their order must match the role numbering.
  const char* const titles[] = {"Live Time Data", "Live IR Data", "Auxiliary Data"};
  const char* const names[] = {"LiveTimeData", "LiveIRData", "AuxiliaryData"};
  for (const LiveRole role : kRoles) {
    TLivePFPars& pars = pars_[Index(role)];
    pars.title = titles[Index(role)];
    pars.menu_item = new QAction(QString::fromStdString(pars.title), this);
    pars.menu_item->setObjectName(names[Index(role)]);
    pars.menu_item->setCheckable(true);
    // Stays disabled until SetContext supplies what a window needs in order to open.
    pars.menu_item->setEnabled(false);
    // Toggling the action opens or closes the window. Open and eventFilter set the check with
    // signals blocked, so they do not re-enter SetShown.
    connect(pars.menu_item, &QAction::toggled, this,
            [this, role](bool checked) { SetShown(role, checked); });
  }
}

// The windows show records kept here: they go first.
LivePlots::~LivePlots() {
  for (TLivePFPars& pars : pars_) {
    if (pars.plot) {
      pars.plot->removeEventFilter(this);
      delete pars.plot.data();
    }
  }
}

void LivePlots::SetContext(PlotFormContext context) {
  // Each call replaces the context and rebuilds every display from the new defaults, which drops
  // whatever was shown before.
  context_.emplace(std::move(context));
  ResetRecords();
  for (const TLivePFPars& pars : pars_) pars.menu_item->setEnabled(true);
}

void LivePlots::ResetRecords() {
  // Each role gets a fresh display built from the context's default plot record. Clearing the type
  // makes the next refresh load it in full. context_ must be set before this runs.
  for (Shown& shown : shown_) {
    // A live view follows one acquisition type and no formats: it loads no weighting.
    shown.display.emplace(
        DefaultPlotRecord(context_->files.Defaults),
        [](const std::string&) { return std::optional<TWeighting>(); }, AcqType::TimeDomain1ch);
    shown.type.reset();
  }
}

void LivePlots::SetShown(LiveRole role, bool shown) {
  TLivePFPars& pars = pars_[Index(role)];
  // A request that matches the current state does nothing, and neither does a request to show
  // before SetContext.
  if (shown == pars.shown || (shown && !context_)) return;
  if (shown) {
    Open(role);
  } else if (pars.plot) {
    pars.plot->close();  // the close event keeps the geometry
  }
}

void LivePlots::Open(LiveRole role) {
  TLivePFPars& pars = pars_[Index(role)];
  // A new window is created on every opening. It is placed at the geometry saved at its last close
  // or through SetPlace.
  auto* window = new TPlotForm({KindOf(role), 0}, *context_);
  PlaceWindow(*window, {pars.left, pars.top, pars.width, pars.height});
  // The filter lets eventFilter catch this window's Close event.
  window->installEventFilter(this);
  pars.plot = window;
  pars.shown = true;
  {
    // Blocks toggled so that checking the action here does not call SetShown again.
    const QSignalBlocker quiet(pars.menu_item);
    pars.menu_item->setChecked(true);
  }
  // The auxiliary window gets no content from here. The time and IR windows load their current
  // display at once, and clearing the type makes ShowResult load rather than redraw.
  if (role != LiveRole::kAuxPlot) {
    shown_[Index(role)].type.reset();
    Refresh(role);
  }
  RefreshVisibility();
  emit WindowOpened(window);
}

void LivePlots::Refresh(LiveRole role) {
  TPlotForm* window = Window(role);
  Shown& shown = shown_[Index(role)];
  // Does nothing when the role has no open window. The display still holds the data, and Open
  // loads it later.
  if (window != nullptr) ShowResult(*window, shown.display->Shown(), shown.type);
}

// The impulse window would repeat what the primary plot shows in the time domain.
void LivePlots::RefreshVisibility() {
  for (const LiveRole role : kRoles) {
    TPlotForm* window = Window(role);
    if (window == nullptr) continue;
    // The IR window is hidden while the primary plot shows time. Every other open window is made
    // visible, which also undoes HideAll.
    window->setVisible(role != LiveRole::kLiveIR || !primary_shows_time_);
  }
}

void LivePlots::TakeResults(const TDataMeas& live_time, const TDataMeas& time_result) {
  if (!context_) return;
  const TDataMeas none;  // leaves the unused frequency slot alone
  // live_time goes to the live time display and time_result to the IR display. Each is refreshed
  // only if its window is open.
  shown_[Index(LiveRole::kLiveTime)].display->TakeResults(none, live_time);
  shown_[Index(LiveRole::kLiveIR)].display->TakeResults(none, time_result);
  Refresh(LiveRole::kLiveTime);
  Refresh(LiveRole::kLiveIR);
}

void LivePlots::Reset() {
  // Clears both live displays to their defaults and refreshes the open windows. Does nothing
  // before SetContext.
  if (!context_) return;
  ResetRecords();
  Refresh(LiveRole::kLiveTime);
  Refresh(LiveRole::kLiveIR);
}

void LivePlots::SetPrimaryShowsTime(bool shows_time) {
  primary_shows_time_ = shows_time;
  RefreshVisibility();
}

// Brings back the windows hidden by HideAll, still applying the IR rule.
void LivePlots::ShowOpen() { RefreshVisibility(); }

void LivePlots::HideAll() {
  for (const TLivePFPars& pars : pars_) {
    // Hides without closing, so the windows keep their check and ShowOpen can show them again.
    if (pars.plot) pars.plot->hide();
  }
}

// A closing window leaves its place and size for the next opening and unchecks its item; it
// frees itself.
WindowPlace LivePlots::Place(LiveRole role) const {
  const TLivePFPars& pars = pars_[Index(role)];
  // An open, visible window reports its current geometry. Otherwise the geometry saved at the last
  // close or SetPlace is returned.
  if (pars.plot != nullptr && pars.plot->isVisible()) {
    return PlaceOf(*pars.plot);
  }
  return {pars.left, pars.top, pars.width, pars.height};
}

void LivePlots::SetPlace(LiveRole role, const WindowPlace& place) {
  // A place that was never stored leaves the current values unchanged.
  if (!place.Stored()) return;
  TLivePFPars& pars = pars_[Index(role)];
  pars.left = place.left;
  pars.top = place.top;
  pars.width = place.width;
  // Height is kept at least 1: a stored height of 0 becomes 1. Width is taken as given.
  pars.height = std::max(place.height, 1);
}

bool LivePlots::eventFilter(QObject* watched, QEvent* event) {
  // Only Close events are acted on. The base filter's result is returned, so the window still
  // closes normally.
  if (event->type() == QEvent::Close) {
    for (TLivePFPars& pars : pars_) {
      if (pars.plot != watched) continue;
      pars.left = pars.plot->x();
      pars.top = pars.plot->y();
      pars.width = pars.plot->width();
      pars.height = pars.plot->height();
      pars.shown = false;
      // Clearing plot marks the role as closed for the checks in SetShown, HideAll and the
      // destructor.
      pars.plot = nullptr;
      const QSignalBlocker quiet(pars.menu_item);
      pars.menu_item->setChecked(false);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vireon
