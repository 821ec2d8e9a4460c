#include "postprocess/StoredFormats.h"

#include <cstddef>

#include "record/AcqTypeTable.h"

namespace vireon {
namespace {

std::optional<PlotFormat> ShowableView(const AcquisitionViews::Kept& kept, AcqType type) {
  const std::optional<PlotFormat>& view = kept[static_cast<std::size_t>(KeptViewItem(type))];
  if (!view || !IsShowableView(*view)) return std::nullopt;
  return view;
}

}  // namespace

StoredPlotFormats StoredPlotFormatsOf(const AcquisitionViews& views) {
  return {.frequency_response = ShowableView(views.frequency, AcqType::FreqRespMagPhase),
          .time_domain = ShowableView(views.time, AcqType::TimeDomain1ch)};
}

}  // namespace vireon
