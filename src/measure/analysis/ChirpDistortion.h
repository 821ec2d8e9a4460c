#pragma once

#include <cstdint>

#include "measure/analysis/ChirpDeconvolution.h"
#include "measure/analysis/DistortionOrders.h"
#include "record/AnalysisContext.h"
#include "record/DataObj.h"
#include "stimulus/CfgStim.h"

namespace vireon {

// Harmonic and intermodulation distortion from one logarithmic sweep: dividing the recording by
// the sweep's spectrum turns the device's response into a train of impulses, the linear one and,
// at fixed times before it, one per distortion order; each is cut out and transformed.

enum class DistortionKind { kHarmonic, kIntermodulation };

// Channel A of a pass deconvolved by the sweep into its impulse train, rotated so that the linear
// impulse's start S lies at 0, and cut 3 ms short (ending at (N' - 1)/fs): the pass becomes that
// one-column time record with its analysis window from 0 (intermodulation: ending at the pair
// spacing at most). Returns the pre-peak length P.
std::int32_t DeconvolveDistortionPass(TDataMeas& pass, const SweepReference& sweep,
                                      DistortionKind kind, double ratio);

// The time record's analysis window for the distortion analysis: from 0, and ending before the
// first distortion order's window begins (before the pair's second impulse for
// intermodulation), so that the linear response holds no distortion.
void LimitDistortionWindow(TDataMeas& time_rec, const SweepReference& sweep, DistortionKind kind,
                           const DistortionSettings& settings, std::int32_t pre_peak);

struct DistortionAnalysisInput {
  const SweepReference* sweep = nullptr;
  DistortionKind kind = DistortionKind::kHarmonic;
  DistortionSettings settings;
  std::uint8_t window = 3;    // the acquisition's window code
  std::int32_t pre_peak = 0;  // P of the pass
};

// The frequency record of one pass from its impulse train (time_rec as DeconvolveDistortionPass
// left it): the response in columns 1 and 2, the weighted total in column 3, and one slice per
// order (slice index = order; slice 0 zeros, slice 1 the total harmonic distortion).
void AnalyseDistortion(const TDataMeas& time_rec, TDataMeas& freq_rec,
                       const DistortionAnalysisInput& input, const AnalysisContext& context);

}  // namespace vireon
