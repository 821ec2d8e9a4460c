#include <gtest/gtest.h>

#include <vector>

#include "postprocess/PostProcessSettings.h"

namespace vireon {
namespace {

TEST(SmoothingLimitsTest, KeepTheLowerBelowTheUpper) {
  struct Case {
    double lower, upper;
    double ordered_lower, ordered_upper;
  };
  const std::vector<Case> cases = {
      {20.0, 20000.0, 20.0, 20000.0},  // already ordered: unchanged
      {20000.0, 20.0, 20.0, 20000.0},  // crossed: swapped
      {0.1, 0.1, 0.1, 1.1},            // equal: the upper moves up
      {500.0, 500.0, 500.0, 501.0},
      {200000.0, 200000.0, 199999.0, 200000.0},  // equal at the top: the lower moves down
      {199999.5, 199999.5, 199998.5, 199999.5},
  };
  for (const Case& c : cases) {
    SmoothingSettings smoothing{.octaves = 1.0 / 6.0, .lower = c.lower, .upper = c.upper};
    OrderSmoothingLimits(smoothing);
    EXPECT_EQ(smoothing.lower, c.ordered_lower) << c.lower << " " << c.upper;
    EXPECT_EQ(smoothing.upper, c.ordered_upper) << c.lower << " " << c.upper;
  }
}

}  // namespace
}  // namespace vireon
