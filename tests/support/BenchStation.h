#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/devices/simulated/BenchFile.h"
#include "audio/devices/simulated/SimulatedCard.h"
#include "program/MeasuringStation.h"

namespace vireon {

// A bench measured through the simulated card on its fast clock, as the command line measures
// it: 48 kHz unless told, 24 bits, both outputs at 0 dB, every message box kept in `messages`.
class BenchStation {
 public:
  static constexpr int kRate = 48000;

  BenchStation(Bench bench, const std::filesystem::path& data_directory, int rate = kRate)
      : card_(std::move(bench), SimulatedCard::Clock::kFast),
        station_(card_, StationClock::Stepped(card_), Setup(data_directory, rate), Ports()) {}

  MeasuringStation& station() { return station_; }
  MeasurementController& controller() { return station_.Controller(); }
  AudioInterfaceSettings& audio() { return station_.Audio(); }
  StimulusSettings& stimulus() { return station_.Stimulus(); }
  TimingSettings& timing() { return station_.Timing(); }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    return station_.RunUntil(done, seconds);
  }

  std::vector<std::string> messages;
  // What the user answers when asked for an impedance reference's source, and how often.
  std::optional<int> reference_source;
  int reference_questions = 0;
  int references_measured = 0;

 private:
  static StationSetup Setup(const std::filesystem::path& data_directory, int rate) {
    StationSetup setup{.devices = {std::string(SimulatedCard::kDeviceName),
                                   std::string(SimulatedCard::kDeviceName)},
                       .rate = rate,
                       .bits = 24,
                       .data_directory = data_directory};
    setup.stimulus.output1_db = setup.stimulus.output2_db = 0.0;
    return setup;
  }
  ControllerPorts Ports() {
    ControllerPorts ports;
    ports.show_message = [this](const std::string& text) { messages.push_back(text); };
    ports.choose_reference_source = [this] {
      ++reference_questions;
      return reference_source;
    };
    ports.reference_measured = [this] { ++references_measured; };
    return ports;
  }

  SimulatedCard card_;
  MeasuringStation station_;
};

}  // namespace vireon
