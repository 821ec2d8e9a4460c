#include "program/MeasuringStation.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "audio/engine/FastPump.h"
#include "common/DateTime.h"

namespace vireon {

StationDevices DefaultStationDevices(const DeviceCatalog& catalog) {
  StationDevices devices;
  for (const WaveDirection direction : {WaveDirection::kPlay, WaveDirection::kRecord}) {
    const int number = catalog.DefaultDevice(direction);
    const std::vector<std::string> names = catalog.DeviceNames(direction);
    std::string& name = direction == WaveDirection::kPlay ? devices.play : devices.record;
    if (number >= 0 && number < static_cast<int>(names.size())) name = names[number];
  }
  return devices;
}

namespace {

constexpr double kStepSeconds = 0.002;
constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

MeasuringStation::MeasuringStation(WaveDriver& driver, StationClock clock, StationSetup setup,
                                   ControllerPorts ports, DriverErrorText driver_error_text)
    : clock_(clock),
      rate_(setup.rate),
      data_directory_(std::move(setup.data_directory)),
      stimulus_(std::move(setup.stimulus)),
      timing_(std::move(setup.timing)),
      calibrations_(data_directory_),
      audio_(driver, data_directory_, {}),
      engine_(driver, ports.show_message, std::move(driver_error_text)),
      controller_({engine_, audio_, stimulus_, timing_, data_directory_, calibrations_},
                  StationPorts(std::move(ports))) {
  audio_.OnDeviceSelected([this] { LoadCalibrations(); });
  audio_.ListWavDevices();
  audio_.SelectDAC(setup.devices.play);
  audio_.SelectADC(setup.devices.record);
  for (const WaveDirection direction : {WaveDirection::kPlay, WaveDirection::kRecord}) {
    audio_.SelectRate(setup.rate, direction);
    audio_.SelectResolution(setup.bits, direction);
  }
  audio_.SetOutputLevels(OutputLevelsOf(stimulus_));
}

void MeasuringStation::LoadCalibrations() {
  calibrations_.LoadCalibrations(audio_.DeviceName(WaveDirection::kRecord),
                                 audio_.DeviceName(WaveDirection::kPlay));
  ApplyOutputCalibrations();
}

void MeasuringStation::ApplyOutputCalibrations() {
  audio_.SetOutputScales(calibrations_.CalibrationOf(kOutput1Target).value,
                         calibrations_.CalibrationOf(kOutput2Target).value);
}

ControllerPorts MeasuringStation::StationPorts(ControllerPorts ports) {
  ports.set_pump = [this](bool enabled) { SetPump(enabled); };
  if (clock_.stepped != nullptr) {
    // The stepped clock's time counts from day 0, so that a run gives the same record every time.
    ports.now = [this] { return static_cast<double>(steps_) * 2.0 / kMillisecondsPerDay; };
  } else {
    ports.now = [] { return NowAsDateTime(); };
  }
  return ports;
}

void MeasuringStation::SetPump(bool enabled) {
  pump_enabled_ = enabled;
  if (enabled && !raised_priority_) {
    raised_priority_.emplace(timing_.overall_priority);
  } else if (!enabled) {
    raised_priority_.reset();
  }
  if (clock_.stepped != nullptr) return;
  if (enabled && !pump_thread_) {
    pump_thread_ = std::make_unique<PumpThread>([this] { engine_.ServiceTick(); },
                                                timing_.timer_thread_priority);
  } else if (!enabled) {
    pump_thread_.reset();
  }
}

bool MeasuringStation::RunUntil(const std::function<bool()>& done, double seconds) {
  return clock_.stepped != nullptr ? RunStepped(done, seconds) : RunInRealTime(done, seconds);
}

double MeasuringStation::ClockSeconds() const { return static_cast<double>(steps_) * kStepSeconds; }

void MeasuringStation::AfterWake() { audio_.RelistDevices(); }

void MeasuringStation::ServiceIfPumping() {
  if (pump_enabled_) engine_.ServiceTick();
}

bool MeasuringStation::RunStepped(const std::function<bool()>& done, double seconds) {
  const std::function<void()> service = [this] { ServiceIfPumping(); };
  const std::function<void()> tick = [this] { controller_.StatusTick(); };
  FastPump pump(
      *clock_.stepped, rate_,
      [&] {
        ++steps_;
        around_service(service);
      },
      [&] { around_status_tick(tick); });
  // The card's time in frames, as the steps move it.
  const double frame_limit = seconds * rate_;
  while (!done()) {
    if (static_cast<double>(pump.Steps()) * pump.FramesPerStep() >= frame_limit) break;
    pump.Step();
  }
  return done();
}

bool MeasuringStation::RunInRealTime(const std::function<bool()>& done, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(PumpThread::kPeriod);
  const Clock::time_point start = Clock::now();
  const bool limited = std::isfinite(seconds);
  const auto limit =
      limited ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))
              : Clock::duration::zero();
  const std::function<void()> tick = [this] { controller_.StatusTick(); };
  Clock::time_point deadline = start;
  for (std::int64_t step = 1; !done(); ++step) {
    if (limited && Clock::now() - start >= limit) return done();
    deadline += period;
    std::this_thread::sleep_until(deadline);
    ++steps_;
    if (step % FastPump::kStepsPerStatusTick == 0) around_status_tick(tick);
  }
  return true;
}

}  // namespace vireon
