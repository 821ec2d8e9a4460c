#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "audio/engine/StreamingEngine.h"
#include "audio/settings/TDeviceCal.h"
#include "audio/sync/SyncBlockRoutines.h"
#include "calibration/LevelCalibrations.h"
#include "common/Notices.h"
#include "measure/acquisition/AcquisitionSettings.h"
#include "measure/analysis/AcquisitionAnalysis.h"
#include "measure/analysis/PassBuilder.h"
#include "stimulus/StimulusSelection.h"
#include "stimulus/mls/MlsTables.h"
#include "stimulus/tones/SteppedToneSource.h"
#include "stimulus/tones/ToneSet.h"

namespace vireon {

class AudioInterfaceSettings;
struct StimulusSettings;
struct TimingSettings;

struct StartPlanInputs {
  StimCode stim_code = StimCode::ChirpResync;
  AcqType acq_type = AcqType::TimeDomain1ch;
  const AcquisitionSettings& acquisition;
  StimulusSettings& stimulus;  // the chirp limits are put in order
  const TimingSettings& timing;
  MlsTableStore& mls_store;
  const ToneLists& tones;  // the fixed tones
  std::filesystem::path data_directory;
  // A raw capture of exactly this many samples from the first one, in place of the record the
  // acquisition analyses (the command line's capture).
  std::optional<std::int32_t> raw_capture_length{};
};

// What a start reads of the play and record devices.
struct PlanDevices {
  int play_rate = 48000;
  int record_rate = 48000;
  int play_bits = 24;
  int record_bits = 24;
  double gain1 = 0.0;  // the output gains as the audio settings' formula gives them
  double gain2 = 0.0;
  TDeviceCal play_cal;
  TDeviceCal record_cal;
  int play_device = 0;  // the engine's stream device numbers
  int record_device = 0;
  double stabilizing_ms = 0.0;
  int input1_selection = 0;  // the input designations' list indexes
  int input2_selection = 0;
  bool digital_in = false;
  // The calibration value each input's role scales it by, where one applies (calibrated, or a
  // calibration is running); the others keep their role's uncalibrated scale.
  std::array<std::optional<double>, 2> input_calibrations{};
  // The record device's channel balance, when it has a valid one.
  const TDataMeas* balance = nullptr;
};

// The devices the audio settings have chosen, as they stand, with their inputs' calibrations.
PlanDevices PlanDevicesOf(const AudioInterfaceSettings& audio,
                          const LevelCalibrations& calibrations);
// Uncalibrated devices at one rate and resolution, with the outputs' levels through the gain
// formula: what a plan without a sound card (a generated stimulus) assumes.
PlanDevices UncalibratedDevices(int rate, int bits, const StimulusSettings& stimulus);

// Where an asynchronous capture's analysed record begins, in record samples: after the sound's
// round trip through the devices (the pre-roll), and after its acoustic propagation time too for
// the stimuli that take it. 0 for the captures that begin with the stimulus (MLS ReSync, a raw
// capture) and for the synchronous engine. The capture holds the acquisition size after the
// start planned; a propagation time lengthened while measuring ends the record in zeros where it
// reaches past the capture, until the next start.
struct CaptureStart {
  std::int32_t pre_roll = 0;
  std::int32_t analysis = 0;
};
CaptureStart AsynchronousCaptureStart(StimCode stim_code, bool raw_capture,
                                      const PlanDevices& devices, double propagation_time_s);

// Everything one start decides before the engine runs.
struct StartPlan {
  AnalysisSetup setup;  // with the sizes the stimulus imposes on the acquisition settings
  StimulusSelection selection;
  ToneLists tones;                         // what the generator plays first
  std::optional<SteppedToneSource> steps;  // stepped tones: positioned after the first step
  SyncEngineSettings sync;
  EngineSettings engine;
  int play_bits = 24;
  int record_bits = 24;
  std::int32_t capture_length = 0;
  PassLayout layout;  // without the channel skew, which the engine reads at its start
  ChannelScales scales;
};

using MessagePort = std::function<void(const std::string&)>;

// The checks and preparations of a start on the chosen devices, in the order the main window
// runs them: the synchronous engine's device check (which may change both rates) and then the
// plan. Nullopt when the start must end; its reason has then gone to the notices or, for the
// chirp arrays, to the message box.
std::optional<StartPlan> PlanStart(const StartPlanInputs& inputs, AudioInterfaceSettings& audio,
                                   const LevelCalibrations& calibrations, Notices& notices,
                                   const MessagePort& show_message);
// The plan on devices already checked (or on none).
std::optional<StartPlan> PlanStartOn(const StartPlanInputs& inputs, const PlanDevices& devices,
                                     Notices& notices, const MessagePort& show_message);

// `generator` set up for the plan's stimulus, with the play device's polarity. False, with a
// notice, when it cannot play (an unusable WAV file, whose name is then cleared from `stimulus`).
bool SelectPlannedGenerator(StimulusGenerator& generator, const StartPlan& plan,
                            StimulusSettings& stimulus, Notices& notices);

// The engine configured for the plan and started with the block routines of the stimulus's
// engine class; `generator` has been selected for the plan and, with `sync_tables`, outlives
// the stream. False when the start failed.
bool StartEngine(StreamingEngine& engine, const StartPlan& plan, StimulusGenerator& generator,
                 const MlsTables& sync_tables);

}  // namespace vireon
