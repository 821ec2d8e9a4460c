/*
 * Derives, from the stimulus and acquisition-type facts, which parts of the acquisition window
 * apply. Most flags are direct tests of the engine, acquisition class or type. The two "forced"
 * flags come from running ForceAcquisitionRules on probe settings chosen against what the rules
 * force, so the window follows the core's rules without restating them.
 */
#include "measure/acquisition/AcquisitionPanels.h"

#include "measure/acquisition/AcquisitionFormats.h"
#include "measure/acquisition/AcquisitionTypes.h"
#include "measure/analysis/AnalysisWindow.h"
#include "record/AcqTypeTable.h"
#include "stimulus/StimulusTable.h"

namespace vireon {

bool IsSynchronousStimulus(StimCode stim_code) {
  return FactsOf(stim_code).engine == EngineKind::kSynchronous;
}

bool TakesPropagationTime(StimCode stim_code) {
  const StimulusType& stimulus = FactsOf(stim_code);
  // Asynchronous stimuli without ReSync are timed by latencies alone.
  return stimulus.engine == EngineKind::kAsynchronous && !stimulus.resync;
}

AcquisitionPanels PanelsFor(StimCode stim_code, AcqType acq_type) {
  using enum AcqType;
  using enum AcqClass;
  const StimulusType& stimulus = FactsOf(stim_code);
  const AcqClass acq_class = FactsOf(acq_type).acq_class;
  const bool synchronous = stimulus.engine == EngineKind::kSynchronous;
  // The channel count is used only for the window-edge test below.
  const int channels = NeedsSecondInput(stim_code, acq_type) ? 2 : 1;
  const bool spectrum =
      acq_class == kFftSpectrum || acq_type == WaveletMaxLevel || acq_type == WaveletSingleFreq;

  // The forcing rules are the core's own: they show here as whatever they change in settings
  // that differ from what they force.
  AcquisitionSettings probe;
  // Averaging starts off, so it reads true only when a rule forces it on.
  probe.avg_on = false;
  probe.avg_target = 2;
  // Timer is the probe's mode because the decay rule only cancels kAvgs. Only the Displacement
  // Time rule can then turn it off, and the flag reports just that forcing.
  probe.auto_stop = AutoStopMode::kTimer;
  ForceAcquisitionRules(stim_code, acq_type, probe);

  AcquisitionPanels panels;
  // The trailing 0 is passed as it stands to FindEdgesAfterPass.
  panels.window_edges = FindEdgesAfterPass(stim_code, acq_type, channels, 0);
  panels.rta = acq_class == kRtaSpectrum;
  panels.impedance = acq_type == Impedance;
  panels.propagation = TakesPropagationTime(stim_code);
  panels.component_track = acq_class == kComponentTrack;
  panels.wavelet_parameters = acq_class == kWavelet;
  // Only these four synchronous stimuli allow the half window.
  panels.half_window = stim_code == StimCode::FixedTonesSynchronous ||
                       stim_code == StimCode::SteppedTonesSynchronous ||
                       stim_code == StimCode::WavFileSynch ||
                       stim_code == StimCode::WaveletBurstSynchronous;
  panels.normalize = acq_type == SpectrumFft2ch || acq_type == SpectrumRta2ch;
  panels.hide_tones = IsFixedTones(stimulus) && acq_class == kFftSpectrum;
  panels.hold = acq_class == kFftSpectrum;
  panels.trigger = !synchronous;
  panels.totals = spectrum;
  panels.chirp_reference =
      stimulus.kind == GeneratorKind::kChirp &&
      (acq_type == ImpulseViaChirp || acq_type == FreqRespMagPhase || acq_class == kDistortion);
  panels.isolation = synchronous && (acq_type == TimeDomain1ch || acq_type == SpectrumFft1ch ||
                                     acq_class == kWavelet);
  panels.late_normalize =
      acq_class == kFreqResp || acq_type == FreqRespLiveMonitor || acq_class == kDistortion;
  panels.averaging_forced = probe.avg_on;
  // kOff here means a rule replaced the probe's kTimer.
  panels.auto_stop_forced = probe.auto_stop == AutoStopMode::kOff;
  return panels;
}

}  // namespace vireon
