#include "measure/analysis/AcquisitionAnalysis.h"

#include <algorithm>
#include <utility>

#include "measure/analysis/AnalysisWindow.h"
#include "measure/analysis/ChirpDistortion.h"
#include "measure/analysis/FrequencyAnalysis.h"
#include "measure/analysis/MlsImpulse.h"
#include "measure/analysis/SpectrumHold.h"
#include "measure/analysis/SteppedToneAnalysis.h"
#include "record/AcqTypeTable.h"
#include "record/Averaging.h"
#include "record/FftWindows.h"

namespace vireon {
namespace {

using enum AcqType;

bool IsSteppedStimulus(StimCode stim_code) { return FactsOf(stim_code).stepped; }

AcqClass ClassOf(AcqType acq_type) { return FactsOf(acq_type).acq_class; }

// The types a chirp is deconvolved for, and those an MLS is correlated for.
bool IsChirpResponse(AcqType acq_type) {
  return acq_type == ImpulseViaChirp || acq_type == FreqRespMagPhase;
}
bool IsMlsResponse(AcqType acq_type) {
  return acq_type == ImpulseViaMls || acq_type == FreqRespMagPhase || acq_type == Impedance;
}

bool IsResyncChirpResponse(const AnalysisSetup& setup) {
  return setup.stim_code == StimCode::ChirpResync && IsChirpResponse(setup.acq_type);
}

// The pass becomes an impulse response (or, for the chirp ReSync without a window, a frequency
// response averaged straight into freq_rec: then true).
bool RecoverImpulse(TDataMeas& pass, const AnalysisSetup& setup, TDataMeas& freq_rec,
                    AnalysisContext& context) {
  const std::int32_t d = setup.converter_delay;
  if (setup.stim_code == StimCode::ChirpSynchronous && IsChirpResponse(setup.acq_type) &&
      setup.chirp) {
    DeconvolveSynchronousChirp(pass, *setup.chirp,
                               setup.output1_gain / setup.output1_full_level_factor, d);
  } else if (IsMls(setup.generator) && IsMlsResponse(setup.acq_type) &&
             setup.mls_tables != nullptr) {
    if (setup.asynchronous) {
      RecoverResyncMlsImpulses(pass, *setup.mls_tables, setup.mls_order, d);
    } else {
      RecoverSynchronousMlsImpulse(pass, *setup.mls_tables, setup.mls_order, d);
    }
  } else if (ClassOf(setup.acq_type) == AcqClass::kLiveMonitor && pass.FNumFields >= 2) {
    LiveMonitorImpulse(pass, context);
  } else if (IsResyncChirpResponse(setup)) {
    pass.FWindowType = setup.acquisition.window;
    std::optional<IdealStimulus> ideal;
    if (setup.acquisition.use_ideal_norm && setup.chirp) {
      ideal = IdealStimulus{.sweep = setup.chirp->spectrum,
                            .amplitude = setup.output1_gain * setup.input2_full_scale};
    }
    return ChirpResyncResponse(pass, freq_rec, ideal, setup.chirp_octaves_per_second, d, context);
  } else if (setup.stim_code == StimCode::ChirpResync &&
             ClassOf(setup.acq_type) == AcqClass::kAsynchronousImpulse && setup.chirp) {
    RecoverAsynchronousImpulse(pass, *setup.chirp, d);
  }
  return false;
}

// What a pass keeps of the time record across passes: the averaging state and the analysis
// window the user set.
void ReplaceKeepingState(TDataMeas& time_rec, TDataMeas pass) {
  const TDataMeas previous = std::move(time_rec);
  time_rec = std::move(pass);
  time_rec.FAvgType = previous.FAvgType;
  time_rec.FAvgTarget = previous.FAvgTarget;
  time_rec.FSpareInt = previous.FSpareInt;
  time_rec.FWinStart = previous.FWinStart;
  time_rec.FWinEnd = previous.FWinEnd;
  time_rec.FWindowType = previous.FWindowType;
  if (previous.FTitleLocked) {
    time_rec.FTitle = previous.FTitle;
    time_rec.FTitleLocked = 1;
  }
}

// Coherent running average of every used column: n/(n+1) of the stored values and 1/(n+1) of
// the pass, or the exponential "Decay" weights. A pass of another shape starts again, and
// without averaging each pass replaces the last.
void AverageTimeRecord(TDataMeas& time_rec, TDataMeas pass, const AnalysisContext& context) {
  const bool same_shape = time_rec.FNumPoints == pass.FNumPoints &&
                          time_rec.FNumFields == pass.FNumFields &&
                          time_rec.FSampleRate == pass.FSampleRate;
  const std::int32_t count = time_rec.FAvgCount;
  const std::int32_t target = std::max(time_rec.FAvgTarget, 1);
  const bool averaging = target >= 2 || time_rec.FAvgType == kAverageDecay;
  if (count < 1 || !same_shape || !averaging) {
    ReplaceKeepingState(time_rec, std::move(pass));
    time_rec.FAvgCount = 1;
    return;
  }
  const bool decay = time_rec.FAvgType == kAverageDecay;
  const double keep = decay ? context.Decay.Old : count / (count + 1.0);
  const double add = decay ? context.Decay.New : 1.0 / (count + 1.0);
  for (int c = 0; c < pass.FNumFields; ++c) {
    DataArray& stored = time_rec.FFields[static_cast<std::size_t>(c)].Values;
    const DataArray& fresh = pass.FFields[static_cast<std::size_t>(c)].Values;
    for (std::size_t i = 0; i < stored.size() && i < fresh.size(); ++i) {
      stored[i] = stored[i] * keep + fresh[i] * add;
    }
  }
  time_rec.FStartTime = pass.FStartTime;
  time_rec.FEndX = pass.FEndX;
  time_rec.FDelayA = pass.FDelayA;
  time_rec.FDelayB = pass.FDelayB;
  time_rec.FPeakTime = pass.FPeakTime;
  time_rec.FAvgCount = std::min(count + 1, target);
}

// Impulse responses are analysed with the falling half of the chosen window, from the start of
// the record, so that the impulse itself (d samples in) is not attenuated.
std::uint8_t ImpulseAnalysisWindow(std::uint8_t window) {
  return window >= 2 && !IsHalfWindow(window) ? static_cast<std::uint8_t>(window + 1) : window;
}

// Whether the time record holds an impulse response rather than the signal as recorded.
bool HoldsImpulse(const AnalysisSetup& setup) {
  if (IsMls(setup.generator)) return IsMlsResponse(setup.acq_type);
  switch (setup.stim_code) {
    case StimCode::ChirpSynchronous:
      return IsChirpResponse(setup.acq_type);
    case StimCode::ChirpResync:
      return IsChirpResponse(setup.acq_type) ||
             ClassOf(setup.acq_type) == AcqClass::kAsynchronousImpulse;
    case StimCode::ImpulseSynchronous:  // recorded as it is
      return setup.acq_type == FreqRespMagPhase || setup.acq_type == Impedance;
    default:
      return setup.acq_type == ImpulseLiveMonitor;
  }
}

// The gate after a pass: "Find Window Edges" "with each Acquisition" searches it again where it
// applies; otherwise the stored edges, or the whole record when none are stored or no window
// applies (asynchronous time data and the asynchronous impulse types).
void UpdateAnalysisWindow(const AnalysisSetup& setup, std::int32_t averages_before,
                          TDataMeas& time_rec, PassState& state) {
  const AcqClass acq_class = ClassOf(setup.acq_type);
  const bool no_window = (setup.asynchronous && acq_class == AcqClass::kTime) ||
                         acq_class == AcqClass::kAsynchronousImpulse;
  if (!no_window && setup.acquisition.find_edges_each &&
      FindEdgesAfterPass(setup.stim_code, setup.acq_type, time_rec.FNumFields, averages_before)) {
    const WindowEdgesFound found = FindAnalysisWindowEdges(time_rec);
    state.window_edges = std::pair(found.start, found.end);
  }
  const bool whole = no_window || !state.window_edges;
  SetAnalysisWindow(time_rec, whole ? 0 : state.window_edges->first,
                    whole ? 0 : state.window_edges->second, whole);
}

// The frequency result of the pass from the time record.
void ConvertPass(const AnalysisSetup& setup, const TDataMeas& time_rec, TDataMeas& freq_rec,
                 AnalysisContext& context) {
  const bool in_time = AveragesInTime(setup);
  AcquisitionSettings acquisition = setup.acquisition;
  if (HoldsImpulse(setup)) acquisition.window = ImpulseAnalysisWindow(acquisition.window);
  const FrequencyAnalysisInput input{.stim_code = setup.stim_code,
                                     .acq_type = setup.acq_type,
                                     .acquisition = &acquisition,
                                     .tones = &setup.tones,
                                     .average_in_frequency = !in_time};
  // A coherent average is derived afresh from the averaged time record, not averaged again.
  if (in_time) freq_rec.FAvgCount = 0;
  ConvertToFrequency(time_rec, freq_rec, input, context);
  if (in_time) freq_rec.FAvgCount = time_rec.FAvgCount;
}

// The distortion types: one pass deconvolved into its impulse train, which the time record
// holds, and each order cut from it into the frequency record.
void AnalyseDistortionPass(TDataMeas pass, const AnalysisSetup& setup, TDataMeas& time_rec,
                           TDataMeas& freq_rec, PassState& state, AnalysisContext& context) {
  if (!setup.sweep) return;
  const DistortionKind kind = setup.acq_type == Intermodulation ? DistortionKind::kIntermodulation
                                                                : DistortionKind::kHarmonic;
  const std::int32_t averages_before = time_rec.FAvgCount;
  const std::int32_t pre_peak =
      DeconvolveDistortionPass(pass, *setup.sweep, kind, setup.distortion.frequency_ratio);
  ReplaceKeepingState(time_rec, std::move(pass));
  time_rec.FAvgCount = 1;
  UpdateAnalysisWindow(setup, averages_before, time_rec, state);
  LimitDistortionWindow(time_rec, *setup.sweep, kind, setup.distortion, pre_peak);
  AnalyseDistortion(time_rec, freq_rec,
                    {.sweep = &*setup.sweep,
                     .kind = kind,
                     .settings = setup.distortion,
                     .window = setup.acquisition.window,
                     .pre_peak = pre_peak},
                    context);
  freq_rec.FAvgCount = 1;
}

}  // namespace

bool AveragesInTime(const AnalysisSetup& setup) {
  // Each stepped-tone pass plays another tone: its points are averaged one by one instead.
  if (IsSteppedStimulus(setup.stim_code)) return false;
  if (!setup.asynchronous) return true;
  switch (setup.stim_code) {
    case StimCode::MlsResync:
    case StimCode::MlsPinkResync:
      return setup.acq_type == FreqRespMagPhase || setup.acq_type == Impedance;
    case StimCode::ChirpResync:
      return ClassOf(setup.acq_type) == AcqClass::kAsynchronousImpulse ||
             (IsChirpResponse(setup.acq_type) && setup.acquisition.window != kNoWindow);
    default:
      return false;
  }
}

void PrepareFrequencyRecord(TDataMeas& freq_rec, const AnalysisSetup& setup) {
  freq_rec.FAvgType = static_cast<std::uint8_t>(setup.acquisition.avg_type);
  freq_rec.FAvgTarget = setup.acquisition.avg_on ? setup.acquisition.avg_target : 1;
  freq_rec.FAvgCount = 0;
  freq_rec.FDelayA = freq_rec.FDelayB = 0.0;
  freq_rec.FDisplayDelay = 0.0;
  RestartSpectrumHold(freq_rec);
  if (IsSteppedStimulus(setup.stim_code)) ResetSteppedResult(freq_rec, setup.acq_type);
  // An impedance is no response to weight.
  if (setup.acq_type == Impedance) freq_rec.FWeighting.reset();
}

void AnalysePass(TDataMeas pass, const AnalysisSetup& setup, TDataMeas& time_rec,
                 TDataMeas& freq_rec, PassState& state, AnalysisContext& context) {
  state.skew.UndoBeforePass(freq_rec);
  state.measured_delay.UndoBeforePass(freq_rec);
  if (ClassOf(setup.acq_type) == AcqClass::kDistortion) {
    AnalyseDistortionPass(std::move(pass), setup, time_rec, freq_rec, state, context);
    return;
  }
  const std::int32_t averages_before = time_rec.FAvgCount;
  const bool frequency_done = RecoverImpulse(pass, setup, freq_rec, context);
  if (!frequency_done) {
    if (AveragesInTime(setup)) {
      AverageTimeRecord(time_rec, std::move(pass), context);
    } else {
      const std::int32_t count = time_rec.FAvgCount;
      ReplaceKeepingState(time_rec, std::move(pass));
      time_rec.FAvgCount = std::min(count + 1, std::max(time_rec.FAvgTarget, 1));
    }
  }
  UpdateAnalysisWindow(setup, averages_before, time_rec, state);

  if (IsSteppedStimulus(setup.stim_code)) {
    StoreSteppedTone(freq_rec, time_rec, setup.acq_type, setup.stim_code, setup.tones,
                     setup.tracking, setup.acquisition.window, context, setup.impedance);
    return;
  }
  if (setup.acq_type == Impedance) {
    // An average kept in time gives the impedance afresh from the averaged record.
    const bool in_time = AveragesInTime(setup);
    if (in_time) freq_rec.FAvgCount = 0;
    StoreImpedance(time_rec, freq_rec, setup.impedance, context);
    if (in_time) freq_rec.FAvgCount = time_rec.FAvgCount;
    return;
  }
  const AcqTypeFacts& facts = FactsOf(setup.acq_type);
  if (facts.shows_time || facts.single_pass) return;
  if (!frequency_done) ConvertPass(setup, time_rec, freq_rec, context);
  state.measured_delay.Apply(freq_rec, freq_rec.FDelayA);
  freq_rec.FDelayA = 0.0;
  if (CompensatesFractionalSkew(setup.acq_type)) {
    state.skew.Apply(freq_rec, setup.fractional_skew_s);
  }
}

}  // namespace vireon
