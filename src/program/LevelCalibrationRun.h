#pragma once

#include <functional>
#include <optional>

#include "calibration/CalibrationRequest.h"
#include "program/MeasuringStation.h"

namespace vireon {

// A level calibration in progress on a station whose controller holds the calibration's
// configuration (a two-channel spectrum of fixed tones whose acquisition size is the FFT size).
// While the session lives, every input is scaled by its target's present value, so that the
// reading already holds the old value and new = old × factor converges. The station's input
// designations, output levels, stimulus and tone lists are put back when it ends.
class LevelCalibrationSession {
 public:
  explicit LevelCalibrationSession(MeasuringStation& station);
  ~LevelCalibrationSession();
  LevelCalibrationSession(const LevelCalibrationSession&) = delete;
  LevelCalibrationSession& operator=(const LevelCalibrationSession&) = delete;

  // Sets the measurement up for a target, while it is stopped: the target's input used in its
  // role, both outputs at the play level, a full-scale sine at the test frequency on both
  // outputs. Returns the test frequency on the bin. Readings start afresh.
  double Tune(const CalibrationTuning& tuning);
  double TestFrequency() const { return test_frequency_; }

  // The reading of the last pass since the last tuning; none before one.
  std::optional<LevelReading> Reading() const { return reading_; }

  // "DO CALIBRATE" with a reading: the target's new value is stored and the calibration file
  // written; an overloaded reading changes nothing.
  CalibrationResult Calibrate(const CalibrationRequest& request, const LevelReading& reading);

 private:
  LevelReading ReadPass() const;

  MeasuringStation& station_;
  StimulusSettings stimulus_;
  ToneLists tones_;
  int input1_;
  int input2_;
  std::function<void()> on_pass_;
  int target_ = 0;
  double test_frequency_ = 0.0;
  std::optional<LevelReading> reading_;
};

// One "DO CALIBRATE" measured from scratch: the session tuned with both outputs enabled, one
// pass measured, and the target calibrated from it. A measurement that does not end within
// the timeout is stopped and changes nothing.
CalibrationResult RunLevelCalibration(MeasuringStation& station, const CalibrationRequest& request,
                                      double timeout_s);

}  // namespace vireon
