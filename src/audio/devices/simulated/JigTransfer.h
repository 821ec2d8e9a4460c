#pragma once

#include "audio/devices/simulated/BenchFile.h"
#include "audio/devices/simulated/IirDesign.h"

namespace vireon {

// The jig's voltage divider H(s) = Zp / (Rr + Zp), Zp the load in parallel with the probe: the
// voltage across the load over the drive. Built exactly from the parts' polynomials in s, so an
// inductance of 0 lowers the degree instead of leaving a zero leading coefficient.
AnalogTransfer JigVoltageRatio(const BenchJig& jig);

}  // namespace vireon
