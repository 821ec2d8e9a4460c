/*
 * Checks InputOverloaded on PassLevels built from peaks given in dBFS: a pass counts as overloaded
 * when either channel's peak lies within one decibel of full scale, so -0.99 trips it while -1.01
 * does not.
 */
#include "measure/analysis/PassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vireon {
namespace {

// Converts dBFS to a linear fraction of full scale: -1 dB gives 10^(-1/20) ≈ 0.891.
double OfFullScale(double dbfs) { return std::pow(10.0, dbfs / 20.0); }

TEST(PassBuilder, AnInputWithinOneDecibelOfFullScaleIsAnOverload) {
  const struct {
    double a_dbfs;
    double b_dbfs;
    bool overloaded;
  } cases[] = {
      {-1.01, -60.0, false}, {-0.99, -60.0, true}, {-60.0, -0.5, true},  // either input
      {-1.01, -1.01, false}, {0.0, 0.0, true},
  };
  for (const auto& c : cases) {
    PassLevels levels;
    levels.channels[0].peak_of_full_scale = OfFullScale(c.a_dbfs);
    levels.channels[1].peak_of_full_scale = OfFullScale(c.b_dbfs);
    EXPECT_EQ(InputOverloaded(levels), c.overloaded) << c.a_dbfs << " " << c.b_dbfs;
  }
}

}  // namespace
}  // namespace vireon
