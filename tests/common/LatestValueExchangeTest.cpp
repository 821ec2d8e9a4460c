/*
 * Runs a writer thread that fills Back() and calls Publish() while the reader polls Refresh() and
 * reads Current(). The test checks that no value is torn, that values only move forward and that
 * the last one arrives.
 */
#include "common/LatestValueExchange.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vireon {
namespace {

// A value whose parts must be seen together: n copies of n.
std::vector<int> Value(int n) { return std::vector<int>(static_cast<std::size_t>(n % 7 + 1), n); }

TEST(LatestValueExchangeTest, TheReaderSeesOnlyWholeValuesInOrderAndTheLast) {
  LatestValueExchange<std::vector<int>> exchange;
  EXPECT_FALSE(exchange.Refresh());
  constexpr int kLast = 20000;
  std::thread writer([&exchange] {
    for (int n = 1; n <= kLast; ++n) {
      exchange.Back() = Value(n);
      exchange.Publish();
    }
  });
  int seen = 0;
  // Values may be skipped, since only a larger first element is required, but the loop ends only
  // once the last value has arrived.
  while (seen != kLast) {
    if (!exchange.Refresh()) continue;
    const std::vector<int>& value = exchange.Current();
    ASSERT_FALSE(value.empty());
    ASSERT_GT(value.front(), seen);
    ASSERT_EQ(value, Value(value.front()));
    seen = value.front();
  }
  writer.join();
  EXPECT_FALSE(exchange.Pending());
}

}  // namespace
}  // namespace vireon
