// Correction files applied to chirp ReSync measurements of a wire on the simulated card: the
// response reads the wire divided by the files' responses, normalised at 1 kHz, on the direct
// and the impulse path.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "ControllerRig.h"
#include "common/AtomicFile.h"
#include "record/FftWindows.h"
#include "stimulus/StimulusTable.h"
#include "support/CorrectionCurves.h"

namespace vireon {
namespace {

// A / B of a wire through the inputs' uncalibrated scales: microphone 1 over probe 1.
constexpr double kScaleRatio = 1.5e-06 / 1.0;

struct Errors {
  double magnitude_db = 0.0;
  double phase_deg = 0.0;
  int bins = 0;
};

// The response (magnitude and phase columns) against truth(f) over 30 Hz .. 15 kHz.
Errors Compare(const TDataMeas& response, std::complex<double> (*truth)(double)) {
  Errors errors;
  const DataArray& x = response.FFields[0].Values;
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (x[k] < 30.0 || x[k] > 15000.0) continue;
    const std::complex<double> measured = std::polar(
        response.FFields[1].Values[k], response.FFields[2].Values[k] * std::numbers::pi / 180);
    const std::complex<double> ratio = measured / truth(x[k]);
    errors.magnitude_db = std::max(errors.magnitude_db, std::abs(20 * std::log10(std::abs(ratio))));
    errors.phase_deg =
        std::max(errors.phase_deg, std::abs(std::arg(ratio)) * 180 / std::numbers::pi);
    ++errors.bins;
  }
  return errors;
}

std::complex<double> ShelfDividedOut(double f) {
  return kScaleRatio * std::abs(ShelfResponse(1000)) / ShelfResponse(f);
}

std::complex<double> ShelfDividedOutTwice(double f) {
  const std::complex<double> once = std::abs(ShelfResponse(1000)) / ShelfResponse(f);
  return kScaleRatio * once * once;
}

struct CorrectionRun {
  const char* name;
  bool microphone_file;  // the shelf loaded for input 1 (microphone 1)
  bool late_file;        // "use Late Normalize" with the shelf
  std::complex<double> (*truth)(double);
};

constexpr CorrectionRun kRuns[] = {
    {"microphone 1 file", true, false, ShelfDividedOut},
    {"late normalize", false, true, ShelfDividedOut},
    {"late normalize after the microphone file", true, true, ShelfDividedOutTwice},
};

TEST(CorrectionBenchTest, ChirpResyncResponseOfAWireIsDividedByTheFilesResponses) {
  for (const CorrectionRun& run : kRuns) {
    for (const bool direct : {true, false}) {
      SCOPED_TRACE(std::string(run.name) + (direct ? ", direct" : ", impulse"));
      ControllerRig rig("[Card]\nLatency=300\n");
      WriteFileAtomically(rig.Folder() / "shelf.frd",
                          CorrectionFileText(ShelfResponse, 10, 24000, 12));
      MeasurementController& controller = rig.controller();
      Notices notices;
      if (run.microphone_file) {
        ASSERT_EQ(controller.Corrections().ReadConfigured(0, "shelf.frd", FileContext{}, notices),
                  std::nullopt);
      }
      controller.SelectStimulus(*StimCodeOf(0));
      ASSERT_TRUE(controller.SelectAcquisition(*AcqTypeOf(8)));
      controller.SetFftSize(32768);
      controller.Acquisition().use_late_eq = run.late_file;
      controller.Acquisition().late_eq_file = "shelf.frd";
      if (direct) controller.Acquisition().window = kNoWindow;
      controller.Acquisition().avg_on = true;
      controller.SetAvgTarget(1);
      controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
      controller.ClickStart();
      ASSERT_TRUE(controller.Running()) << (rig.messages.empty() ? "" : rig.messages.front());
      ASSERT_TRUE(rig.RunUntilStopped(60.0));
      EXPECT_TRUE(rig.messages.empty()) << rig.messages.front();
      const Errors errors = Compare(controller.FreqRec(), run.truth);
      EXPECT_GT(errors.bins, 1000);
      EXPECT_LT(errors.magnitude_db, 0.05);
      EXPECT_LT(errors.phase_deg, 0.5);
    }
  }
}

// The MLS ReSync response goes through the transfer function, which corrects with the grid
// table: the same division, to the grid's interpolation. The MLS recovery's constant offset
// costs its own 0.1 dB at the bottom of the band (see the bench truth tests).
TEST(CorrectionBenchTest, MlsResyncResponseOfAWireIsDividedByTheMicrophonesResponse) {
  ControllerRig rig("[Card]\nLatency=300\n");
  WriteFileAtomically(rig.Folder() / "shelf.frd", CorrectionFileText(ShelfResponse, 10, 24000, 12));
  MeasurementController& controller = rig.controller();
  Notices notices;
  ASSERT_EQ(controller.Corrections().ReadConfigured(0, "shelf.frd", FileContext{}, notices),
            std::nullopt);
  controller.SelectStimulus(*StimCodeOf(1));
  ASSERT_TRUE(controller.SelectAcquisition(*AcqTypeOf(8)));
  controller.Acquisition().avg_on = true;
  controller.SetAvgTarget(1);
  controller.Acquisition().auto_stop = AutoStopMode::kAvgs;
  controller.ClickStart();
  ASSERT_TRUE(controller.Running());
  ASSERT_TRUE(rig.RunUntilStopped(60.0));
  const Errors errors = Compare(controller.FreqRec(), ShelfDividedOut);
  EXPECT_GT(errors.bins, 200);
  EXPECT_LT(errors.magnitude_db, 0.1);
  EXPECT_LT(errors.phase_deg, 0.5);
}

}  // namespace
}  // namespace vireon
