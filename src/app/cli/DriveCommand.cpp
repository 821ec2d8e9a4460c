#include "app/cli/DriveCommand.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/CommandStation.h"
#include "app/cli/DeviceChoice.h"
#include "app/cli/ExitCodes.h"
#include "app/cli/ProgramSettings.h"
#include "calibration/DriveCalculator.h"
#include "common/NumberText.h"
#include "config/Defaults.h"

namespace vireon::cli {
namespace {

struct DriveOptions {
  SettingsOptions settings;
  double level = 0.0;
  std::string unit;
  double impedance_ohms = 8.0;
  std::optional<double> gain_db;
  std::optional<double> peak_volts;
  std::optional<double> sensitivity_dbs;
  int output = 1;
};

// The output's calibration on the play device the settings choose (the hardware
// configuration's, else the default device); no stream is started.
OutputDrive OutputDriveOfSettings(const ProgramSettings& settings, int output) {
  const Environment environment = Environment::Process();
  const DeviceOptions devices;
  const MeasuringDevices opened = OpenMeasuringDevices(
      devices, settings.soundcards, environment.Get("VIREON_NO_SIMULATED_CARD") == "1");
  MeasuringStation station =
      OpenCommandStation(opened, devices, settings, DataDirectory(environment));
  return OutputDriveOf(station.Audio(), output);
}

int Drive(const DriveOptions& options) {
  if (!(options.level > 0.0)) throw UsageError("--level must be above 0");
  ProgramSettings settings = LoadProgramSettings(options.settings);
  PowerAmpSettings amplifier = settings.power_amp;
  if (options.gain_db) amplifier.gain_db = *options.gain_db;
  if (options.peak_volts) amplifier.peak_volts = *options.peak_volts;
  if (options.sensitivity_dbs) amplifier.speaker_sensitivity_dbs = *options.sensitivity_dbs;
  const DriveRequest request{.level = options.level,
                             .unit = *DriveUnitNamed(options.unit),
                             .impedance_ohms = options.impedance_ohms};
  const DriveLevel level =
      DriveLevelFor(request, amplifier, OutputDriveOfSettings(settings, options.output));
  if (!level.setting_db) {
    std::fprintf(stderr, "%s\n", level.error.c_str());
    return kExitFailed;
  }
  std::printf("%s dB\n", FormatDouble(*level.setting_db).c_str());
  const DriveAdvice advice = AdviceFor(*level.setting_db);
  if (!advice.settable) std::fprintf(stderr, "%s\n", advice.text.c_str());
  const std::string caution = ProbeVoltageCaution(amplifier.peak_volts);
  if (!caution.empty()) PrintMessage(caution);
  return kExitSuccess;
}

}  // namespace

std::function<int()> AddDriveCommand(CLI::App& app) {
  auto options = std::make_shared<DriveOptions>();
  CLI::App* command = app.add_subcommand(
      "drive", "Output level setting for a desired drive with the current output calibration");
  AddSettingsOptions(*command, options->settings);
  command->add_option("--level", options->level, "Desired drive level, in the unit")->required();
  command->add_option("--unit", options->unit, "Vrms, Watt or SPL")
      ->required()
      ->check(CLI::IsMember({"Vrms", "Watt", "SPL"}));
  command->add_option("--impedance", options->impedance_ohms, "Reference impedance for Watt")
      ->check(CLI::Range(0.1, 1000.0));
  command->add_option("--gain", options->gain_db, "Voltage gain of the power amplifier, dB")
      ->check(CLI::Range(-20.0, 40.0));
  command->add_option("--peak", options->peak_volts, "Peak voltage capability of the power amplifier")
      ->check(CLI::Range(1.0, 200.0));
  command->add_option("--sensitivity", options->sensitivity_dbs,
                      "Loudspeaker sensitivity, SPL for 1 Vrms")
      ->check(CLI::Range(0.0, 200.0));
  command->add_option("--output", options->output, "Output 1 or 2 (default 1)")
      ->check(CLI::IsMember({1, 2}));

  return [command, options]() -> int {
    if (!command->parsed()) return -1;
    return Drive(*options);
  };
}

}  // namespace vireon::cli
