/*
 * Decides after each pass whether the window-edge search runs again, runs that search over the
 * time record's channels, and sets both channels' gate from stored edges, clamped to the record.
 */
#include "measure/analysis/AnalysisWindow.h"

#include <algorithm>

#include "record/AcqTypeTable.h"
#include "record/WindowEdges.h"

namespace vireon {

bool FindEdgesAfterPass(StimCode stim_code, AcqType acq_type, int channels,
                        std::int32_t averages_before_pass) {
  using enum StimCode;
  using enum AcqType;
  const bool no_average_yet = averages_before_pass < 1;
  const bool time_data = FactsOf(acq_type).acq_class == AcqClass::kTime;
  switch (stim_code) {
    case ImpulseSynchronous:
    case MlsSynchronous:
    case MlsPinkSynchronous:
      // Plain time and MLS impulse types search after every pass; other types search only before
      // the first average exists.
      return acq_type == TimeDomain1ch || acq_type == ImpulseViaMls || no_average_yet;
    case MlsResync:
    case MlsPinkResync:
      // Time-class types never search here.
      return !time_data && (acq_type == ImpulseViaMls || no_average_yet);
    case ChirpResync:
      return !time_data && acq_type != Impedance && (acq_type == ImpulseViaChirp || no_average_yet);
    case ChirpSynchronous:
      // The average count plays no part; only a one-channel record searches.
      return (acq_type == TimeDomain1ch || acq_type == ImpulseViaChirp) && channels == 1;
    default:
      return false;
  }
}

WindowEdgesFound FindAnalysisWindowEdges(TDataMeas& time_rec) {
  // A negative field count searches no channel; fields past the second are ignored.
  const int channels = std::clamp(time_rec.FNumFields, 0, 2);
  for (int c = 0; c < channels; ++c) {
    time_rec.FindPeakTime(c);
    FindWindowEdges(time_rec, c);
  }
  return {time_rec.FWinStart, time_rec.FWinEnd, time_rec.FWinStart2, time_rec.FWinEnd2};
}

void SetAnalysisWindow(TDataMeas& time_rec, std::int32_t stored_start, std::int32_t stored_end,
                       bool whole_record) {
  // An empty or one-sample record gets the window 0..0.
  const std::int32_t last = std::max(time_rec.FNumPoints - 1, 0);
  std::int32_t start = 0;
  std::int32_t end = last;
  if (!whole_record && last >= 1) {
    // Edges from another record length (or reversed markers) are pulled back into this one, so
    // the gate always holds at least two samples.
    start = std::clamp(stored_start, 0, last - 1);
    // Example: 100 points, stored 120..50, giving start 98 and end 99.
    end = std::clamp(stored_end, start + 1, last);
  }
  time_rec.FWinStart = time_rec.FWinStart2 = start;
  time_rec.FWinEnd = time_rec.FWinEnd2 = end;
}

}  // namespace vireon
