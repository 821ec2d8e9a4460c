/*
 * Gives the calibration window its instruction lines for each target kind and the unit of the
 * expected value. The balance text comes after the switch, so any kind without its own case gets
 * it and the function always returns lines.
 */
#include "calibration/CalibrationInstructions.h"

namespace vireon {

std::vector<std::string> InstructionLines(TargetKind kind) {
  switch (kind) {
    case TargetKind::kMicrophone:
      // The microphone text covers both reference modes, "as SPL" and "as Vrms", because one
      // target is calibrated either way.
      return {"If you have a correction file for the microphone,",
              "    load it first",
              "Connect the microphone to the Input jack.",
              "as SPL: put the microphone into the calibrator, switch it on,",
              "  enter its level (dB SPL) into Expected Value and",
              "  click \"Do Calibrate\".",
              "as Vrms: play a tone at the microphone and read its output",
              "  with a true RMS voltmeter; enter the reading and the",
              "  microphone's sensitivity (V/Pa) and click \"Do Calibrate\"."};
    case TargetKind::kProbe:
      return {"Connect enabled Output1 (or another sinewave source)",
              "  to the Probe input while measuring the source with",
              "  a true RMS reading voltmeter.  Enter the reading",
              "  into Expected Value and click \"Do Calibrate\"."};
    case TargetKind::kOutput:
      return {"Connect the enabled Output to a true RMS voltmeter",
              "  and measure the voltage.  Enter it into",
              "  Expected Value.  Then click \"Do Calibrate\"."};
    case TargetKind::kBalance:
      // Breaks instead of returning, so the balance lines after the switch also serve any enum
      // value outside the four cases.
      break;
  }
  return {"Use Probe1 on Input1 and Probe2 on Input2",
          "*  Connect both probes together and to enabled Output1.",
          "*  Click \"Do Calbrate\" and follow the instructions",
          "   on the popup form.",
          "For best accuracy, also configure the probe resistances",
          "afterwards."};
}

std::string ExpectedUnit(TargetKind kind, bool as_spl) {
  // "&&" binds tighter than "?:", so the condition is microphone and as_spl together; a probe with
  // as_spl true still gets "Vrms".
  return kind == TargetKind::kMicrophone && as_spl ? "dBSPL" : "Vrms";
}

}  // namespace vireon
