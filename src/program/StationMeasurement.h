#pragma once

#include <string>

#include "program/MeasuringStation.h"

namespace vireon {

// One measurement of the station's controller as it stands, until it stops by itself (its
// averaging target, a single pass); false when it did not start or did not stop within the
// timeout (then it is stopped). The controller's own stop handler still runs.
bool MeasureOnce(MeasuringStation& station, double timeout_s);

// Why a measurement did not complete: the controller's last notice, else a plain statement.
std::string NotMeasuredText(MeasuringStation& station);

}  // namespace vireon
