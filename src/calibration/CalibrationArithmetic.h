#pragma once

#include <string>

namespace vireon {

// The arithmetic of "DO CALIBRATE". An input's reading r is the input's level at the test
// frequency in dB of its present unit (dB re 1 V for probes, re 1 Pa for microphones), already
// scaled by the target's present value, so the new value is the present one times the factor a
// function below returns: a repeated calibration converges.

// The reading's linear value, 10^(r/20).
double ReadingValue(double reading_db);

// A probe against a voltmeter reading `expected_vrms`.
double ProbeFactor(double expected_vrms, double reading);
// A microphone in a calibrator of `expected_db_spl` (re 20 µPa).
double MicrophoneFactorAsSpl(double expected_db_spl, double reading);
// A microphone of `sensitivity` V/Pa whose output a voltmeter reads as `expected_vrms`.
double MicrophoneFactorAsVrms(double expected_vrms, double sensitivity, double reading);

// An output's value: the volts rms a full-scale sine gives at 0 dB. `measured_vrms` is what the
// voltmeter reads while the output plays at gain `played_amplitude`, the amplitude the output
// really played (after the level's limit and the outputs' balance), so the value does not
// depend on the level, the limit or the other output's calibration.
double OutputValue(double measured_vrms, double played_amplitude);

// The state label of the calibration window: "calibrated " + value, or "not calibrated".
std::string CalibrationStateText(bool calibrated, double value);

}  // namespace vireon
