/*
 * Holds the probe impedances, their presets and their configuration keys; UsableProbe1Ohms guards
 * the value the impedance computation divides by.
 */
#include "calibration/ProbeImpedances.h"

#include <array>

#include "config/ConfigBindings.h"

namespace vireon {

namespace {

constexpr std::string_view kSection = "MicsAndProbes";

constexpr std::array<ProbePreset, 3> kPresets = {{
    {"Standard 1X", {47500.0, 47500.0}},
    {"ZRig", {4750.0, 69800.0}},
    {"ZRigHP", {4750.0, 475000.0}},
}};

}  // namespace

double UsableProbe1Ohms(ProbeImpedances& probes) {
  // The raised value is written back, so the settings keep 10 Ohm afterwards.
  if (probes.probe1_ohms < kLeastUsableProbeOhms) probes.probe1_ohms = kLeastUsableProbeOhms;
  return probes.probe1_ohms;
}

std::span<const ProbePreset> ProbePresets() { return kPresets; }

void BindProbeImpedances(ConfigBindings& hardware, ProbeImpedances& probes) {
  // Files may hold values the edits would not take; the computation raises the small ones.
  hardware.BindFloat(
      kSection, "ProbeResistor", [&probes] { return probes.probe1_ohms; },
      [&probes](double ohms) { probes.probe1_ohms = probes.probe2_ohms = ohms; }, 0.0,
      kMostProbeOhms);
  hardware.Bind(kSection, "ProbeResistorFor1", probes.probe1_ohms, 0.0, kMostProbeOhms);
  hardware.Bind(kSection, "ProbeResistorFor2", probes.probe2_ohms, 0.0, kMostProbeOhms);
}

}  // namespace vireon
