#include "calibration/ProbeImpedances.h"

#include <gtest/gtest.h>

namespace vireon {
namespace {

// The divider formula divides by probe 1's impedance: a value below 10 Ohm is used as 10 and
// stays 10; larger values, and probe 2's, are left alone.
TEST(ProbeImpedancesTest, Probe1IsUsedAtLeastTenOhms) {
  struct Case {
    double probe1;
    double used;
  };
  for (const Case c : {Case{5.0, 10.0}, Case{0.0, 10.0}, Case{-3.0, 10.0}, Case{10.0, 10.0},
                       Case{10.5, 10.5}, Case{47500.0, 47500.0}}) {
    SCOPED_TRACE(c.probe1);
    ProbeImpedances probes{c.probe1, 2.0};
    EXPECT_EQ(UsableProbe1Ohms(probes), c.used);
    EXPECT_EQ(probes.probe1_ohms, c.used);
    EXPECT_EQ(probes.probe2_ohms, 2.0);
  }
}

}  // namespace
}  // namespace vireon
