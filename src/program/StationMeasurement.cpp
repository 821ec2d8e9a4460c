#include "program/StationMeasurement.h"

#include <functional>

namespace vireon {

bool MeasureOnce(MeasuringStation& station, double timeout_s) {
  MeasurementController& controller = station.Controller();
  const std::function<void()> on_stopped = controller.events.OnStopped;
  bool stopped = false;
  controller.events.OnStopped = [&stopped, &on_stopped] {
    stopped = true;
    on_stopped();
  };
  controller.ClickStart();
  const bool ran = controller.Running() && station.RunUntil([&] { return stopped; }, timeout_s);
  if (controller.Running()) controller.ClickStop();
  controller.events.OnStopped = on_stopped;
  return ran;
}

std::string NotMeasuredText(MeasuringStation& station) {
  const auto& notices = station.Controller().NoticeLog().Texts();
  return notices.empty() ? "The measurement did not complete" : notices.back();
}

}  // namespace vireon
