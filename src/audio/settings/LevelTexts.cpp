/*
 * Turns calibration and level values into the window's texts. Each number goes through
 * DisplayNumber. Peak volts come from an rms calibration times sqrt 2, scaled by a dB gain.
 */
#include "audio/settings/LevelTexts.h"

#include <cmath>
#include <numbers>

#include "audio/settings/TDeviceCal.h"
#include "files/TextNumbers.h"

namespace vireon {

std::string DisplayNumber(double value) {
  // NaN and infinities show as "0" instead of an unreadable number.
  return std::isfinite(value) ? FormatGeneral(value, 4) : "0";
}

double ZeroDbOutputVolts(int maximum_code, double scale1, double power_amp_gain_db) {
  // Example: with maximum_code at full scale (8388608), scale1 = 1 and a gain of 20 dB, the result
  // is 1.414 × 1 × 1 × 10, about 14.14 Vpk.
  return std::numbers::sqrt2 * scale1 * maximum_code / kFullScaleCode *
         std::pow(10.0, power_amp_gain_db / 20.0);
}

PanelText ReferencePanelText(const ReferencePanelInput& input) {
  PanelText panel;
  if (input.digital_output) {
    panel.text = "Digital Out Mode";
  } else {
    const double volts =
        ZeroDbOutputVolts(input.maximum_code, input.scale1, input.power_amp_gain_db);
    panel.warning = volts > input.power_amp_peak_volts;
    // Beyond the amplifier's peak capability, the arrow form is used and the text is flagged as a
    // warning.
    panel.text = (panel.warning ? " 0dB out -> " : " 0dB out = ") + DisplayNumber(volts) + "Vpk";
  }
  // The suffix is added in digital mode as well.
  if (!input.play_device_calibrated) panel.text += " (non-absolute)";
  return panel;
}

CalibrationLabel InputCalibrationLabel(bool calibrated, double value) {
  if (!calibrated) return {"-uncal-", false};
  return {DisplayNumber(value), true};
}

CalibrationLabel OutputCalibrationLabel(bool calibrated, double rms_volts_at_0db, double level_db) {
  if (!calibrated) return {"-uncal-", false};
  // Example: level_db = -6 and 2 V rms give 0.501 × 2 × 1.414, about 1.418 Vpk.
  const double peak = std::pow(10.0, level_db / 20.0) * rms_volts_at_0db * 1.4142135624;
  return {DisplayNumber(peak) + "Vpk max", true};
}

std::string OutputUnitLabel(bool digital_output, bool calibrated) {
  if (digital_output) return "FS.pk";
  return calibrated ? "V.pk" : "U.pk";
}

}  // namespace vireon
