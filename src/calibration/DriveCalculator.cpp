/*
 * Turns a desired drive level at the loudspeaker into an output level setting in dB. DesiredVolts
 * gives the rms volts wanted, DriveLevelFor checks them against the amplifier's peak voltage and
 * relates them to what a 0 dB setting yields per OutputDriveOf, and AdviceFor judges the resulting
 * setting. The remaining functions serve the calculator's stored settings and the texts it shows.
 */
#include "calibration/DriveCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/settings/AudioInterfaceSettings.h"
#include "stimulus/output/OutputGain.h"

namespace vireon {

namespace {

constexpr std::string_view kVersion2 = "Version2";
constexpr double kFullScaleCounts = 8388608.0;
constexpr double kLowestSetting = -30.0;
constexpr double kProbeSafeVolts = 40.0;

}  // namespace

// These limits match the drive calculator form's edit rules, so a file value and an edited one
// share one range.
void BindPowerAmpSettings(ConfigBindings& hardware, PowerAmpSettings& settings) {
  hardware.Bind(kVersion2, "PowerAmpdBGain", settings.gain_db, -20.0, 40.0);
  hardware.Bind(kVersion2, "PowerAmplifierPeakVCap", settings.peak_volts, 1.0, 200.0);
  hardware.Bind(kVersion2, "SpeakerSensitivity", settings.speaker_sensitivity_dbs, 0.0, 200.0);
  hardware.Bind(kVersion2, "GainReferenceFrequency", settings.reference_hz, 1.0, 100000.0);
  hardware.Bind(kVersion2, "PowerAmpGainMeasurementLevel", settings.gain_measurement_level_db,
                -140.0, 0.0);
}

std::optional<DriveUnit> DriveUnitNamed(std::string_view text) {
  if (text == "Vrms") return DriveUnit::kVrms;
  if (text == "Watt") return DriveUnit::kWatt;
  if (text == "SPL") return DriveUnit::kSpl;
  return std::nullopt;
}

OutputDrive OutputDriveOf(const AudioInterfaceSettings& audio, int output) {
  const TDeviceCal& cal = audio.DeviceCal(WaveDirection::kPlay);
  // Output 2 takes the second scale; any other number, not only 1, takes the first.
  const double own = output == 2 ? cal.scale2 : cal.scale1;
  const double other = output == 2 ? cal.scale1 : cal.scale2;
  return {.rms_volts_at_0db = own,
          .maximum_code = static_cast<double>(cal.maximum_code),
          .balance = OutputBalance(own, other)};
}

std::optional<double> DesiredVolts(const DriveRequest& request, double speaker_sensitivity_dbs) {
  if (!(request.level > 0.0)) return std::nullopt;
  switch (request.unit) {
    case DriveUnit::kVrms:
      return request.level;
    case DriveUnit::kWatt:
      if (!(request.impedance_ohms > 0.0)) return std::nullopt;
      // sqrt(P·Z) rms volts: 1 W into 8 Ohm wants sqrt(8) ≈ 2.83 Vrms.
      return std::sqrt(request.level * request.impedance_ohms);
    case DriveUnit::kSpl:
      // The level is an SPL, which may be 0 dB or below; only its volts must be positive.
      break;
  }
  // Volts from the SPL above the sensitivity: 93 dB SPL with 87 dBS gives 10^(6/20) ≈ 2.0 Vrms.
  return std::pow(10.0, (request.level - speaker_sensitivity_dbs) / 20.0);
}

DriveLevel DriveLevelFor(const DriveRequest& request, const PowerAmpSettings& amplifier,
                         const OutputDrive& output) {
  const std::optional<double> volts = DesiredVolts(request, amplifier.speaker_sensitivity_dbs);
  if (!volts) return {std::nullopt, "The desired drive level must be above 0"};
  // The rms volts times 1.414 give the peak, which must stay below the amplifier's peak plus 10 %:
  // at 5 Vpk, 1 Vrms (1.41 Vpk) passes, while 4 Vrms gives 5.66, which reaches 5.5 and is refused.
  if (amplifier.peak_volts * 1.1 <= *volts * 1.414) {
    return {std::nullopt, std::string(kAmplifierTooWeak)};
  }
  // The rms volts a 0 dB setting gives before the amplifier: the gain formula's full-scale
  // amplitude m/8388608·b times the output's calibration.
  const double volts_at_0db =
      output.rms_volts_at_0db * output.maximum_code / kFullScaleCounts * output.balance;
  if (!(volts_at_0db > 0.0)) return {std::nullopt, "The output is not calibrated"};
  // With 2 V wanted, 1 V at 0 dB and 20 dB of amplifier gain: 20·log10(2) − 20 ≈ 6.02 − 20 =
  // −13.98 dB.
  return {20.0 * std::log10(*volts / volts_at_0db) - amplifier.gain_db, {}};
}

DriveAdvice AdviceFor(double setting_db) {
  // Neither end is settable; only the need for more gain is marked as a warning.
  if (setting_db > 0.0) return {"(Need to INCREASE Power Amp Gain)", false, true};
  if (setting_db < kLowestSetting) return {"The Power Amp Gain should be DECREASED", false, false};
  return {"Set the Level", true, false};
}

std::string ProbeVoltageCaution(double peak_volts) {
  if (!(peak_volts > kProbeSafeVolts)) return {};
  return "Caution: Additional series resistors should be used with the probes when voltages "
         "exceeding 40V are to be sensed.\r(See the menu: Setup..General..Probe Resistors)";
}

std::optional<double> BandMeanLevelDb(const TDataMeas& response, double reference_hz) {
  if (response.FNumFields < 2) return std::nullopt;
  const DataArray& x = response.FFields[0].Values;
  const DataArray& magnitude = response.FFields[1].Values;
  // At 1000 Hz the band runs from about 891 to 1122 Hz; the scan takes x as rising and FNumPoints
  // as no larger than the arrays.
  const double low = reference_hz * std::exp2(-1.0 / 6.0);
  const double high = reference_hz * std::exp2(1.0 / 6.0);
  double sum = 0.0;
  int count = 0;
  for (std::int32_t i = 0; i < response.FNumPoints; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (x[k] < low) continue;
    // The floor makes a zero magnitude count as -300 dB instead of minus infinity.
    sum += 20.0 * std::log10(std::max(std::abs(magnitude[k]), 1e-15));
    ++count;
    // The first point at or above the top edge is averaged before the scan stops.
    if (x[k] >= high) break;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

double SensitivityAt2V83(double speaker_sensitivity_dbs) {
  // Adds 20·log10(2.83) ≈ 9.03 dB: 87 dBS at 1 Vrms becomes about 96.03 dB at 2.83 V.
  return speaker_sensitivity_dbs + 20.0 * std::log10(2.8284271247461903);
}

}  // namespace vireon
