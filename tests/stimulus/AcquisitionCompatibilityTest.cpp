/*
 * Checks the compatibility rule between stimulus codes and acquisition types against
 * kCompatibleTypes, which holds the acquisition codes allowed for each stimulus code. The first
 * test pairs every stimulus in the table with each list item from 0 to 27 and also checks which
 * acquisition type each list item holds. The second checks that both FirstCompatibleAcquisition
 * and CompatiblePair::First pick the lowest allowed code. The third checks that CompatiblePair::Of
 * returns a pair exactly when the rule allows the combination.
 */
#include "stimulus/AcquisitionCompatibility.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "record/AcqTypeTable.h"
#include "stimulus/StimulusTable.h"

namespace vireon {
namespace {

// The main window's table of the acquisition types selectable with each stimulus code.
const std::map<int, std::set<int>> kCompatibleTypes = {
    {0, {0, 1, 3, 4, 5, 8, 13, 16, 17, 25, 26}},
    {1, {0, 1, 4, 5, 8, 13}},
    {2, {0, 1, 4, 5, 8, 13}},
    {3, {0, 4, 8, 13}},
    {4, {0, 2, 4, 8, 13}},
    {5, {0, 2, 4, 8, 13}},
    {6, {0, 4, 8}},
    {7, {0, 1, 4, 5, 6, 7}},
    {8, {0, 1, 4, 5, 6, 7}},
    {9, {0, 4, 8, 13}},
    {10, {0, 1, 4, 5, 6, 7, 8, 9, 13, 14, 15}},
    {11, {0, 1, 4, 5, 6, 7, 8, 9, 13, 14, 15}},
    {12, {0}},
    {13, {0, 1, 4, 5, 6, 7, 11, 12}},
    {14, {0, 1, 4, 5, 6, 7, 11, 12}},
    {15, {0, 1, 4, 5, 6, 7, 11, 12}},
    {16, {0, 4, 21, 22}},
    {17, {3}},
    {99, {0, 1, 4, 5, 6, 7, 11, 12}},
};

TEST(AcquisitionCompatibilityTest, MatchesTheTableForEveryPair) {
  for (const auto& [stim, compatible] : kCompatibleTypes) {
    for (int acq = 0; acq <= 27; ++acq) {
      // List item 27 holds acquisition code 99, so the loop checks 99 there instead of 27. For
      // stimulus 12, whose set is {0}, item 27 must therefore come out incompatible.
      const int held = acq == 27 ? 99 : acq;
      EXPECT_EQ(IsAcquisitionCompatible(*StimCodeOf(stim), *AcqTypeOf(held)),
                compatible.contains(held))
          << "stimulus " << stim << ", acquisition " << held;
      EXPECT_EQ(AcqTypeOfItem(acq), AcqTypeOf(held)) << "list item " << acq;
    }
  }
}

TEST(AcquisitionCompatibilityTest, FirstCompatibleTypeInListOrder) {
  for (const auto& [stim, compatible] : kCompatibleTypes) {
    // A std::set iterates in ascending order, so begin() is the lowest allowed code. For stimulus
    // 17 that is 3.
    EXPECT_EQ(FirstCompatibleAcquisition(*StimCodeOf(stim)), AcqTypeOf(*compatible.begin()))
        << "stimulus " << stim;
    const std::optional<CompatiblePair> first = CompatiblePair::First(*StimCodeOf(stim));
    ASSERT_TRUE(first) << "stimulus " << stim;
    EXPECT_EQ(first->Acquisition(), AcqTypeOf(*compatible.begin())) << "stimulus " << stim;
  }
}

// Only the rule makes a pair, so a caller handed one need not ask again.
TEST(AcquisitionCompatibilityTest, APairIsMadeOnlyForACompatibleCombination) {
  for (const auto& [stim, compatible] : kCompatibleTypes) {
    // This loop walks AcqTypeTable itself rather than list items 0 to 27, so each type the table
    // holds is tried with Of.
    for (const AcqTypeFacts& facts : AcqTypeTable()) {
      const std::optional<CompatiblePair> pair = CompatiblePair::Of(*StimCodeOf(stim), facts.type);
      EXPECT_EQ(pair.has_value(), compatible.contains(ToInt(facts.type)))
          << "stimulus " << stim << ", acquisition " << ToInt(facts.type);
      if (pair) {
        EXPECT_EQ(pair->Stimulus(), *StimCodeOf(stim));
      }
    }
  }
}

}  // namespace
}  // namespace vireon
