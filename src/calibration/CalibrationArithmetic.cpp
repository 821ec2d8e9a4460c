/*
 * Turns a calibration reading into the factor that multiplies a target's present value, and
 * formats the state label. Each factor is the expected linear value over the reading's linear
 * value, so a reading that already matches gives 1.
 */
#include "calibration/CalibrationArithmetic.h"

#include <cmath>

#include "common/NumberText.h"

namespace vireon {
namespace {

constexpr double kPascalsPerDbSplReference = 50000.0;  // 1 Pa / 20 µPa
constexpr double kSplReferencePascals = 0.00002;

}  // namespace

// Example: a reading of -6.02 dB gives about 0.5.
double ReadingValue(double reading_db) { return std::pow(10.0, reading_db / 20.0); }

double ProbeFactor(double expected_vrms, double reading) { return expected_vrms / reading; }

double MicrophoneFactorAsSpl(double expected_db_spl, double reading) {
  // Example: a 94 dB SPL calibrator gives 10^4.7 / 50000, about 1.002 Pa, so a reading of 1.0
  // gives a factor of about 1.002.
  const double pascals = std::pow(10.0, expected_db_spl / 20.0) / kPascalsPerDbSplReference;
  return pascals / reading;
}

double MicrophoneFactorAsVrms(double expected_vrms, double sensitivity, double reading) {
  // The pressure as a level re 20 µPa and back, as a sound level meter would show it.
  const double db_spl = 20.0 * std::log10(expected_vrms / sensitivity) +
                        20.0 * std::log10(kPascalsPerDbSplReference) - 20.0 * std::log10(reading);
  // Since 50000 × 0.00002 = 1, the result equals (expected_vrms / sensitivity) / reading; 0.01783
  // V at 0.01783 V/Pa with a reading of 1 gives 1.
  return std::pow(10.0, db_spl / 20.0) * kSplReferencePascals;
}

double OutputValue(double measured_vrms, double played_amplitude) {
  // Example: 0.5 Vrms measured at amplitude 0.5 gives 1 Vrms at 0 dB.
  return measured_vrms / played_amplitude;
}

std::string CalibrationStateText(bool calibrated, double value) {
  return calibrated ? "calibrated " + FormatDouble(value) : "not calibrated";
}

}  // namespace vireon
