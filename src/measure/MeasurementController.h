#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "calibration/LevelCalibrations.h"
#include "common/Notices.h"
#include "files/CorrectionFiles.h"
#include "files/FileContext.h"
#include "measure/ControllerPorts.h"
#include "measure/ImpedanceReference.h"
#include "measure/acquisition/AcquisitionConfig.h"
#include "measure/acquisition/AcquisitionFormats.h"
#include "measure/acquisition/AcquisitionSettings.h"
#include "measure/analysis/AcquisitionAnalysis.h"
#include "measure/analysis/PassBuilder.h"
#include "record/AnalysisContext.h"
#include "record/DataObj.h"
#include "stimulus/AcquisitionCompatibility.h"
#include "stimulus/generators/StimulusGenerator.h"
#include "stimulus/mls/MlsTables.h"
#include "stimulus/tones/SteppedToneSource.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {

class AudioInterfaceSettings;
class StreamingEngine;
struct EngineStatus;
struct StimulusSettings;
struct TimingSettings;

// What the controller measures with; owned by the program and outliving the controller.
struct MeasurementContext {
  StreamingEngine& engine;
  AudioInterfaceSettings& audio;
  StimulusSettings& stimulus;
  TimingSettings& timing;
  std::filesystem::path data_directory;  // MLS caches, per-device files
  const LevelCalibrations& calibrations;
};

// Bits of `PendingEvents`, set by whatever finishes something and consumed by the status tick.
enum PendingEvent : std::uint16_t {
  kEventStopped = 1u << 0,
  kEventStarted = 1u << 1,
  kEventAvgSetDone = 1u << 3,
};

// The status text while a synchronous run has lost its sync code: `failures` searches failed or
// locks were lost since the start.
std::string SyncLostText(std::int32_t failures);

// The measurement loop of the main window without the window: the stimulus and acquisition
// choice, the start checks, the status tick that takes each completed pass through the analysis
// and averaging, the stop paths, automatic start and stop, and the notifications. Everything
// runs on the user-interface thread; the pump services the engine on its own.
struct StartPlan;

class MeasurementController {
 public:
  MeasurementController(MeasurementContext context, ControllerPorts ports);
  ~MeasurementController();
  MeasurementController(const MeasurementController&) = delete;
  MeasurementController& operator=(const MeasurementController&) = delete;

  // Selection (the stimulus and acquisition combo boxes). A new stimulus keeps the type shown
  // when it suits it, else takes the type last picked with it, else the first that suits it.
  void SelectStimulus(StimCode stim_code);
  bool SelectAcquisition(AcqType acq_type);  // false: incompatible, the previous type stays
  void SelectPair(CompatiblePair pair);
  StimCode SelectedStimulus() const { return stim_code_; }
  AcqType SelectedAcquisition() const { return acq_type_; }
  AcquisitionSettings& Acquisition() { return acquisition_; }
  // Each type's own averaging, auto stop and sizes, restored when the type is selected.
  AcquisitionFormats& Formats() { return formats_; }
  // The trigger, the spectrum totals and the window kept for each engine class.
  AcquisitionExtras& Extras() { return extras_; }
  // What the component-tracking types measure ("Component Tracking Configuration").
  ComponentTrackSettings& Tracking() { return tracking_; }
  // The microphone correction files and the full-resolution tables the analysis divides by.
  CorrectionFiles& Corrections() { return corrections_; }
  // The analysis state the passes are converted with; post-processing converts with it too.
  AnalysisContext& Analysis() { return analysis_context_; }
  // The fixed tones (the tone-set editor's lists).
  void SetToneLists(const ToneLists& tones) { tones_ = tones; }
  const ToneLists& FixedTones() const { return tones_; }

  // The configuration files: before a save the current type's record and the chosen stimulus
  // and acquisition items are brought up to date; after a read the items read are selected
  // (an incompatible pair keeps the stimulus and takes its first compatible type) with the
  // records read. Nothing changes while a measurement runs.
  void StoreForConfiguration();
  void ApplyConfiguration();

  // "Find Window Edges": the analysis window of the time record found from its impulse peaks,
  // kept for the next passes and starts. False without a record to search.
  bool FindWindowEdges();
  // "Restart": the next pass starts the averages and the hold traces afresh.
  void RestartAverages();

  // Script-safe setters: values are limited to the ranges of the acquisition window. A smaller
  // FFT size also ends the analysis window at its last sample where it reached beyond.
  void SetFftSize(std::int64_t size);
  void SetAcqSize(std::int64_t size);
  void SetAvgTarget(std::int64_t target);

  // Start/Stop button, F12 (a start two ticks later), Esc.
  void ClickStart();
  void RequestStart();
  void ClickStop();
  // Automatic start at a date-time (days); nullopt disarms it.
  void SetAutoStart(std::optional<double> when);

  // The 100 ms status tick.
  void StatusTick();

  bool Running() const { return running_; }
  const std::string& StatusWord() const { return status_word_; }
  std::uint32_t StatusColour() const { return status_colour_; }
  std::uint16_t PendingEvents() const { return pending_events_; }
  const TDataMeas& TimeRec() const { return time_rec_; }
  const TDataMeas& FreqRec() const { return freq_rec_; }
  // The last pass as captured, for the live time plot.
  const TDataMeas& LiveTimeRec() const { return live_time_rec_; }
  // The record the primary plot shows after a pass.
  const TDataMeas& PrimaryRecord() const;
  const PassLevels& Levels() const { return levels_; }
  // The factors the inputs' counts were scaled by in this run (their roles' calibrations).
  const ChannelScales& Scales() const { return scales_; }
  // "Calc Total:" of the spectrum the primary plot shows (with its view range), as the totals
  // were set at the last pass; empty for types without totals.
  std::string SpectrumTotalsText(const TDataMeas& shown_spectrum) const;
  Notices& NoticeLog() { return notices_; }
  bool EngineOverran() const { return engine_overran_; }
  // The synchronous engine's failed searches and lost locks when the last status tick of the
  // run found it out of sync; 0 when it was in sync (or the stimulus is not synchronous).
  std::int32_t SyncLostCount() const { return sync_lost_count_; }

  ControllerEvents events;

 private:
  void SetStimulus(StimCode stim_code);  // with the window its engine class keeps
  void ChangeAcquisition(AcqType acq_type);
  void StartAcqManual();
  void StopAcqManual();
  void CommonStop();
  void ProcessPass();
  void TakeLiveSettings();
  bool FollowOutputLevels();
  void FollowPropagationTime();
  bool PrepareImpedanceReference();
  void FinishReferencePass();
  void EndReferencePass();
  bool KeepVirtualReference(const StartPlan& plan);
  void KeepReferenceTone();
  void ArmTrigger(bool asynchronous);
  bool AdvanceSteppedTone();  // true when the whole list has been measured
  void AfterPass();
  void UpdateDecayWeights();
  void TakeEngineStop();
  void ShowRunning(const EngineStatus& status);
  void DiscardCapture();
  void ConsumeStopped();
  void SetStatus(std::string text, std::uint32_t colour);
  std::string IdleText() const;

  // Texts of the file routines go to the message box port.
  class PortMessages : public MessageSink {
   public:
    explicit PortMessages(const ControllerPorts& ports) : ports_(ports) {}
    void ShowMessage(const std::string& text) override { ports_.show_message(text); }

   private:
    const ControllerPorts& ports_;
  };

  MeasurementContext context_;
  ControllerPorts ports_;
  PortMessages port_messages_{ports_};
  Notices notices_;
  CorrectionFiles corrections_;
  AcquisitionSettings acquisition_;
  AcquisitionFormats formats_;
  AcquisitionExtras extras_;
  ComponentTrackSettings tracking_;
  AnalysisContext analysis_context_;
  StimulusGenerator generator_;
  MlsTableStore mls_store_;
  std::unique_ptr<MlsTables> sync_tables_;
  std::optional<AnalysisSetup> setup_;
  TDataMeas time_rec_;
  TDataMeas freq_rec_;
  TDataMeas live_time_rec_;
  PassLevels levels_;
  PassLayout pass_layout_;
  PassState pass_state_;
  ChannelScales scales_;
  AcquisitionTrigger armed_trigger_;  // the trigger settings the engine was last given
  OutputGains played_gains_;          // the output gains the generator was last given
  SpectrumTotals totals_in_use_;      // the totals asked for at the last pass
  ToneLists tones_ = DefaultToneLists();
  std::optional<ImpedanceReference> impedance_reference_;
  bool reference_pass_ = false;         // this run measures the impedance's reference
  bool virtual_reference_ = false;      // the reference is made from the stimulus at the start
  std::vector<ReferenceTone> reference_tones_;  // a stepped reference as far as it has got
  bool stepped_list_done_ = false;              // the last pass ended the stepped list
  std::optional<int> restored_input1_;  // input 1's designation before the reference pass

  StimCode stim_code_ = StimCode::ChirpResync;
  AcqType acq_type_ = AcqType::TimeDomain1ch;
  std::map<StimCode, AcqType> last_acq_of_stimulus_;
  std::uint16_t pending_events_ = 0;
  int start_request_ticks_ = 0;
  bool running_ = false;
  bool auto_stop_ = false;
  bool engine_overran_ = false;
  std::int32_t sync_lost_count_ = 0;
  bool first_pass_ = false;
  bool trigger_mode_ = false;
  bool discard_capture_ = false;  // the next capture is not yet a steady period
  double last_pass_time_ = 0.0;
  std::int32_t pass_count_ = 0;
  int step_index_ = 0;  // the stepped tone being measured
  std::optional<SteppedToneSource> steps_;
  std::optional<double> auto_stop_at_;
  std::optional<double> auto_start_at_;
  std::string status_word_ = "ready";
  std::uint32_t status_colour_ = kStatusBlue;
};

}  // namespace vireon
