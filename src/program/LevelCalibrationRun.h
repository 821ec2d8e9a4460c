#pragma once

#include <optional>
#include <string>

#include "program/MeasuringStation.h"

namespace vireon {

// How a microphone target's expected value is given.
enum class MicrophoneReference { kAsSpl, kAsVrms };

// One "DO CALIBRATE" of a target.
struct CalibrationRequest {
  int target = 0;
  // Volts rms (probes, outputs, microphones "as Vrms") or dB SPL (microphones "as SPL").
  double expected = 1.0;
  MicrophoneReference reference = MicrophoneReference::kAsSpl;
  double sensitivity = 0.01783;  // V/Pa, for "as Vrms"
  double frequency = 1000.0;     // rounded to the analysis bin
  double play_level_db = 0.0;    // both outputs, at most 0
};

struct CalibrationResult {
  enum class Outcome { kCalibrated, kOverload, kNotMeasured };
  Outcome outcome = Outcome::kNotMeasured;
  double test_frequency = 0.0;  // on the bin
  double reading_db = 0.0;      // the target's input at the test frequency, in its present unit
  bool saved = false;           // false: the file could not be written, the value is kept
  std::string message{};        // "reduce input !", or what stopped the measurement
};

// The overload warning of the calibration.
inline constexpr std::string_view kReduceInputText = "reduce input !";

// Measures one steady tone as the calibration does and applies "DO CALIBRATE" to an input or
// output target: the station's controller must hold the calibration's configuration (a two-
// channel spectrum of fixed tones whose acquisition size is the FFT size). Both outputs play a
// full-scale sine at the test frequency at the play level; the target's input is used in the
// target's role and, like every input while it runs, scaled by its target's present value. An
// input within 1 dB of full scale changes nothing. The station's input designations, output
// levels and tone lists are put back afterwards.
CalibrationResult RunLevelCalibration(MeasuringStation& station, const CalibrationRequest& request,
                                      double timeout_s);

}  // namespace vireon
