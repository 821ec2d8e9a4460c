/*
 * Decides once per run where steps come from. A list file is read in the constructor, and NextStep
 * then takes its lines in order; otherwise NextStep forwards to the tone table's NextStep.
 */
#include "stimulus/tones/SteppedToneSource.h"

#include <utility>

#include "common/AtomicFile.h"

namespace vireon {

SteppedToneSource::SteppedToneSource(const SteppedToneSettings& settings, bool two_channel,
                                     int play_rate, int record_rate)
    : settings_(settings),
      two_channel_(two_channel),
      play_rate_(play_rate),
      record_rate_(record_rate) {
  if (!settings_.use_spec) {
    // A missing or unreadable file becomes empty text, which has no steps.
    list_.emplace(ReadWholeFile(settings_.list_file_name).value_or(""));
  }
}

bool SteppedToneSource::NextStep(int k, ToneLists& lists) {
  if (!list_) {
    return vireon::NextStep(settings_, k, two_channel_, play_rate_, record_rate_, lists);
  }
  // Only step 0 rewinds. Any other k takes the next line, whatever its value.
  if (k == 0) list_->Rewind();
  std::optional<ToneLists> step = list_->NextLine(play_rate_);
  if (!step) return false;
  lists = std::move(*step);
  return true;
}

}  // namespace vireon
