#include "postprocess/StoredFormats.h"

#include <gtest/gtest.h>

namespace vireon {
namespace {

PlotFormat ViewFrom(double start, double stop, std::int32_t marker_tag) {
  PlotFormat view;
  view.HStart = start;
  view.HStop = stop;
  view.VNumDiv = marker_tag;
  return view;
}

TEST(StoredPlotFormats, TakeTheResponseAndTimeViewsTheOperationsNeed) {
  AcquisitionViews views;
  for (int item = 0; item < kAcquisitionItemCount; ++item) {
    views.frequency[static_cast<std::size_t>(item)] = ViewFrom(10.0, 20000.0, item);
    views.time[static_cast<std::size_t>(item)] = ViewFrom(0.0, 0.5, 100 + item);
  }
  const StoredPlotFormats formats = StoredPlotFormatsOf(views);
  ASSERT_TRUE(formats.frequency_response);
  ASSERT_TRUE(formats.time_domain);
  EXPECT_EQ(formats.frequency_response->VNumDiv, 8);
  EXPECT_EQ(formats.time_domain->VNumDiv, 100);

  views.frequency[8].reset();
  views.time[0] = ViewFrom(0.0, 0.0, 100);  // saved while none was kept
  const StoredPlotFormats none = StoredPlotFormatsOf(views);
  EXPECT_FALSE(none.frequency_response);
  EXPECT_FALSE(none.time_domain);
}

}  // namespace
}  // namespace vireon
