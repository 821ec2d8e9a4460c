#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/devices/DeviceCatalog.h"
#include "audio/devices/WaveDevice.h"
#include "audio/engine/ProcessPriority.h"
#include "audio/engine/PumpThread.h"
#include "audio/engine/StreamingEngine.h"
#include "audio/settings/AudioInterfaceSettings.h"
#include "audio/settings/TimingSettings.h"
#include "calibration/LevelCalibrations.h"
#include "measure/MeasurementController.h"
#include "stimulus/CfgStim.h"

namespace vireon {

// The play and record devices by name.
struct StationDevices {
  std::string play;
  std::string record;
};

// What a start without a configuration measures with: the first device of each direction, which
// is the simulated card only when no other device exists.
StationDevices DefaultStationDevices(const DeviceCatalog& catalog);

// How the station's time passes. In real time the pump services the engine on its own thread
// and the status tick comes every 100 ms. On a stepped clock (the simulated card's fast one)
// each 2 ms step moves the card on and then services the engine, and every 50th step runs the
// status tick, all on the caller's thread without sleeping, so a run is deterministic.
struct StationClock {
  static StationClock RealTime() { return {}; }
  static StationClock Stepped(SteppedClock& clock) { return {&clock}; }
  SteppedClock* stepped = nullptr;  // not owned
};

// What the station measures with at its start: the devices, their format and the settings the
// controller reads.
struct StationSetup {
  StationDevices devices{};
  int rate = 48000;
  int bits = 24;
  std::filesystem::path data_directory{};
  StimulusSettings stimulus{};
  TimingSettings timing{};
};

// The measuring chain of every program: the audio settings of the chosen devices, the streaming
// engine, the pump that services the engine while a measurement runs, the clock, and the
// measurement controller on top. The caller's ports serve everything but the pump (and, on a
// stepped clock, the time); the engine's messages go to the same message box as the
// controller's.
class MeasuringStation {
 public:
  MeasuringStation(WaveDriver& driver, StationClock clock, StationSetup setup,
                   ControllerPorts ports, DriverErrorText driver_error_text = {});
  MeasuringStation(const MeasuringStation&) = delete;
  MeasuringStation& operator=(const MeasuringStation&) = delete;

  MeasurementController& Controller() { return controller_; }
  StreamingEngine& Engine() { return engine_; }
  AudioInterfaceSettings& Audio() { return audio_; }
  StimulusSettings& Stimulus() { return stimulus_; }
  TimingSettings& Timing() { return timing_; }
  // The level calibrations of the chosen devices, loaded whenever a device is chosen.
  LevelCalibrations& Calibrations() { return calibrations_; }
  // Calibrations changed: the play device's output scales follow its output calibrations.
  void ApplyOutputCalibrations();
  const std::filesystem::path& DataDirectory() const { return data_directory_; }

  // Enables or disables the pump: the controller does so while it measures, a capture that
  // starts the engine itself does so around its run. While it runs, the calling thread has the
  // raised priority "OverallPriority" asks for.
  void SetPump(bool enabled);
  bool PumpRunning() const { return pump_enabled_; }

  // Lets the station's time pass until `done()` or `seconds` of it have passed (the card's time
  // on a stepped clock, wall time in real time), with the status tick as the clock says; true
  // when done.
  bool RunUntil(const std::function<bool()>& done, double seconds);
  // Time the station has run through RunUntil.
  double ClockSeconds() const;

  // The machine woke: the devices are enumerated again and the chosen ones selected anew.
  void AfterWake();

  // Run around each engine service and each status tick of RunUntil, for timing them.
  std::function<void(const std::function<void()>& service)> around_service =
      [](const std::function<void()>& service) { service(); };
  std::function<void(const std::function<void()>& tick)> around_status_tick =
      [](const std::function<void()>& tick) { tick(); };

 private:
  ControllerPorts StationPorts(ControllerPorts ports);
  void LoadCalibrations();
  bool RunStepped(const std::function<bool()>& done, double seconds);
  bool RunInRealTime(const std::function<bool()>& done, double seconds);
  void ServiceIfPumping();

  const StationClock clock_;
  const int rate_;
  const std::filesystem::path data_directory_;
  StimulusSettings stimulus_;
  TimingSettings timing_;
  LevelCalibrations calibrations_;
  AudioInterfaceSettings audio_;
  StreamingEngine engine_;
  bool pump_enabled_ = false;
  std::int64_t steps_ = 0;
  std::optional<RaisedProcessPriority> raised_priority_;  // while the pump runs
  std::unique_ptr<PumpThread> pump_thread_;  // after the engine: stopped before the engine goes
  MeasurementController controller_;         // last: a running measurement stops first
};

}  // namespace vireon
