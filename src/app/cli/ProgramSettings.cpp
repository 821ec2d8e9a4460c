#include "app/cli/ProgramSettings.h"

#include "config/Defaults.h"
#include "files/CorrectionFiles.h"

namespace vireon::cli {

ProgramConfiguration ConfigurationOf(ProgramSettings& settings) {
  return ProgramConfiguration(settings.Values(), DataDirectory(Environment::Process()));
}

ProgramSettings LoadProgramSettings(const SettingsOptions& options) {
  ProgramSettings settings;
  ProgramConfiguration configuration = ConfigurationOf(settings);
  BindMicCorrectionFiles(
      configuration.Hardware().Bindings(),
      [&settings](int input) { return settings.mic_files[static_cast<std::size_t>(input)]; },
      [&settings](int input, std::string name) {
        settings.mic_files[static_cast<std::size_t>(input)] = std::move(name);
      });
  ApplySettings(options, configuration);
  return settings;
}

void GiveMeasurementSettings(const ProgramSettings& settings, MeasurementController& controller) {
  controller.Formats() = settings.acquisition_formats;
  controller.Extras() = settings.acquisition_extras;
  controller.Tracking() = settings.tracking;
  controller.Acquisition() = settings.acquisition;
}

AcquisitionSettings SelectedAcquisition(const ProgramSettings& settings, CompatiblePair pair) {
  AcquisitionSettings acquisition = settings.acquisition;
  settings.acquisition_formats.Apply(pair.Acquisition(), acquisition);
  ForceAcquisitionRules(pair.Stimulus(), pair.Acquisition(), acquisition);
  return acquisition;
}

}  // namespace vireon::cli
