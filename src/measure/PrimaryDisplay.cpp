/*
 * Keeps one slot per domain (frequency and time), each holding a copy of the latest result and an
 * array of views kept per acquisition type, indexed by format_index_. TakeResults passes each
 * result through Refresh. Refresh either copies the previous record's view onto the new result or
 * builds one through ApplyNewView: the default view, then the pre-format or the kept view.
 * SelectAcquisition and SetKeptViews capture views through ShownView and raise a slot's new_view
 * flag, so the next Refresh rebuilds that slot's view. ShownDomain falls back to whichever slot
 * has a result, or to time, where the constructor put the initial record.
 */
#include "measure/PrimaryDisplay.h"

#include <utility>

#include "plot/format/DefaultView.h"

namespace vireon {
namespace {

// KeepView copies per-column settings, so a view is carried over only when the data type and the
// column count both match.
bool SameLayout(const TDataMeas& a, const TDataMeas& b) {
  return a.FDataType == b.FDataType && a.FNumFields == b.FNumFields;
}

// What the user set on the plot of the previous result: its range, scales, traces and markers.
void KeepView(const TDataMeas& shown, TDataMeas& result) {
  result.FViewStart = shown.FViewStart;
  result.FViewStop = shown.FViewStop;
  result.FLogX = shown.FLogX;
  result.FNumDivisions = shown.FNumDivisions;
  result.FGridFlag = shown.FGridFlag;
  result.FTraceA = shown.FTraceA;
  result.FTraceB = shown.FTraceB;
  result.FDisplayDelay = shown.FDisplayDelay;
  result.FMarkerX = shown.FMarkerX;
  result.FMarkerOn = shown.FMarkerOn;
  // The marker's cached reading was taken on the previous data, so it is marked invalid rather
  // than copied.
  result.FMarkerCacheValid = 0;
  result.FColors = shown.FColors;
  result.FDbRange = shown.FDbRange;
  result.FOverlayNames = shown.FOverlayNames;
  result.FOverlayFlag1 = shown.FOverlayFlag1;
  result.FOverlayFlag2 = shown.FOverlayFlag2;
  result.FOverlayStyles = shown.FOverlayStyles;
  // Only the display settings of each column are copied, for all kMaxColumns entries; the column
  // data stays the new result's.
  for (int column = 0; column < kMaxColumns; ++column) {
    const TFieldType& from = shown.FFields[column];
    TFieldType& to = result.FFields[column];
    to.ShowAsDb = from.ShowAsDb;
    to.PerDiv = from.PerDiv;
    to.RefValue = from.RefValue;
    to.RefDiv = from.RefDiv;
    to.WrapPhase = from.WrapPhase;
  }
}

}  // namespace

PrimaryDisplay::PrimaryDisplay(TDataMeas initial, WeightingLoader load_weighting, AcqType acq_type)
    : load_weighting_(std::move(load_weighting)), format_index_(KeptViewItem(acq_type)) {
  time_.record = std::move(initial);
}

void PrimaryDisplay::Refresh(Slot& slot, const TDataMeas& result) {
  // A record with no points returns before anything changes, so the slot keeps its record, its
  // view and a pending new_view.
  if (result.FNumPoints <= 0) return;
  TDataMeas next = result;
  // A slot with no result, a pending new view, or a changed data type or column count goes to
  // ApplyNewView instead; for example, a two-column result after a one-column one of the same
  // type.
  if (slot.has_result && !slot.new_view && SameLayout(slot.record, next)) {
    KeepView(slot.record, next);
  } else {
    ApplyNewView(slot, next);
  }
  slot.record = std::move(next);
  slot.has_result = true;
  // The flag is cleared on both branches, so one SelectAcquisition or SetKeptViews rebuilds the
  // view of only the next result.
  slot.new_view = false;
}

void PrimaryDisplay::ApplyNewView(const Slot& slot, TDataMeas& result) {
  // The default view is applied first, so any format applied afterwards starts from it; fits
  // accepts only a present format of the result's data type.
  ApplyDefaultView(result, PlotOptions{});
  const auto fits = [&result](const std::optional<PlotFormat>& format) {
    return format && format->DataType == result.FDataType;
  };
  if (fits(pre_format_)) {
    ApplyPlotFormat(*pre_format_, result, true, load_weighting_);
    // The pre-format is dropped only once used, so one for another data type waits for a matching
    // result in either domain.
    pre_format_.reset();
  } else if (const auto& kept = slot.kept[static_cast<std::size_t>(format_index_)]; fits(kept)) {
    ApplyPlotFormat(*kept, result, true, load_weighting_);
  }
}

void PrimaryDisplay::SelectAcquisition(AcqType acq_type) {
  const int index = KeptViewItem(acq_type);
  // Reselecting the current type returns early, so neither slot is flagged for a new view.
  if (index == format_index_) return;
  for (Slot* slot : {&frequency_, &time_}) {
    if (auto shown = ShownView(*slot)) {
      // The view is stored under the old index, because format_index_ changes only after the loop;
      // a slot with no result or a pending new view leaves its stored entry as it was.
      slot->kept[static_cast<std::size_t>(format_index_)] = std::move(shown);
    }
    // Both slots are flagged even without a result, so each domain's next result gets the new
    // type's view.
    slot->new_view = true;
  }
  format_index_ = index;
}

void PrimaryDisplay::TakeResults(const TDataMeas& frequency, const TDataMeas& time) {
  Refresh(frequency_, frequency);
  Refresh(time_, time);
}

std::optional<PlotFormat> PrimaryDisplay::ShownView(const Slot& slot) const {
  // Right after a change of type the slot still holds the previous type's result.
  if (!slot.has_result || slot.new_view) return std::nullopt;
  return CapturePlotFormat(slot.record);
}

AcquisitionViews PrimaryDisplay::KeptViews() const {
  // The kept arrays can be stale for the current type, so its entries are overwritten with the
  // views actually shown, where there are any.
  AcquisitionViews views{frequency_.kept, time_.kept};
  const auto current = static_cast<std::size_t>(format_index_);
  if (auto shown = ShownView(frequency_)) views.frequency[current] = std::move(shown);
  if (auto shown = ShownView(time_)) views.time[current] = std::move(shown);
  return views;
}

void PrimaryDisplay::SetKeptViews(const AcquisitionViews& views) {
  const auto take = [current = static_cast<std::size_t>(format_index_), this](
                        Slot& slot, const AcquisitionViews::Kept& taken) {
    for (std::size_t item = 0; item < slot.kept.size(); ++item) {
      const std::optional<PlotFormat>& view = taken[item];
      // Views that fail IsShowableView are stored as empty, so the slot falls back to the default
      // view for that type.
      slot.kept[item] = view && IsShowableView(*view) ? view : std::nullopt;
    }
    const std::optional<PlotFormat>& mine = slot.kept[current];
    // The slot is flagged only when both a shown view and a kept one exist and differ;
    // ApplyNewView then reads kept[current] on the next result.
    if (const auto shown = ShownView(slot); shown && mine && *mine != *shown) slot.new_view = true;
  };
  take(frequency_, views.frequency);
  take(time_, views.time);
}

TDataMeas& PrimaryDisplay::Shown() { return SlotOf(ShownDomain()).record; }

const TDataMeas* PrimaryDisplay::FrequencyResult() const {
  return frequency_.has_result ? &frequency_.record : nullptr;
}

const TDataMeas* PrimaryDisplay::TimeResult() const {
  return time_.has_result ? &time_.record : nullptr;
}

PrimaryDisplay::Domain PrimaryDisplay::ShownDomain() const {
  if (SlotOf(domain_).has_result) return domain_;
  const Domain other = domain_ == Domain::kTime ? Domain::kFrequency : Domain::kTime;
  // With neither slot holding a result this returns time, whose record is the one given to the
  // constructor.
  return SlotOf(other).has_result ? other : Domain::kTime;  // the initial record
}

bool PrimaryDisplay::CanToggle() const { return frequency_.has_result && time_.has_result; }

void PrimaryDisplay::Toggle() {
  if (CanToggle()) domain_ = ShownDomain() == Domain::kTime ? Domain::kFrequency : Domain::kTime;
}

}  // namespace vireon
