#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TimeDomainRig.h"

namespace vireon {
namespace {

using rig::TimeRecord;

constexpr std::int32_t kSource = 0;
constexpr std::int32_t kTarget = 1;

struct RouteCase {
  ChannelRoute first;
  ChannelRoute second;
  std::vector<DataArray> expected;
  std::vector<std::string> units;
  double start;  // from the record that gives channel 1
};

TEST(TimeChannelsTest, EachTargetChannelComesFromTheChosenChannel) {
  const TDataMeas source = TimeRecord(1000, {{1, 2, 3}, {4, 5, 6}}, {"V", "A"}, 0.25);
  const std::vector<RouteCase> cases = {
      {{kSource, 1}, {kChannelNone, 0}, {{4, 5, 6}}, {"A"}, 0.25},
      {{kSource, 1}, {kSource, 0}, {{4, 5, 6}, {1, 2, 3}}, {"A", "V"}, 0.25},
      // The shorter channel is held at its last value.
      {{kTarget, 0}, {kSource, 0}, {{7, 8, 9, 10}, {1, 2, 3, 3}}, {"Pa", "V"}, -0.5},
      {{kSource, 0}, {kTarget, 0}, {{1, 2, 3, 3}, {7, 8, 9, 10}}, {"V", "Pa"}, 0.25},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.first.from << c.first.use << c.second.from << c.second.use);
    rig::TimeDomainRig rig;
    rig.settings.time.channel1 = c.first;
    rig.settings.time.channel2 = c.second;
    TDataMeas target = TimeRecord(1000, {{7, 8, 9, 10}}, {"Pa"}, -0.5);
    ASSERT_EQ(rig.Run(TimeChannelsOperation, source, target).outcome, OperationOutcome::kApplied);
    ASSERT_EQ(target.FNumFields, static_cast<std::int32_t>(c.expected.size()));
    for (std::size_t ch = 0; ch < c.expected.size(); ++ch) {
      EXPECT_EQ(target.Column(static_cast<int>(ch)), c.expected[ch]);
      EXPECT_EQ(target.FFields[ch].Units, c.units[ch]);
    }
    EXPECT_EQ(target.FFields[0].Name, "Time Domain[A]");
    if (c.expected.size() > 1) {
      EXPECT_EQ(target.FFields[1].Name, "Time Domain[B]");
    }
    EXPECT_DOUBLE_EQ(target.FStartTime, c.start);
    EXPECT_EQ(target.FNumPoints, static_cast<std::int32_t>(c.expected[0].size()));
  }
}

TEST(TimeChannelsTest, AMissingChannelLeavesTheTargetUnchanged) {
  const TDataMeas source = TimeRecord(1000, {{1, 2, 3}});
  const std::vector<std::pair<ChannelRoute, ChannelRoute>> routes = {
      {{kSource, 1}, {kChannelNone, 0}},  // the source has one channel
      {{kSource, 0}, {kTarget, 1}},       // so has the target
  };
  for (const auto& [first, second] : routes) {
    rig::TimeDomainRig rig;
    rig.settings.time.channel1 = first;
    rig.settings.time.channel2 = second;
    TDataMeas target = TimeRecord(1000, {{7, 8}});
    const OperationResult result = rig.Run(TimeChannelsOperation, source, target);
    EXPECT_EQ(result.outcome, OperationOutcome::kUnchanged);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(target.Column(0), (DataArray{7, 8}));
  }
  rig::TimeDomainRig rig;
  rig.settings.time.channel1 = {kTarget, 0};
  TDataMeas new_plot = rig::NewPlotRecord();
  EXPECT_EQ(rig.Run(TimeChannelsOperation, source, new_plot).outcome, OperationOutcome::kUnchanged);
}

// Channels from two records meet at the higher rate.
TEST(TimeChannelsTest, ChannelsFromRecordsOfTwoRatesMeetAtTheHigher) {
  const TDataMeas source = TimeRecord(48000, {DataArray(480, 0.5)});
  TDataMeas target = TimeRecord(96000, {DataArray(960, 0.25)});
  rig::TimeDomainRig rig;
  rig.settings.time.channel1 = {kSource, 0};
  rig.settings.time.channel2 = {kTarget, 0};
  ASSERT_EQ(rig.Run(TimeChannelsOperation, source, target).outcome, OperationOutcome::kApplied);
  EXPECT_EQ(target.FSampleRate, 96000);
  EXPECT_EQ(target.FNumPoints, 960);
  EXPECT_NEAR(target.Column(0)[480], 0.5, 1e-4);  // the converted source, away from its edges
  EXPECT_EQ(target.Column(1)[480], 0.25);
}

}  // namespace
}  // namespace vireon
