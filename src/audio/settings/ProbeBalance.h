#pragma once

#include "audio/settings/TimingSettings.h"

namespace vireon {

// The probe balance B of the impedance measurement, kept in the record device's file: what the
// drive reference is scaled by where it was measured through probe 2 in an earlier pass.
inline constexpr NumericEditorSpec kProbeBalanceEditor{
    .caption = "Probe Balance Ratio",
    .help =
        "Scalar sensitivity of Probe1 (relative to Probe2), Nominal:1.0. Used in impedance "
        "measurements",
    .min = 0.85,
    .max = 1.15,
    .step = 0.001,
    .menu_item = "Probe Balance Ratio",
    .whole_numbers = false,
    .units = "P1/P2"};

}  // namespace vireon
