#include "app/cli/CommandStation.h"

#include <string>

namespace vireon::cli {

MeasuringStation OpenCommandStation(const MeasuringDevices& opened, const DeviceOptions& options,
                                    const ProgramSettings& settings,
                                    const std::filesystem::path& data_directory,
                                    ControllerPorts ports) {
  const AudioDevices& devices = opened.devices;
  ports.show_message = [](const std::string& text) { PrintMessage(text); };
  return MeasuringStation(
      *devices.catalog,
      opened.on_card ? StationClock::Stepped(*devices.simulated_card) : StationClock::RealTime(),
      {.devices = {opened.names.play, opened.names.record},
       .rate = options.rate,
       .bits = options.bits,
       .data_directory = data_directory,
       .stimulus = settings.stimulus,
       .timing = settings.timing},
      std::move(ports), [&devices] { return devices.DriverErrorText(); });
}

}  // namespace vireon::cli
