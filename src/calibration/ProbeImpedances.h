#pragma once

#include <span>
#include <string_view>

namespace vireon {

class ConfigBindings;

inline constexpr double kDefaultProbeOhms = 47500.0;
// The edits' range: a custom value from 1 kOhm up; a preset's probes are never below 4750 Ohm.
inline constexpr double kLeastCustomProbeOhms = 1000.0;
inline constexpr double kLeastPresetProbeOhms = 4750.0;
inline constexpr double kMostProbeOhms = 1000000.0;
// The divider formula divides by the probe's impedance: a smaller value is taken as this.
inline constexpr double kLeastUsableProbeOhms = 10.0;

// The input impedance of each impedance probe, the converter input it feeds included. Probe 1's
// lies in parallel with the device measured; probe 2's does not enter the impedance.
struct ProbeImpedances {
  double probe1_ohms = kDefaultProbeOhms;
  double probe2_ohms = kDefaultProbeOhms;

  bool operator==(const ProbeImpedances&) const = default;
};

// Probe 1's impedance as the impedance computation uses it: a value below 10 Ohm (only a
// configuration file can give one) is raised to 10 and kept so.
double UsableProbe1Ohms(ProbeImpedances& probes);

// A probe set whose impedances are known.
struct ProbePreset {
  std::string_view name;
  ProbeImpedances ohms;
};

// "Standard 1X", "ZRig", "ZRigHP", in the order the probe window lists them after "Custom".
std::span<const ProbePreset> ProbePresets();

// "ProbeResistorFor1" and "ProbeResistorFor2" of "MicsAndProbes". An older file's single
// "ProbeResistor" sets both; it is read before them, so they win where a file has all three.
void BindProbeImpedances(ConfigBindings& hardware, ProbeImpedances& probes);

}  // namespace vireon
