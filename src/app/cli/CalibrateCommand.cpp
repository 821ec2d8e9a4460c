#include "app/cli/CalibrateCommand.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/CommandStation.h"
#include "app/cli/DeviceChoice.h"
#include "app/cli/ExitCodes.h"
#include "app/cli/ProgramSettings.h"
#include "app/cli/SettingsOptions.h"
#include "app/ShippedResources.h"
#include "calibration/CalibrationArithmetic.h"
#include "calibration/CalibrationFileNames.h"
#include "common/NumberText.h"
#include "common/TextBytes.h"
#include "config/Defaults.h"
#include "program/ChannelBalanceRun.h"
#include "program/LevelCalibrationRun.h"

namespace vireon::cli {
namespace {

constexpr double kDefaultSensitivity = 0.01783;  // V/Pa
constexpr double kMinSensitivity = 0.00001;
constexpr double kMaxSensitivity = 10.0;
constexpr double kRunTimeoutSeconds = 60.0;
// The balance averages several passes of a sweep several seconds long.
constexpr double kBalanceTimeoutSeconds = 180.0;

struct CalibrateOptions {
  SettingsOptions settings;
  DeviceOptions devices;
  std::string target;
  std::optional<double> known;
  bool as_spl = false;
  bool as_vrms = false;
  std::optional<double> sensitivity;
  double frequency = 1000.0;
  std::optional<double> play_level_db;  // none: 0 dB, or the balance configuration's level
  bool invalidate = false;
  bool balance = false;
  bool show = false;
  bool json = false;
};

// Which target the options name, with every combination the contract refuses.
int CheckedTarget(const CalibrateOptions& options) {
  if (options.show) {
    if (!options.target.empty() || options.known || options.invalidate || options.balance) {
      throw UsageError("--show takes no target and no action");
    }
    return -1;
  }
  if (options.target.empty()) throw UsageError("--target or --show is required");
  const std::optional<int> target = ParseTarget(options.target);
  if (!target) throw UsageError("--target: \"" + options.target + "\" is no calibration target");
  const int actions =
      (options.known ? 1 : 0) + (options.invalidate ? 1 : 0) + (options.balance ? 1 : 0);
  if (actions != 1) throw UsageError("give one of --known, --invalidate and --balance");
  const TargetKind kind = TargetAt(*target).kind;
  if ((options.as_spl || options.as_vrms) && kind != TargetKind::kMicrophone) {
    throw UsageError("--as-spl and --as-vrms are for microphone targets only");
  }
  if (options.known && kind == TargetKind::kBalance) {
    throw UsageError("--known cannot calibrate the channel balance");
  }
  if (options.balance && kind != TargetKind::kBalance) {
    throw UsageError("--balance is for target 10 only");
  }
  const bool in_db_spl = kind == TargetKind::kMicrophone && !options.as_vrms;
  if (options.known && !in_db_spl && !(*options.known > 0.0)) {
    throw UsageError("--known must be above 0 volts");
  }
  if (options.play_level_db.value_or(0.0) > 0.0) {
    throw UsageError("--play-level is at most 0 dB");
  }
  if (options.frequency >= options.devices.rate / 2.0) {
    throw UsageError("--frequency must lie below half the rate");
  }
  return *target;
}

nlohmann::ordered_json TargetJson(const LevelCalibrations& calibrations, int target) {
  const TargetCalibration state = calibrations.CalibrationOf(target);
  const bool balance = TargetAt(target).kind == TargetKind::kBalance;
  return {
      {"index", target},
      {"name", std::string(state.name)},
      {"calibrated", state.calibrated},
      {"value", balance ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(state.value)},
      {"date",
       state.date == 0.0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(state.date)}};
}

std::string TargetLine(const LevelCalibrations& calibrations, int target) {
  const TargetCalibration state = calibrations.CalibrationOf(target);
  std::string line = FormatInt(target) + " " + std::string(state.name) + ": ";
  if (TargetAt(target).kind == TargetKind::kBalance) {
    return line + (state.calibrated ? "calibrated" : "not calibrated");
  }
  return line + CalibrationStateText(state.calibrated, state.value);
}

void PrintTargets(const LevelCalibrations& calibrations, bool json, int only) {
  if (json) {
    if (only >= 0) {
      std::printf("%s\n", TargetJson(calibrations, only).dump().c_str());
      return;
    }
    nlohmann::ordered_json targets = nlohmann::ordered_json::array();
    for (const CalibrationTarget& target : CalibrationTargets()) {
      targets.push_back(TargetJson(calibrations, target.index));
    }
    const nlohmann::ordered_json shown = {{"record", BytesToUtf8(calibrations.RecordDevice())},
                                          {"play", BytesToUtf8(calibrations.PlayDevice())},
                                          {"targets", targets}};
    std::printf("%s\n", shown.dump().c_str());
    return;
  }
  for (const CalibrationTarget& target : CalibrationTargets()) {
    if (only < 0 || only == target.index) {
      std::printf("%s\n", TargetLine(calibrations, target.index).c_str());
    }
  }
}

// The balance with the inputs in the roles its configuration gives them.
int Balance(MeasuringStation& station, const ProgramSettings& settings,
            const CalibrateOptions& options) {
  station.Audio().SetInputDesignations(settings.soundcards.input1_designation,
                                       settings.soundcards.input2_designation);
  const BalanceResult result =
      RunChannelBalance(station, kBalanceTimeoutSeconds, options.play_level_db);
  if (result.outcome != BalanceResult::Outcome::kStored) {
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return kExitFailed;
  }
  if (!result.saved) std::fprintf(stderr, "%s\n", result.message.c_str());
  PrintTargets(station.Calibrations(), options.json, kBalanceTarget);
  return result.saved ? kExitSuccess : kExitFailed;
}

int Calibrate(const CalibrateOptions& options) {
  const int target = CheckedTarget(options);
  ProgramSettings settings = LoadProgramSettings(options.settings);
  const Environment environment = Environment::Process();
  const std::filesystem::path data_directory = DataDirectory(environment);
  const MeasuringDevices opened = OpenMeasuringDevices(
      options.devices, settings.soundcards, environment.Get("VIREON_NO_SIMULATED_CARD") == "1");
  if (options.known || options.balance) {
    // The run measures with its own configuration, read over the settings as the desktop
    // program loads it over its own.
    ProgramConfiguration configuration = ConfigurationOf(settings);
    configuration.SoftwareConfig(
        RunConfigurationFile(data_directory, ShippedResources(),
                             options.balance ? kBalanceConfigurationName : kToneConfigurationName),
        WalkDirection::kRead);
  }
  MeasuringStation station = OpenCommandStation(opened, options.devices, settings, data_directory);
  LevelCalibrations& calibrations = station.Calibrations();
  if (options.show) {
    PrintTargets(calibrations, options.json, -1);
    return kExitSuccess;
  }
  if (options.invalidate) {
    calibrations.Invalidate(target);
    if (!calibrations.SaveCalibrations()) {
      std::fprintf(stderr, "The calibration file cannot be written\n");
      return kExitFailed;
    }
    station.ApplyOutputCalibrations();
    PrintTargets(calibrations, options.json, target);
    return kExitSuccess;
  }

  MeasurementController& controller = station.Controller();
  GiveMeasurementSettings(settings, controller);
  controller.ApplyConfiguration();
  if (options.balance) return Balance(station, settings, options);
  const CalibrationResult result = RunLevelCalibration(
      station,
      {.target = target,
       .expected = *options.known,
       .reference = options.as_vrms ? MicrophoneReference::kAsVrms : MicrophoneReference::kAsSpl,
       .sensitivity = options.sensitivity.value_or(kDefaultSensitivity),
       .frequency = options.frequency,
       .play_level_db = options.play_level_db.value_or(0.0)},
      kRunTimeoutSeconds);
  if (result.outcome != CalibrationResult::Outcome::kCalibrated) {
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return kExitFailed;
  }
  if (!result.saved) std::fprintf(stderr, "The calibration file cannot be written\n");
  PrintTargets(calibrations, options.json, target);
  return result.saved ? kExitSuccess : kExitFailed;
}

}  // namespace

std::function<int()> AddCalibrateCommand(CLI::App& app) {
  auto options = std::make_shared<CalibrateOptions>();
  CLI::App* command = app.add_subcommand(
      "calibrate", "Calibrate a level calibration target, invalidate it, or show every target");
  AddSettingsOptions(*command, options->settings);
  AddDeviceOptions(*command, options->devices);
  command->add_option("--target", options->target,
                      "Target index 0..10 or its list text (\"Input 1 as Probe1\")");
  command->add_option("--known", options->known,
                      "The expected value: volts rms, or dB SPL for a microphone \"as SPL\"");
  CLI::Option* as_spl =
      command->add_flag("--as-spl", options->as_spl, "A microphone's value is in dB SPL");
  CLI::Option* as_vrms = command->add_flag("--as-vrms", options->as_vrms,
                                           "A microphone's value is volts rms at its sensitivity");
  as_spl->excludes(as_vrms);
  command
      ->add_option("--sensitivity", options->sensitivity,
                   "Microphone sensitivity in V/Pa for --as-vrms (default 0.01783)")
      ->check(CLI::Range(kMinSensitivity, kMaxSensitivity))
      ->needs(as_vrms);
  command->add_option("--frequency", options->frequency, "Test frequency in Hz (default 1000)")
      ->check(CLI::PositiveNumber);
  command->add_option("--play-level", options->play_level_db,
                      "Level of both outputs in dB, at most 0 (default 0; for --balance the "
                      "configuration's)");
  command->add_flag("--invalidate", options->invalidate,
                    "Reset the target to not calibrated and its default value");
  command->add_flag("--balance", options->balance, "Measure the channel balance (target 10)");
  command->add_flag("--show", options->show, "Print every target's state");
  command->add_flag("--json", options->json, "Print JSON");
  return [command, options]() -> int {
    if (!command->parsed()) return -1;
    return Calibrate(*options);
  };
}

}  // namespace vireon::cli
