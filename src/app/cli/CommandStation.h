#pragma once

#include <filesystem>

#include "app/cli/DeviceChoice.h"
#include "app/cli/ProgramSettings.h"
#include "program/MeasuringStation.h"

namespace vireon::cli {

// The measuring station of a command on the devices it opened, at the options' format with the
// settings' stimulus and timing: on the simulated card's stepped clock, else in real time. Its
// message boxes go to stderr as they are shown. `opened` outlives the station.
// `ports` answers what the command's options answer; message boxes always go to stderr.
MeasuringStation OpenCommandStation(const MeasuringDevices& opened, const DeviceOptions& options,
                                    const ProgramSettings& settings,
                                    const std::filesystem::path& data_directory,
                                    ControllerPorts ports = {});

}  // namespace vireon::cli
