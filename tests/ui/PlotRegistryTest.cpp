#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlotFormFixture.h"
#include "plot/ui/PlotWindowList.h"
#include "plot/ui/TDataPlot.h"
#include "postprocess/ui/DesktopPlotRegistry.h"

namespace vireon {
namespace {

// The registry over a primary plot window showing a record of the test's and the secondary
// plot windows of a list.
class PlotRegistryTest : public PlotFormFixture {
 protected:
  PlotRegistryTest() { primary_->ShowRecord(&primary_record_); }

  std::string Caption(PlotId plot) const {
    return registry_.WindowOf(plot)->windowTitle().toStdString();
  }

  TDataMeas primary_record_;
  std::unique_ptr<TPlotForm> primary_ = MakeWindow({PlotRoleKind::Primary});
  PlotWindowList list_{Context()};
  DesktopPlotRegistry registry_{*primary_, list_};
};

TEST_F(PlotRegistryTest, NewPlotsAreNumberedOnAndShownWithTheirFirstRecord) {
  EXPECT_EQ(registry_.OpenPlots(), std::vector<PlotId>{kPrimaryPlot});
  EXPECT_EQ(registry_.RecordOf(kPrimaryPlot), &primary_record_);

  const std::optional<PlotId> second = registry_.NewSecondaryPlot();
  const std::optional<PlotId> third = registry_.NewSecondaryPlot();
  ASSERT_EQ(second, 2);
  ASSERT_EQ(third, 3);
  EXPECT_EQ(registry_.OpenPlots(), (std::vector<PlotId>{1, 2, 3}));
  EXPECT_EQ(registry_.WindowOf(2)->objectName(), "Plot2");
  EXPECT_FALSE(registry_.WindowOf(2)->isVisible());

  TDataMeas* record = registry_.RecordOf(2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record, registry_.WindowOf(2)->Record());
  record->FTitle = "FFT Data";
  registry_.RecordChanged(2);
  EXPECT_TRUE(registry_.WindowOf(2)->isVisible());
  EXPECT_EQ(Caption(2), "FFT Data");
  EXPECT_FALSE(registry_.WindowOf(3)->isVisible());
  registry_.BringForward(3);  // a new plot an operation left unchanged shows as well
  EXPECT_TRUE(registry_.WindowOf(3)->isVisible());

  // A closed plot is gone, and its number is not given again.
  registry_.WindowOf(2)->close();
  ASSERT_TRUE(WaitFor([&] { return registry_.OpenPlots().size() == 2; }, std::chrono::seconds(5)));
  EXPECT_EQ(registry_.OpenPlots(), (std::vector<PlotId>{1, 3}));
  EXPECT_EQ(registry_.RecordOf(2), nullptr);
  EXPECT_EQ(registry_.NewSecondaryPlot(), 4);
}

TEST_F(PlotRegistryTest, CaptionsMarkTheSourceAndTheTarget) {
  ASSERT_EQ(registry_.NewSecondaryPlot(), 2);
  registry_.RecordOf(2)->FTitle = "Time Domain Data";
  registry_.RecordChanged(2);

  registry_.MarkRoles(kPrimaryPlot, 2);
  EXPECT_EQ(Caption(kPrimaryPlot), "(Primary Plot) -vireon--->>>");
  EXPECT_EQ(Caption(2), "Time Domain Data<<<--");

  // A new record's caption keeps the plot's mark.
  registry_.RecordOf(2)->FTitle = "Step Response";
  registry_.RecordChanged(2);
  EXPECT_EQ(Caption(2), "Step Response<<<--");

  registry_.MarkRoles(2, 2);
  EXPECT_EQ(Caption(kPrimaryPlot), "(Primary Plot) -vireon-");
  EXPECT_EQ(Caption(2), "Step Response-->>><<<--");

  registry_.MarkRoles(kPrimaryPlot, std::nullopt);
  EXPECT_EQ(Caption(kPrimaryPlot), "(Primary Plot) -vireon--->>>");
  EXPECT_EQ(Caption(2), "Step Response");
}

TEST_F(PlotRegistryTest, RulesAreThoseThePlotShowsWith) {
  ASSERT_EQ(registry_.NewSecondaryPlot(), 2);
  PlotOptions options = registry_.WindowOf(2)->Plot()->Options();
  options.PhaseInvert = true;
  registry_.WindowOf(2)->Plot()->SetOptions(options);
  EXPECT_TRUE(registry_.RulesOf(2).PhaseInvert);
  EXPECT_FALSE(registry_.RulesOf(kPrimaryPlot).PhaseInvert);
}

}  // namespace
}  // namespace vireon
