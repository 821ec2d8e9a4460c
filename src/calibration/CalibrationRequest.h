#pragma once

// What a level calibration is asked and what it answers, shared by the run that measures and
// the window that asks.

#include <string>
#include <string_view>

namespace vireon {

// How a microphone target's expected value is given.
enum class MicrophoneReference { kAsSpl, kAsVrms };

// What the calibration measures for a target.
struct CalibrationTuning {
  int target = 0;
  double frequency = 1000.0;    // rounded to the analysis bin
  double play_level_db = 0.0;   // both outputs, at most 0
  bool outputs_enabled = true;  // "enable Outputs"
  // One pass that stops by itself, or passes until stopped (the calibration window's reading).
  bool continuous = false;
};

// A target's input as the last pass read it.
struct LevelReading {
  double level_db = 0.0;  // at the test frequency, in the target's present unit; 0 for outputs
  bool overloaded = false;  // either input within 1 dB of full scale
};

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

}  // namespace vireon
