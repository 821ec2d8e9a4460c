#pragma once

#include "calibration/CalibrationRequest.h"
#include "program/MeasuringStation.h"

namespace vireon {

// Measures one steady tone as the calibration does and applies "DO CALIBRATE" to an input or
// output target: the station's controller must hold the calibration's configuration (a two-
// channel spectrum of fixed tones whose acquisition size is the FFT size). Both outputs play a
// full-scale sine at the test frequency at the play level; the target's input is used in the
// target's role and, like every input while it runs, scaled by its target's present value. An
// input within 1 dB of full scale changes nothing. The station's input designations, output
// levels and tone lists are put back afterwards.
CalibrationResult RunLevelCalibration(MeasuringStation& station, const CalibrationRequest& request,
                                      double timeout_s);

}  // namespace vireon
