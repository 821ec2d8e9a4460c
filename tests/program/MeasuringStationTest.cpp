#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "audio/devices/simulated/BenchFile.h"
#include "support/BenchStation.h"
#include "support/TempFolder.h"

namespace vireon {
namespace {

// On the stepped clock the station's time is the card's: a timer of the controller fires when
// the card has run that long, however long the run takes on the wall clock.
TEST(MeasuringStationTest, SteppedClockTimesTheControllerByTheCard) {
  const TempFolder folder;
  BenchStation bench(BuiltInBench(), folder.Path());
  int auto_starts = 0;
  bench.controller().events.OnAutoStart = [&auto_starts] { ++auto_starts; };
  bench.controller().SetAutoStart(1.45 / 86400.0);  // 1.45 s after the clock's day 0

  EXPECT_FALSE(bench.RunUntil([&auto_starts] { return auto_starts > 0; }, 1.4));
  EXPECT_DOUBLE_EQ(bench.station().ClockSeconds(), 1.4);
  EXPECT_TRUE(bench.RunUntil([&auto_starts] { return auto_starts > 0; }, 1.0));
  // The status tick runs every 100 ms of card time: the first one after 1.45 s.
  EXPECT_DOUBLE_EQ(bench.station().ClockSeconds(), 1.5);
}

// In real time the limit is the wall clock's, and the pump runs on its own thread only while
// enabled.
TEST(MeasuringStationTest, RealTimeRunsByTheWallClock) {
  const TempFolder folder;
  SimulatedCard card(BuiltInBench(), SimulatedCard::Clock::kRealTime);
  MeasuringStation station(card, StationClock::RealTime(),
                           {.devices = {std::string(SimulatedCard::kDeviceName),
                                        std::string(SimulatedCard::kDeviceName)},
                            .data_directory = folder.Path()},
                           ControllerPorts{});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(station.RunUntil([] { return false; }, 0.2));
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.2);
  EXPECT_FALSE(station.PumpRunning());
  station.SetPump(true);
  EXPECT_TRUE(station.PumpRunning());
  station.SetPump(false);
  EXPECT_FALSE(station.PumpRunning());
}

// "OverallPriority" 2 raises the measuring thread to nice −5 while the pump runs, where the
// system lets the program raise it, and gives the thread its own value back at the stop.
TEST(MeasuringStationTest, HighOverallPriorityRaisesTheThreadWhileMeasuring) {
  const TempFolder folder;
  BenchStation bench(BuiltInBench(), folder.Path());
  bench.timing().overall_priority = 2;
  const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
  const int own = getpriority(PRIO_PROCESS, thread);
  bench.station().SetPump(true);
  const int raised = getpriority(PRIO_PROCESS, thread);
  bench.station().SetPump(false);
  EXPECT_EQ(getpriority(PRIO_PROCESS, thread), own);
  if (raised == own) GTEST_SKIP() << "this system does not let the program raise its priority";
  EXPECT_EQ(raised, -5);
}

}  // namespace
}  // namespace vireon
