#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/ConfigBindings.h"
#include "record/DataObj.h"

namespace vireon {

class AudioInterfaceSettings;

// The power amplifier and loudspeaker behind the outputs, as the drive calculator keeps them.
struct PowerAmpSettings {
  double gain_db = 0.0;                      // "PowerAmpdBGain": voltage gain, -20..40 dB
  double peak_volts = 5.0;                   // "PowerAmplifierPeakVCap": 1..200 Vpk
  double speaker_sensitivity_dbs = 87.0;     // "SpeakerSensitivity": SPL for 1 Vrms
  double reference_hz = 1000.0;              // "GainReferenceFrequency"
  double gain_measurement_level_db = -20.0;  // "PowerAmpGainMeasurementLevel"
};

// Binds the settings to the hardware file's "Version2" keys, within the calculator's limits.
void BindPowerAmpSettings(ConfigBindings& hardware, PowerAmpSettings& settings);

enum class DriveUnit { kVrms, kWatt, kSpl };

// "Vrms", "Watt", "SPL"; none for another text.
std::optional<DriveUnit> DriveUnitNamed(std::string_view text);

struct DriveRequest {
  double level = 1.0;  // D, in the unit
  DriveUnit unit = DriveUnit::kVrms;
  double impedance_ohms = 8.0;  // Z, for watts
};

// What one output gives for a 0 dB setting through the gain formula: its calibration (the rms
// volts of a full-level sine), the play device's maximum code and the balance factor b that
// matches the two outputs' voltages.
struct OutputDrive {
  double rms_volts_at_0db = 1.0;
  double maximum_code = 8388608.0;
  double balance = 1.0;
};

// Output 1 or 2 of the chosen play device: its calibration as the device's output scale, and the
// balance the gain formula gives it against the other output.
OutputDrive OutputDriveOf(const AudioInterfaceSettings& audio, int output);

inline constexpr std::string_view kAmplifierTooWeak = "The Power Amp is not powerful enough";

// The output level setting (dB) that drives the desired level through the amplifier, or why
// there is none: a level that is not positive, or an amplifier whose peak voltage (with 10 %
// to spare) cannot give it.
struct DriveLevel {
  std::optional<double> setting_db;
  std::string error;  // when there is no setting
};
DriveLevel DriveLevelFor(const DriveRequest& request, const PowerAmpSettings& amplifier,
                         const OutputDrive& output);

// The rms volts the request asks for at the loudspeaker; none for a level that is not positive.
std::optional<double> DesiredVolts(const DriveRequest& request, double speaker_sensitivity_dbs);

// What the calculator says about a setting, and whether it may be set: above 0 dB the amplifier
// needs more gain, below -30 dB less.
struct DriveAdvice {
  std::string text;
  bool settable = false;
  bool warning = false;  // shown in red
};
DriveAdvice AdviceFor(double setting_db);

// The caution shown beside an amplifier that can give more than 40 V peak; empty otherwise.
std::string ProbeVoltageCaution(double peak_volts);

// The mean level (dB) of a frequency response's magnitude over the third-octave band around the
// reference frequency: the points from f·2^(-1/6) up to and including the first at or above
// f·2^(1/6). None when no point lies in the band.
std::optional<double> BandMeanLevelDb(const TDataMeas& response, double reference_hz);

// The loudspeaker's sensitivity as the SPL for 2.83 Vrms.
double SensitivityAt2V83(double speaker_sensitivity_dbs);

}  // namespace vireon
