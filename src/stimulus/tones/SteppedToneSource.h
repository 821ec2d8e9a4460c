#pragma once

#include <optional>

#include "stimulus/tones/StepListFile.h"
#include "stimulus/tones/SteppedTones.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {

// Where the steps of one stepped-tone run come from: the tone table, or the list file the
// settings name, which is read once when the run starts and kept until it ends (a missing or
// unreadable file has no steps). The caller counts the steps.
class SteppedToneSource {
 public:
  // `two_channel`: the "2ch asynch" class, whose tone table builds list Q too.
  SteppedToneSource(const SteppedToneSettings& settings, bool two_channel, int play_rate,
                    int record_rate);

  // The lists of step k (0-based); false once the steps are exhausted. From a list file the lines
  // are taken in order, and step 0 starts again from the first one.
  bool NextStep(int k, ToneLists& lists);

 private:
  SteppedToneSettings settings_;
  bool two_channel_;
  int play_rate_;
  int record_rate_;
  std::optional<StepListFile> list_;  // when the steps come from the list file
};

}  // namespace vireon
