#pragma once

#include <optional>

#include "measure/acquisition/AcquisitionSettings.h"
#include "program/MeasuringStation.h"
#include "record/AcqType.h"
#include "stimulus/StimCode.h"

namespace vireon {

// The power amplifier's gain measured as the drive calculator measures it: one pass of the chirp
// ReSync frequency response at 48 kHz with output 1 at the chosen level (the amplifier's output
// on the measured input), read as the mean level of the third-octave band around the reference
// frequency. The station's stimulus, acquisition, rates and output 1 are set for the pass and
// put back when it ends.
class PowerAmpGainRun {
 public:
  PowerAmpGainRun(MeasuringStation& station, double level_db);
  PowerAmpGainRun(const PowerAmpGainRun&) = delete;
  PowerAmpGainRun& operator=(const PowerAmpGainRun&) = delete;
  ~PowerAmpGainRun();  // stops a pass still running and puts the station's settings back

  // Whether the pass started.
  bool Started() const { return started_; }
  // After a status tick: the pass has been analysed, or the run stopped without it.
  bool Ended();
  // Stops the run and puts the settings back; the gain when the pass was analysed.
  std::optional<double> Finish(double reference_hz);

 private:
  void Restore();

  MeasuringStation& station_;
  StimCode stim_code_;
  AcqType acq_type_;
  AcquisitionSettings acquisition_;
  int play_rate_;
  int record_rate_;
  double output1_db_;
  bool output1_enabled_;
  bool started_ = false;
  bool restored_ = false;
};

}  // namespace vireon
