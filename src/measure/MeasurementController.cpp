#include "measure/MeasurementController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "audio/engine/StreamingEngine.h"
#include "audio/settings/AudioInterfaceSettings.h"
#include "audio/settings/InputDesignation.h"
#include "audio/settings/PeriodTimingSettings.h"
#include "audio/settings/TimingSettings.h"
#include "common/DateTime.h"
#include "measure/StartPlan.h"
#include "measure/TriggerSetup.h"
#include "measure/VirtualReference.h"
#include "measure/acquisition/AcquisitionPanels.h"
#include "measure/acquisition/AcquisitionTypes.h"
#include "measure/acquisition/ComponentTracking.h"
#include "measure/analysis/AnalysisWindow.h"
#include "measure/analysis/SpectrumHold.h"
#include "measure/analysis/SpectrumTotal.h"
#include "measure/analysis/SteppedToneAnalysis.h"
#include "record/AcqTypeTable.h"
#include "record/Averaging.h"
#include "record/NumericHelpers.h"
#include "stimulus/AcquisitionCompatibility.h"
#include "stimulus/CfgStim.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/mls/MlsSequence.h"

namespace vireon {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr std::string_view kNoAudioSupport = "No Audio Inteface Support (?)";
constexpr std::string_view kNeedWavFile = "Need to have a WAV file loaded...";
constexpr std::string_view kVirtualOutput2Refused =
    "\"VirtualOut2\" carries the sync code of a synchronous stimulus: choose \"VirtualOut1\"";
constexpr std::string_view kVirtualReferenceNeedsCalibrations =
    "\"VirtualOut1\" as the reference needs a calibrated Output1 and a calibrated Input 1";
constexpr std::string_view kReferenceLengthChanged =
    "The impedance reference was measured at another length: Start again to measure it anew";
constexpr std::string_view kNeedChannelBalance =
    "Need Channel Balance calibration before measuring impedance";

}  // namespace

std::string SyncLostText(std::int32_t failures) {
  return "sync lost (" + std::to_string(failures) + ")";
}

MeasurementController::MeasurementController(MeasurementContext context, ControllerPorts ports)
    : context_(context),
      ports_(std::move(ports)),
      corrections_(context.data_directory),
      mls_store_(context.data_directory),
      sync_tables_(std::make_unique<MlsTables>(GenerateMlsTables(MlsRegister::SyncCode()))) {
  analysis_context_.Correction = [this](std::uint8_t input_kind, double frequency) {
    return corrections_.GridCorrection(input_kind, frequency);
  };
  analysis_context_.FullCorrection = [this](FullCorrectionInstance instance,
                                            std::int32_t fft_length, std::int32_t sample_rate) {
    const AcquisitionSettings& acquisition = setup_ ? setup_->acquisition : acquisition_;
    const std::string late_file = acquisition.use_late_eq ? acquisition.late_eq_file : "";
    return corrections_.FullTable(instance, late_file, fft_length, sample_rate, port_messages_,
                                  notices_);
  };
}

MeasurementController::~MeasurementController() {
  if (running_) StopAcqManual();
}

void MeasurementController::SelectStimulus(StimCode stim_code) {
  if (running_) return;
  std::optional<CompatiblePair> pair = CompatiblePair::Of(stim_code, acq_type_);
  const auto remembered = last_acq_of_stimulus_.find(stim_code);
  if (!pair && remembered != last_acq_of_stimulus_.end()) {
    pair = CompatiblePair::Of(stim_code, remembered->second);
  }
  if (!pair) pair = CompatiblePair::First(stim_code);
  if (pair) {
    SelectPair(*pair);
  } else {
    SetStimulus(stim_code);
  }
}

void MeasurementController::SelectPair(CompatiblePair pair) {
  if (running_) return;
  SetStimulus(pair.Stimulus());
  if (pair.Acquisition() == acq_type_) {
    ForceAcquisitionRules(stim_code_, acq_type_, acquisition_);
  } else {
    ChangeAcquisition(pair.Acquisition());
  }
}

void MeasurementController::SetStimulus(StimCode stim_code) {
  stim_code_ = stim_code;
  acquisition_.window = FactsOf(stim_code).engine == EngineKind::kSynchronous
                            ? extras_.window_sync
                            : extras_.window_async;
}

bool MeasurementController::SelectAcquisition(AcqType acq_type) {
  if (running_ || !IsAcquisitionCompatible(stim_code_, acq_type)) return false;
  ChangeAcquisition(acq_type);
  last_acq_of_stimulus_[stim_code_] = acq_type;
  return true;
}

bool MeasurementController::FindWindowEdges() {
  if (time_rec_.FNumPoints < 2) return false;
  const WindowEdgesFound found = FindAnalysisWindowEdges(time_rec_);
  pass_state_.window_edges = std::pair(found.start, found.end);
  SetAnalysisWindow(time_rec_, found.start, found.end, false);
  return true;
}

void MeasurementController::RestartAverages() {
  time_rec_.FAvgCount = 0;
  freq_rec_.FAvgCount = 0;
  RestartSpectrumHold(freq_rec_);
  first_pass_ = true;
}

void MeasurementController::StoreForConfiguration() {
  formats_.Store(acq_type_, acquisition_);
  const auto stimuli = StimulusTypes();
  const auto chosen =
      std::find_if(stimuli.begin(), stimuli.end(),
                   [this](const StimulusType& type) { return type.code == stim_code_; });
  if (chosen != stimuli.end()) extras_.stimulus_item = static_cast<int>(chosen - stimuli.begin());
  extras_.acquisition_item = ItemOfAcqType(acq_type_);
}

void MeasurementController::ApplyConfiguration() {
  const auto stimuli = StimulusTypes();
  if (running_ || extras_.stimulus_item < 0 ||
      extras_.stimulus_item >= static_cast<int>(stimuli.size())) {
    return;
  }
  const StimulusType& stimulus = stimuli[extras_.stimulus_item];
  SetStimulus(stimulus.code);
  const std::optional<AcqType> acq_type = AcqTypeOfItem(extras_.acquisition_item);
  if (acq_type && IsAcquisitionCompatible(stim_code_, *acq_type)) {
    acq_type_ = *acq_type;
  } else if (const std::optional<AcqType> first = FirstCompatibleAcquisition(stim_code_)) {
    acq_type_ = *first;
  }
  formats_.Apply(acq_type_, acquisition_);
  ForceAcquisitionRules(stim_code_, acq_type_, acquisition_);
}

void MeasurementController::ChangeAcquisition(AcqType acq_type) {
  formats_.Store(acq_type_, acquisition_);
  acq_type_ = acq_type;
  formats_.Apply(acq_type_, acquisition_);
  ForceAcquisitionRules(stim_code_, acq_type_, acquisition_);
}

void MeasurementController::SetFftSize(std::int64_t size) {
  acquisition_.fft_size = LimitFftSize(size);
  const StimulusType& type = FactsOf(stim_code_);
  const AcqClass acq_class = FactsOf(acq_type_).acq_class;
  const bool keeps_larger =
      type.engine == EngineKind::kSynchronous || stim_code_ == StimCode::ChirpResync;
  const bool stepped_response = type.stepped && acq_class == AcqClass::kFreqResp;
  if (keeps_larger) {
    acquisition_.acq_size = std::max(acquisition_.acq_size, acquisition_.fft_size);
  } else if (!(acq_class == AcqClass::kTime || acq_class == AcqClass::kComponentTrack ||
               stepped_response)) {
    acquisition_.acq_size = acquisition_.fft_size;
  }
  // An analysis window reaching past the new length ends at its last sample, for this record and
  // the passes to come.
  const std::int32_t last = acquisition_.fft_size - 1;
  if (time_rec_.FNumPoints >= 2 && time_rec_.FWinEnd >= last) {
    pass_state_.window_edges = std::pair(std::min(time_rec_.FWinStart, last - 1), last);
    SetAnalysisWindow(time_rec_, pass_state_.window_edges->first, last, false);
  }
}

void MeasurementController::SetAcqSize(std::int64_t size) {
  acquisition_.acq_size = LimitAcqSize(size);
}

void MeasurementController::SetAvgTarget(std::int64_t target) {
  acquisition_.avg_target = LimitAvgTarget(target);
}

void MeasurementController::ClickStart() {
  if (running_) {
    ClickStop();
    return;
  }
  const TADDASettings& audio = context_.audio.Settings();
  if (!context_.audio.HasDevices() || !context_.audio.Ready() ||
      !context_.engine.QueryOutputFormat(context_.audio.StreamDeviceNumber(WaveDirection::kPlay),
                                         audio.PlayRate, audio.PlayBits) ||
      !context_.engine.QueryInputFormat(context_.audio.StreamDeviceNumber(WaveDirection::kRecord),
                                        audio.RecRate, audio.RecBits)) {
    ports_.show_message(std::string(kNoAudioSupport));
    return;
  }
  if (FactsOf(stim_code_).kind == GeneratorKind::kWavFile &&
      context_.stimulus.wav_file_name.empty()) {
    ports_.show_message(std::string(kNeedWavFile));
    return;
  }
  if (acq_type_ == AcqType::Impedance && !context_.calibrations.BalanceValid()) {
    ports_.show_message(std::string(kNeedChannelBalance));
    ports_.calibrate_balance();
    return;
  }
  if (const std::optional<std::string> unavailable = UnavailableAnalysisMessage(acq_type_)) {
    ports_.show_message(*unavailable);
    return;
  }
  if (!PrepareImpedanceReference()) return;
  auto_stop_ = false;
  engine_overran_ = false;
  sync_lost_count_ = 0;
  first_pass_ = true;
  StartAcqManual();
  if (!running_) EndReferencePass();
}

// A synchronous impedance measures its drive on input 1 first, in the source's role, unless a
// reference of this stimulus is kept. False when the user cancelled.
bool MeasurementController::PrepareImpedanceReference() {
  reference_pass_ = false;
  virtual_reference_ = false;
  reference_tones_.clear();
  if (acq_type_ != AcqType::Impedance || !TakesReferencePass(stim_code_)) return true;
  if (impedance_reference_ && impedance_reference_->stim_code == stim_code_) return true;
  const std::optional<int> source = ports_.choose_reference_source();
  if (!source) return false;
  if (IsVirtualReference(*source)) {
    // The synchronous stimuli play on output 1 alone: output 2 carries the sync code.
    if (*source != kVirtualOutput1Reference) {
      ports_.show_message(std::string(kVirtualOutput2Refused));
      return false;
    }
    virtual_reference_ = true;
    return true;
  }
  const int input1 = context_.audio.Soundcards().input1_designation;
  const int input2 = context_.audio.Soundcards().input2_designation;
  restored_input1_ = input1;
  context_.audio.SetInputDesignations(ReferenceDesignation(*source).value_or(input1), input2);
  reference_pass_ = true;
  return true;
}

// "VirtualOut1": the drive known in volts from the stimulus and output 1's calibration, so the
// device must be read in volts too. False, the start refused, without both calibrations.
bool MeasurementController::KeepVirtualReference(const StartPlan& plan) {
  virtual_reference_ = false;
  const TargetCalibration output = context_.calibrations.CalibrationOf(kOutput1Target);
  const int slot = CalibrationSlotOf(context_.audio.Soundcards().input1_designation);
  const bool input_calibrated =
      slot >= 0 && context_.calibrations.CalibrationOf(InputTarget(1, slot).index).calibrated;
  if (!output.calibrated || !input_calibrated) {
    ports_.show_message(std::string(kVirtualReferenceNeedsCalibrations));
    return false;
  }
  // Each pass goes through the analysis a real reference pass takes, into records of its own.
  const auto analysed = [&](const StartPlan& played) -> std::optional<TDataMeas> {
    std::optional<TDataMeas> pass =
        VirtualReferencePass(played, context_.stimulus, output.value, notices_);
    if (!pass) return std::nullopt;
    AnalysisSetup setup = played.setup;
    if (setup.mls_order > 0) setup.mls_tables = &mls_store_.Tables();
    TDataMeas time_rec;
    TDataMeas freq_rec;
    PassState state;
    AnalysisContext context = analysis_context_;
    AnalysePass(std::move(*pass), setup, time_rec, freq_rec, state, context);
    return time_rec;
  };
  ImpedanceReference reference;
  reference.stim_code = stim_code_;
  reference.scale = plan.scales.a;
  if (plan.steps) {
    // Every tone of the list, played as its step plays it.
    SteppedToneSource steps = *plan.steps;
    StartPlan step = plan;
    for (int k = 0; steps.NextStep(k, step.tones); ++k) {
      const TSinePars* tone = ToneAt(step.tones, 1, 1);
      if (tone == nullptr || !(tone->Frequency > 0)) continue;
      const std::optional<TDataMeas> time_rec = analysed(step);
      if (!time_rec) return false;
      reference.tones.push_back({.frequency = tone->Frequency,
                                 .value = ToneValue(*time_rec, 0, tone->Frequency,
                                                    plan.setup.acquisition.window,
                                                    analysis_context_)});
    }
  } else {
    const std::optional<TDataMeas> time_rec = analysed(plan);
    if (!time_rec) return false;
    reference.spectrum = ImpedanceSpectrum(*time_rec);
  }
  impedance_reference_ = std::move(reference);
  return true;
}

// The drive at the stepped tone just measured, input 1 reading the source.
void MeasurementController::KeepReferenceTone() {
  const TSinePars* tone = ToneAt(setup_->tones, 1, 1);
  if (tone == nullptr || !(tone->Frequency > 0)) return;
  reference_tones_.push_back(
      {.frequency = tone->Frequency,
       .value = ToneValue(time_rec_, 0, tone->Frequency, setup_->acquisition.window,
                          analysis_context_)});
}

// The reference kept, input 1 back in its role, and the measurement of the device goes on as
// one run: no stop is reported in between.
void MeasurementController::FinishReferencePass() {
  const bool stepped = FactsOf(stim_code_).stepped;
  impedance_reference_ =
      ImpedanceReference{.stim_code = stim_code_,
                         .spectrum = stepped ? std::vector<std::complex<double>>{}
                                             : ImpedanceSpectrum(time_rec_),
                         .tones = std::move(reference_tones_),
                         .scale = scales_.a};
  reference_tones_.clear();
  StopAcqManual();
  pending_events_ &= static_cast<std::uint16_t>(~kEventStopped);
  ports_.reference_measured();
  first_pass_ = true;
  StartAcqManual();
  if (!running_) pending_events_ |= kEventStopped;
}

void MeasurementController::RequestStart() {
  if (!running_ && start_request_ticks_ == 0) start_request_ticks_ = 2;
}

void MeasurementController::ClickStop() {
  CommonStop();
  if (!running_) SetStatus(IdleText(), kStatusBlue);
}

void MeasurementController::SetAutoStart(std::optional<double> when) {
  auto_start_at_ = when && *when > ports_.now() ? when : std::nullopt;
  if (!running_) SetStatus(IdleText(), kStatusBlue);
}

void MeasurementController::StartAcqManual() {
  StartPlanInputs inputs{.stim_code = stim_code_,
                         .acq_type = acq_type_,
                         .acquisition = acquisition_,
                         .stimulus = context_.stimulus,
                         .timing = context_.timing,
                         .mls_store = mls_store_,
                         .tones = tones_,
                         .data_directory = context_.data_directory};
  std::optional<StartPlan> plan = PlanStart(inputs, context_.audio, context_.calibrations, notices_, ports_.show_message);
  if (!plan) return;
  if (virtual_reference_ && !KeepVirtualReference(*plan)) return;
  if (acq_type_ == AcqType::Impedance && TakesReferencePass(stim_code_) && !reference_pass_ &&
      impedance_reference_) {
    const bool stepped = FactsOf(stim_code_).stepped;
    const auto bins = static_cast<std::size_t>(Pow2Floor(plan->setup.acquisition.acq_size) / 2 + 1);
    if (!stepped && impedance_reference_->spectrum.size() != bins) {
      impedance_reference_.reset();
      ports_.show_message(std::string(kReferenceLengthChanged));
      return;
    }
    // V is input 1's reference in the scale it measures the device with, times the probes'
    // balance.
    if (stepped) {
      plan->setup.impedance.reference_tones = &impedance_reference_->tones;
    } else {
      plan->setup.impedance.reference = &impedance_reference_->spectrum;
    }
    plan->setup.impedance.reference_factor =
        context_.audio.ProbeBalanceRatio() * plan->scales.a / impedance_reference_->scale;
  }

  pending_events_ &= static_cast<std::uint16_t>(~(kEventStopped | 1u << 2 | kEventAvgSetDone));
  acquisition_ = plan->setup.acquisition;
  time_rec_ = TDataMeas();
  time_rec_.FAvgType = static_cast<std::uint8_t>(acquisition_.avg_type);
  time_rec_.FAvgTarget = acquisition_.avg_on ? acquisition_.avg_target : 1;
  time_rec_.FSpareInt = plan->layout.two_channels ? 2 : 1;
  time_rec_.FWindowType = acquisition_.window;
  PrepareFrequencyRecord(freq_rec_, plan->setup);
  analysis_context_.FftLength = acquisition_.fft_size;
  analysis_context_.ConverterDelay = plan->setup.converter_delay;
  analysis_context_.AcquisitionType = acq_type_;
  analysis_context_.AcquisitionWindow = acquisition_.window;
  analysis_context_.FrequencyDependentWindow = acquisition_.flex_window;
  analysis_context_.MeasurementRunning = true;
  analysis_context_.CrossSpectra = {};
  pass_layout_ = plan->layout;
  // The window edges found or set before stay the analysis window of the new passes.
  PassState fresh;
  fresh.window_edges = pass_state_.window_edges;
  pass_state_ = fresh;
  scales_ = plan->scales;
  step_index_ = 0;
  steps_ = std::move(plan->steps);
  pass_count_ = 0;
  auto_stop_at_.reset();

  StreamingEngine& engine = context_.engine;
  engine.Meters().Reset();
  ArmTrigger(plan->setup.asynchronous);
  if (!SelectPlannedGenerator(generator_, *plan, context_.stimulus, notices_)) return;
  played_gains_ = plan->selection.gains;
  const bool started = StartEngine(engine, *plan, generator_, *sync_tables_);
  setup_ = std::move(plan->setup);
  setup_->tones = plan->tones;
  setup_->tracking = tracking_;
  if (setup_->mls_order > 0) setup_->mls_tables = &mls_store_.Tables();

  if (!started) {
    analysis_context_.MeasurementRunning = false;
    return;
  }
  discard_capture_ = setup_->asynchronous && IsMls(setup_->generator);
  pass_layout_.skew = engine.Skew();
  setup_->fractional_skew_s = engine.Skew().time_correction;
  running_ = true;
  ports_.set_pump(true);
  pending_events_ |= kEventStarted;
}

// However a reference pass ends, input 1 goes back to its role.
void MeasurementController::EndReferencePass() {
  reference_pass_ = false;
  if (!restored_input1_) return;
  context_.audio.SetInputDesignations(*restored_input1_,
                                      context_.audio.Soundcards().input2_designation);
  restored_input1_.reset();
}

void MeasurementController::StopAcqManual() {
  EndReferencePass();
  pending_events_ |= kEventStopped;
  context_.engine.StopStreaming();
  ports_.set_pump(false);
  running_ = false;
  analysis_context_.MeasurementRunning = false;
  pass_count_ = 0;
}

void MeasurementController::CommonStop() {
  if (running_) StopAcqManual();
  context_.engine.Meters().Reset();
  ports_.redraw_plots();
}

void MeasurementController::StatusTick() {
  // The pump may not show what it had to say on stopping a stream: it waits for this thread.
  for (const std::string& text : context_.engine.TakeMessages()) ports_.show_message(text);
  EngineStatus& status = context_.engine.Status();
  const double now = ports_.now();
  if (running_ && status.stop_request.load(std::memory_order_acquire)) TakeEngineStop();

  if (start_request_ticks_ > 0 && --start_request_ticks_ == 0) ClickStart();
  if (auto_start_at_ && now >= *auto_start_at_) {
    auto_start_at_.reset();
    RequestStart();
    events.OnAutoStart();
  }
  if (running_ && auto_stop_at_ && now >= *auto_stop_at_) {
    auto_stop_at_.reset();
    ClickStop();
    auto_stop_ = true;
    SetStatus("auto stop", kStatusBlue);
    events.OnAutoStopTimer();
  }

  if (pending_events_ & kEventAvgSetDone) {
    pending_events_ &= static_cast<std::uint16_t>(~kEventAvgSetDone);
    events.OnAcqAvgSetDone();
    StopAcqManual();
    if (engine_overran_) {
      SetStatus("oops", kStatusRed);
    } else {
      SetStatus(auto_stop_ ? "auto stop" : IdleText(), kStatusBlue);
    }
    ConsumeStopped();
    return;
  }
  if (pending_events_ & kEventStarted) {
    pending_events_ &= static_cast<std::uint16_t>(~kEventStarted);
    events.OnStarted();
  }
  if (running_) {
    ShowRunning(status);
    if (!FollowOutputLevels() && status.capture_complete.load(std::memory_order_acquire)) {
      if (discard_capture_) {
        DiscardCapture();
      } else {
        ProcessPass();
        AfterPass();
      }
    }
  }
  ConsumeStopped();
}

// A synchronous run without its sync code coming back never completes a pass: the user sees
// that, and how often the search failed, rather than a run that seems to go on normally.
void MeasurementController::ShowRunning(const EngineStatus& status) {
  const bool out_of_sync =
      !setup_->asynchronous && !status.sync_good.load(std::memory_order_acquire);
  sync_lost_count_ =
      out_of_sync ? status.sync_failures.load(std::memory_order_acquire) : std::int32_t{0};
  if (sync_lost_count_ > 0) {
    SetStatus(SyncLostText(sync_lost_count_), kStatusRed);
    return;
  }
  const TriggerPhase phase =
      context_.engine.Asynchronous().trigger_phase.load(std::memory_order_acquire);
  const bool armed = phase == TriggerPhase::kFilling || phase == TriggerPhase::kArmed;
  SetStatus(!trigger_mode_ ? "running" : armed ? "trig:Armed" : "*run*", kStatusGreen);
}

// The first capture of an MLS ReSync run begins with the sequence itself, before the response
// has become periodic (the round trip's silence, the device's start-up transient): the circular
// recovery needs a whole steady period, so that capture is dropped and the next one taken.
void MeasurementController::DiscardCapture() {
  discard_capture_ = false;
  context_.engine.Asynchronous().RestartCapture();
  context_.engine.Status().capture_complete.store(false, std::memory_order_release);
}

// An underrun or overrun that stops a running measurement is a speed error of the machine; the
// softer "oops" is kept for one noticed at the controller's own stop.
void MeasurementController::TakeEngineStop() {
  const EngineStatus& status = context_.engine.Status();
  engine_overran_ = status.playback_underrun.load(std::memory_order_acquire) ||
                    status.record_overrun.load(std::memory_order_acquire);
  StopAcqManual();
  SetStatus(engine_overran_ ? "SpeedError!!" : IdleText(),
            engine_overran_ ? kStatusRed : kStatusBlue);
}

void MeasurementController::ConsumeStopped() {
  if ((pending_events_ & kEventStopped) == 0 || running_) return;
  pending_events_ &= static_cast<std::uint16_t>(~kEventStopped);
  events.OnStopped();
}

void MeasurementController::ProcessPass() {
  StreamingEngine& engine = context_.engine;
  const Captures& captures = engine.CaptureBuffers();
  const std::int32_t captured = setup_->asynchronous
                                    ? engine.Asynchronous().captured.load(std::memory_order_acquire)
                                    : captures.length;
  FollowPropagationTime();
  TDataMeas pass = BuildPass(captures, captured, pass_layout_, scales_, levels_);
  if (trigger_mode_) {
    SetStatus("TRIG:RUN", kStatusGreen);
    events.OnTrigger();
    if (extras_.trigger.free_run_after_trigger) {
      // Later passes run free, without waiting for the level again.
      engine.Asynchronous().trigger.Store(TriggerSettings{});
      trigger_mode_ = false;
    }
  }
  TakeLiveSettings();
  if (first_pass_) {
    pass_count_ = 0;
    first_pass_ = false;
  } else {
    ++pass_count_;
  }

  live_time_rec_ = pass;
  UpdateDecayWeights();
  AnalysePass(std::move(pass), *setup_, time_rec_, freq_rec_, pass_state_, analysis_context_);
  time_rec_.FTimeStamp = freq_rec_.FTimeStamp = ports_.now();

  events.OnBeforeAcqPlot();
  ports_.redraw_plots();
  events.OnAfterAcqPlot();
  const bool stepped = FactsOf(stim_code_).stepped;
  // The next tone is posted before the capture is released, so that no capture of the last
  // tone's sound is taken for it.
  bool list_done = false;
  if (stepped) {
    if (setup_->asynchronous) engine.Asynchronous().HoldCapture();
    if (reference_pass_) KeepReferenceTone();
    list_done = AdvanceSteppedTone();
  }
  stepped_list_done_ = list_done;
  // The capture is taken: the engine may fill the next one, and this one is never taken twice.
  if (setup_->asynchronous && !stepped) engine.Asynchronous().RestartCapture();
  engine.Status().capture_complete.store(false, std::memory_order_release);
  events.OnAcqBurst();
  if (!stepped || list_done) events.OnAcqOnceDone();
}

// What the user changes in the acquisition window while measuring acts from the next pass; the
// sizes, the averaging and the stimulus stay those the start planned the engine for.
void MeasurementController::TakeLiveSettings() {
  AcquisitionSettings& analysed = setup_->acquisition;
  const AcquisitionSettings& live = acquisition_;
  // Bands of another width cannot be averaged with the old ones.
  if (live.rta_resolution != analysed.rta_resolution) RestartAverages();
  analysed.rta_resolution = live.rta_resolution;
  analysed.find_edges_each = live.find_edges_each;
  analysed.window = live.window;
  analysed.normalize = live.normalize;
  analysed.flex_window = live.flex_window;
  analysed.hide_tones = live.hide_tones;
  analysed.hide_bandwidth_bins = live.hide_bandwidth_bins;
  analysed.max_hold = live.max_hold;
  analysed.min_hold = live.min_hold;
  analysed.use_ideal_norm = live.use_ideal_norm;
  time_rec_.FWindowType = live.window;
  analysis_context_.AcquisitionWindow = live.window;
  analysis_context_.FrequencyDependentWindow = live.flex_window;
  totals_in_use_ = extras_.totals;
  // The capture that begins after this pass waits for the level as it is set now.
  if (extras_.trigger != armed_trigger_) ArmTrigger(setup_->asynchronous);
}

// A level the user sets while measuring plays from the engine's next block (asynchronous) or
// period (synchronous); the engine captures from the first one that holds only the new level, a
// capture of the old one is dropped, and the averages start again. True when the level changed.
bool MeasurementController::FollowOutputLevels() {
  const TADDASettings& formats = context_.audio.Settings();
  const OutputGains gains{formats.Gain1, formats.Gain2};
  if (gains == played_gains_) return false;
  played_gains_ = gains;
  StreamingEngine& engine = context_.engine;
  if (setup_->asynchronous) engine.Asynchronous().HoldCapture();
  generator_.PostOutputGains(gains);
  engine.Status().capture_complete.store(false, std::memory_order_release);
  setup_->output1_gain = gains.output1;
  RestartAverages();
  return true;
}

// A propagation time the user sets while measuring moves the start of the record taken from
// the capture at hand.
void MeasurementController::FollowPropagationTime() {
  double& analysed = setup_->acquisition.propagation_time_s;
  if (acquisition_.propagation_time_s == analysed) return;
  analysed = acquisition_.propagation_time_s;
  pass_layout_.offset =
      AsynchronousCaptureStart(stim_code_, false, PlanDevicesOf(context_.audio, context_.calibrations), analysed)
          .analysis;
}

// Only the asynchronous capture waits for the level trigger.
void MeasurementController::ArmTrigger(bool asynchronous) {
  armed_trigger_ = extras_.trigger;
  TriggerSettings trigger;
  if (asynchronous) {
    trigger = EngineTrigger(extras_.trigger, scales_,
                            context_.audio.DeviceCal(WaveDirection::kRecord).latency);
  }
  context_.engine.Asynchronous().trigger.Store(trigger);
  trigger_mode_ = trigger.armed;
}

// The "Decay" average forgets with the time constant `AvgTarget` seconds, by the time between
// passes; the first pass of a start replaces.
void MeasurementController::UpdateDecayWeights() {
  const double now = ports_.now();
  DecayWeights weights;
  if (pass_count_ > 0 && acquisition_.avg_on && acquisition_.avg_type == kAverageDecay) {
    const double elapsed_s = (now - last_pass_time_) * kSecondsPerDay;
    weights.Old = std::exp(-elapsed_s / std::max(acquisition_.avg_target, 1));
    weights.New = 1.0 - weights.Old;
  }
  analysis_context_.Decay = weights;
  last_pass_time_ = now;
}

bool MeasurementController::AdvanceSteppedTone() {
  ++step_index_;
  ToneLists next;
  bool list_done = false;
  if (!steps_->NextStep(step_index_, next)) {
    // The whole list is measured: one more average, and the list starts again.
    TDataMeas& primary = FactsOf(acq_type_).shows_time ? time_rec_ : freq_rec_;
    primary.FAvgCount = std::min(primary.FAvgCount + 1, std::max(primary.FAvgTarget, 1));
    list_done = true;
    step_index_ = 0;
    steps_->NextStep(0, next);
  }
  generator_.PostToneLists(next);
  setup_->tones = std::move(next);
  return list_done;
}

void MeasurementController::AfterPass() {
  if (!running_) return;
  if (reference_pass_) {
    // A stepped reference takes every tone of the list first.
    if (!FactsOf(stim_code_).stepped || stepped_list_done_) FinishReferencePass();
    return;
  }
  const double now = ports_.now();
  if (acquisition_.auto_stop == AutoStopMode::kTimer && !auto_stop_at_) {
    auto_stop_at_ =
        now + LimitAutoStopSeconds(std::abs(acquisition_.auto_stop_seconds)) / kSecondsPerDay;
  }
  if (FactsOf(acq_type_).single_pass) {
    auto_stop_ = true;
    ClickStop();
    SetStatus("auto stop", kStatusBlue);
    return;
  }
  const bool asynchronous_time =
      FactsOf(acq_type_).acq_class == AcqClass::kTime && setup_->asynchronous;
  const TDataMeas& primary = PrimaryRecord();
  const bool averaging = primary.FAvgTarget >= 1 && (acquisition_.avg_on || asynchronous_time);
  const bool target_reached =
      acquisition_.auto_stop == AutoStopMode::kAvgs && primary.FAvgCount >= primary.FAvgTarget;
  const bool single_capture = asynchronous_time && acquisition_.avg_type != kAverageDecay;
  if (averaging && (target_reached || single_capture)) {
    auto_stop_ = true;
    pending_events_ |= kEventAvgSetDone;
    context_.engine.StopStreaming();
    events.OnAutoStopAvgLimit();
  }
}

const TDataMeas& MeasurementController::PrimaryRecord() const {
  return FactsOf(acq_type_).shows_time ? time_rec_ : freq_rec_;
}

std::string MeasurementController::SpectrumTotalsText(const TDataMeas& shown_spectrum) const {
  if (!PanelsFor(stim_code_, acq_type_).totals) return {};
  return vireon::SpectrumTotalsText(shown_spectrum, totals_in_use_);
}

void MeasurementController::SetStatus(std::string text, std::uint32_t colour) {
  if (text == status_word_ && colour == status_colour_) return;
  status_word_ = std::move(text);
  status_colour_ = colour;
  ports_.status_changed();
}

std::string MeasurementController::IdleText() const {
  if (!auto_start_at_) return "ready";
  return FormatDateTime(*auto_start_at_).value_or("ready");
}

}  // namespace vireon
