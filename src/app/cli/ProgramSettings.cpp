#include "app/cli/ProgramSettings.h"

#include "config/Defaults.h"

namespace vireon::cli {

ProgramConfiguration ConfigurationOf(ProgramSettings& settings) {
  return ProgramConfiguration(settings.Values(), DataDirectory(Environment::Process()));
}

ProgramSettings LoadProgramSettings(const SettingsOptions& options) {
  ProgramSettings settings;
  ProgramConfiguration configuration = ConfigurationOf(settings);
  ApplySettings(options, configuration);
  return settings;
}

AcquisitionSettings SelectedAcquisition(const ProgramSettings& settings, StimCode stim_code,
                                        AcqType acq_type) {
  AcquisitionSettings acquisition = settings.acquisition;
  settings.acquisition_formats.Apply(acq_type, acquisition);
  ForceAcquisitionRules(stim_code, acq_type, acquisition);
  return acquisition;
}

}  // namespace vireon::cli
