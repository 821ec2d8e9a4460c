#pragma once

#include <functional>
#include <optional>

#include "calibration/ChannelBalance.h"
#include "measure/acquisition/AcquisitionSettings.h"
#include "program/MeasuringStation.h"

namespace vireon {

// The channel balance measured on a station whose controller holds the balance's configuration
// ("2SecSweep.ini": a two-channel frequency response of a log sweep on output 1, input 1 as
// Probe1 over input 2 as Probe2, both probes on that output). While the session lives the
// response is taken relative to the recorded input 2, never to the ideal sweep: the balance is
// the difference between the two channels. The inputs keep the scales their roles give, so the
// curve is brought back to raw counts with the scales the run applied. The station's acquisition
// settings, output levels and input designations are put back when the session ends.
class ChannelBalanceSession {
 public:
  explicit ChannelBalanceSession(MeasuringStation& station);
  ~ChannelBalanceSession();
  ChannelBalanceSession(const ChannelBalanceSession&) = delete;
  ChannelBalanceSession& operator=(const ChannelBalanceSession&) = delete;

  // Sets the measurement up, while it is stopped: averaging on, and either stopping when the
  // averaging completes or running on until stopped (the window's live trace).
  void Prepare(bool continuous);
  // Both outputs at this level (dB, at most 0); a running measurement starts its averages again.
  void SetPlayLevel(double level_db);
  double PlayLevel() const;
  // "(reset averaging)": the next pass starts the average afresh.
  void RestartAveraging();

  // Passes since the measurement was prepared.
  int Passes() const { return passes_; }
  // Either input within 1 dB of full scale in the last pass, or in any pass of the average.
  bool Overloaded() const { return overloaded_; }
  bool OverloadedInAverage() const { return overloaded_in_average_; }

  // "Accept": the record shown becomes the balance (flagged, dated now, both files written);
  // "Measurement not valid!" when it is no frequency response of this session's measurement.
  BalanceResult Accept();

 private:
  MeasuringStation& station_;
  const AcquisitionSettings acquisition_;
  const StimulusSettings stimulus_;
  const int input1_;
  const int input2_;
  const std::function<void()> on_pass_;
  int passes_ = 0;
  bool overloaded_ = false;
  bool overloaded_in_average_ = false;
};

// The balance measured from scratch, as the command line takes it: the averaging completed
// (at the play level given, else the configuration's), refused with "reduce Play level" when an
// input came within 1 dB of full scale, else accepted and stored. A measurement that does not
// end within the timeout is stopped and stores nothing.
BalanceResult RunChannelBalance(MeasuringStation& station, double timeout_s,
                                std::optional<double> play_level_db = std::nullopt);

}  // namespace vireon
