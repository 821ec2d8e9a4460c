/*
 * Turns settings and device facts into a StartPlan before any audio runs, and then applies that
 * plan. PlanStart rejects a machine without devices, runs the synchronous device check where the
 * stimulus needs it, reads the devices into PlanDevices, and hands them to PlanStartOn.
 * PlanStartOn fills the analysis setup, the stimulus selection, the chirp spectra or the MLS
 * order, the tones, the engine settings, the capture layout and the input scales. The chirp and
 * MLS steps rewrite the acquisition sizes, and a raw capture length overrides them afterwards.
 * SelectPlannedGenerator and StartEngine then consume the finished plan; failures go to notices or
 * to show_message.
 */
#include "measure/StartPlan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/engine/AsyncBlockRoutines.h"
#include "audio/engine/InputFrames.h"
#include "audio/engine/StreamFormats.h"
#include "audio/settings/AudioInterfaceSettings.h"
#include "audio/settings/InputDesignation.h"
#include "audio/settings/PeriodTimingSettings.h"
#include "audio/settings/TimingSettings.h"
#include "common/VireonError.h"
#include "measure/SyncStartCheck.h"
#include "measure/acquisition/AcquisitionPanels.h"
#include "measure/acquisition/AcquisitionTypes.h"
#include "measure/analysis/ChirpDeconvolution.h"
#include "record/AcqTypeTable.h"
#include "stimulus/CfgStim.h"
#include "stimulus/generators/ChirpGenerator.h"
#include "stimulus/generators/WavStimulusLoader.h"
#include "stimulus/mls/MlsSequence.h"
#include "stimulus/output/OutputGain.h"
#include "stimulus/output/StimulusPeriod.h"

namespace vireon {
namespace {

// When the tables for the requested MLS length cannot be built, the plan retries with this length
// and writes it back into the stimulus settings.
constexpr int kFallbackMlsLength = 4096;

// The types whose record is the chirp's capture: those that deconvolve or transform the sweep.
bool TakesChirpCaptureLength(AcqType acq_type) {
  const AcqClass acq_class = FactsOf(acq_type).acq_class;
  return acq_type == AcqType::ImpulseViaChirp || acq_type == AcqType::FreqRespMagPhase ||
         acq_type == AcqType::Impedance || acq_class == AcqClass::kFftSpectrum ||
         acq_class == AcqClass::kDistortion;
}

// Start and stop in ascending order, at least 0.01 Hz apart.
void OrderChirpLimits(ChirpSettings& chirp) {
  if (chirp.start_hz > chirp.stop_hz) std::swap(chirp.start_hz, chirp.stop_hz);
  // For example, limits of 20000 and 20 become 20 and 20000, and equal limits of 1000 become 1000
  // and 1000.01, so the sweep never has a zero span.
  if (chirp.start_hz == chirp.stop_hz) chirp.stop_hz += 0.01;
}

InputRole RoleOf(int list_index, bool digital) {
  if (digital) return InputRole::kDigital;
  // A digital input overrides any list index; otherwise list indexes 0 and 1 are probes and higher
  // indexes are microphone or line inputs.
  return list_index <= 1 ? InputRole::kProbe : InputRole::kMicrophoneOrLine;
}

// A digital input's counts are fractions of full scale whatever its role; the other inputs take
// their role's calibration where one applies.
double InputScale(const PlanDevices& devices, int input) {
  const int selection = input == 0 ? devices.input1_selection : devices.input2_selection;
  const InputRole role = RoleOf(selection, devices.digital_in);
  const std::optional<double> calibration =
      devices.input_calibrations[static_cast<std::size_t>(input)];
  // A digital input, or an input without a calibration value, takes the uncalibrated scale of its
  // role.
  if (role == InputRole::kDigital || !calibration) return UncalibratedScale(role);
  return *calibration;
}

std::uint8_t InputKindOf(int list_index) {
  // A negative calibration slot is clamped to 0, so an input without a slot reports kind 0.
  return static_cast<std::uint8_t>(std::max(CalibrationSlotOf(list_index), 0));
}

// The synchronous engine plays and records on one device, at a rate usable for it.
bool CheckSynchronous(AudioInterfaceSettings& audio, Notices& notices) {
  const std::string& play = audio.DeviceName(WaveDirection::kPlay);
  const std::string& record = audio.DeviceName(WaveDirection::kRecord);
  // The devices count as one when the names are equal or when the record device is the one matched
  // to the play device.
  const bool same_device = play == record || audio.MatchingRecordDevice(play) == record;
  const SyncStartResult check =
      CheckSynchronousStart(same_device, audio.Settings().RecRate,
                            SyncUsableRates(audio.DeviceCal(WaveDirection::kPlay)));
  // On failure only the notice is sent; neither rate is changed.
  if (check.result != kSyncStartOk) {
    notices.Notice(std::string(SyncStartNotice(check.result)));
    return false;
  }
  // Both directions are set to the rate the check chose, which may differ from the RecRate it was
  // given.
  audio.SelectRate(check.rate, WaveDirection::kPlay);
  audio.SelectRate(check.rate, WaveDirection::kRecord);
  return true;
}

}  // namespace

PlanDevices PlanDevicesOf(const AudioInterfaceSettings& audio,
                          const LevelCalibrations& calibrations) {
  const TADDASettings& formats = audio.Settings();
  return {.play_rate = formats.PlayRate,
          .record_rate = formats.RecRate,
          .play_bits = formats.PlayBits,
          .record_bits = formats.RecBits,
          .gain1 = formats.Gain1,
          .gain2 = formats.Gain2,
          .play_cal = audio.DeviceCal(WaveDirection::kPlay),
          .record_cal = audio.DeviceCal(WaveDirection::kRecord),
          .play_device = audio.StreamDeviceNumber(WaveDirection::kPlay),
          .record_device = audio.StreamDeviceNumber(WaveDirection::kRecord),
          .stabilizing_ms = audio.StabilizingTimeMs(),
          .input1_selection = formats.InSel1,
          .input2_selection = formats.InSel2,
          .digital_in = audio.UsesDigital(WaveDirection::kRecord),
          .input_calibrations = {calibrations.InputScale(1, CalibrationSlotOf(formats.InSel1)),
                                 calibrations.InputScale(2, CalibrationSlotOf(formats.InSel2))},
          .balance = calibrations.BalanceCurve()};
}

PlanDevices UncalibratedDevices(int rate, int bits, const StimulusSettings& stimulus) {
  // Only the rates, resolutions, gains and stabilizing time are set; the device calibrations stay
  // default-constructed, both selections stay at 0, and there are no input calibrations or
  // balance.
  PlanDevices devices;
  devices.play_rate = devices.record_rate = rate;
  devices.play_bits = devices.record_bits = bits;
  devices.gain1 = OutputGain({.level_db = stimulus.output1_db});
  devices.gain2 = OutputGain({.level_db = stimulus.output2_db});
  devices.stabilizing_ms = devices.play_cal.stabilizing_ms;
  return devices;
}

CaptureStart AsynchronousCaptureStart(StimCode stim_code, bool raw_capture,
                                      const PlanDevices& devices, double propagation_time_s) {
  const StimulusType& type = FactsOf(stim_code);
  // Synchronous stimuli, raw captures and MLS stimuli that resync all start their analysis at
  // sample 0.
  if (type.engine != EngineKind::kAsynchronous || raw_capture ||
      (type.resync && IsMls(type.kind))) {
    return {};
  }
  const int record_rate = devices.record_rate;
  const int play_rate = devices.play_rate;
  const std::int32_t output_latency = devices.play_cal.latency;
  const std::int32_t input_latency = devices.record_cal.latency;
  const std::int32_t pre_roll =
      AsynchronousPreRoll(record_rate, play_rate, output_latency, input_latency);
  // Without a propagation time, the analysis starts right at the end of the pre-roll.
  if (!TakesPropagationTime(stim_code)) return {pre_roll, pre_roll};
  return {pre_roll, AnalysisStartOffset(record_rate, play_rate, output_latency, input_latency,
                                        propagation_time_s)};
}

std::optional<StartPlan> PlanStart(const StartPlanInputs& inputs, AudioInterfaceSettings& audio,
                                   const LevelCalibrations& calibrations, Notices& notices,
                                   const MessagePort& show_message) {
  if (!audio.HasDevices()) {
    notices.Notice("No usable sound hardware found!");
    return std::nullopt;
  }
  const StimulusType& type = FactsOf(inputs.stim_code);
  if (type.engine == EngineKind::kSynchronous && !CheckSynchronous(audio, notices)) {
    return std::nullopt;
  }
  // The devices are read after CheckSynchronous, so any rates it selected go into the plan.
  return PlanStartOn(inputs, PlanDevicesOf(audio, calibrations), notices, show_message);
}

std::optional<StartPlan> PlanStartOn(const StartPlanInputs& inputs, const PlanDevices& devices,
                                     Notices& notices, const MessagePort& show_message) {
  const StimulusType& type = FactsOf(inputs.stim_code);
  const bool asynchronous = type.engine == EngineKind::kAsynchronous;

  StartPlan plan;
  AnalysisSetup& setup = plan.setup;
  AcquisitionSettings& acquisition = setup.acquisition;
  acquisition = inputs.acquisition;
  setup.stim_code = inputs.stim_code;
  setup.acq_type = inputs.acq_type;
  setup.generator = type.kind;
  setup.asynchronous = asynchronous;
  setup.play_rate = devices.play_rate;
  setup.record_rate = devices.record_rate;
  setup.converter_delay = devices.record_cal.lpf_delay;
  setup.output1_gain = devices.gain1;
  setup.output1_full_level_factor =
      FullLevelFactor({.maximum_code = static_cast<double>(devices.play_cal.maximum_code),
                       .own_scale = devices.play_cal.scale1,
                       .other_scale = devices.play_cal.scale2});
  plan.play_bits = devices.play_bits;
  plan.record_bits = devices.record_bits;

  const std::int32_t output_latency = devices.play_cal.latency;
  const std::int32_t input_latency = devices.record_cal.latency;
  // Any raw capture length counts as a raw capture, whatever its value.
  const CaptureStart capture_start =
      AsynchronousCaptureStart(inputs.stim_code, inputs.raw_capture_length.has_value(), devices,
                               acquisition.propagation_time_s);
  const std::int32_t play_block =
      FramesPerBlock(setup.play_rate, plan.play_bits, inputs.timing.buffer_length_s);

  StimulusSelection& selection = plan.selection;
  selection.stim_code = inputs.stim_code;
  selection.acq_type = inputs.acq_type;
  selection.play_rate = setup.play_rate;
  selection.record_rate = setup.record_rate;
  selection.play_bits = plan.play_bits;
  selection.gains.output1 = devices.gain1;
  selection.gains.output2 = devices.gain2;
  selection.polarity_inverted = devices.play_cal.inverts;
  // Half a play block plus both latencies, using integer division; for example, latencies of 100
  // and 200 with a 1024-frame block give 100 + 200 + 512 = 812.
  selection.async_chirp_delay = output_latency + input_latency + play_block / 2;
  selection.imd_frequency_ratio = inputs.stimulus.distortion.frequency_ratio;

  if (type.kind == GeneratorKind::kChirp) {
    // inputs.stimulus is a reference, so the reordered limits stay in the caller's settings.
    OrderChirpLimits(inputs.stimulus.chirp);
    const ChirpSweepParameters sweep =
        ChirpSweepFor(inputs.stimulus.chirp, inputs.acq_type, setup.play_rate, setup.record_rate);
    // The factor given to ChirpCaptureLength is 2.2 for distortion types and 1.2 for every other
    // type.
    const double k = FactsOf(inputs.acq_type).acq_class == AcqClass::kDistortion ? 2.2 : 1.2;
    // An asynchronous chirp repeats at the record length: a record that holds its pre-delay and
    // its whole sweep holds one whole period.
    const std::int32_t played = asynchronous ? selection.async_chirp_delay + sweep.length : 0;
    const std::int32_t length = ChirpCaptureLength(setup.record_rate, setup.play_rate, sweep.length,
                                                   k, std::max(acquisition.fft_size, played));
    // A VireonError while building the chirp array or its spectra goes to the message box and ends
    // the start.
    try {
      setup.chirp =
          PrepareChirpSpectra(BuildChirpArray(sweep, sweep.length), length, setup.converter_delay);
    } catch (const VireonError& error) {
      show_message(error.what());
      return std::nullopt;
    }
    setup.chirp_octaves_per_second = ChirpSweep(sweep).OctavesPerSecond();
    // Only the resyncing chirp records its sweep limits for the impedance analysis.
    if (inputs.stim_code == StimCode::ChirpResync) {
      setup.impedance.sweep_hz = std::pair(sweep.start_hz, sweep.stop_hz);
    }
    // Other acquisition types keep the acquisition size they were given.
    if (TakesChirpCaptureLength(inputs.acq_type)) acquisition.acq_size = length;
    if (FactsOf(inputs.acq_type).acq_class == AcqClass::kDistortion) {
      // Distortion types also need a sweep reference, built over the same length as the capture; a
      // failure here is reported and handled the same way.
      try {
        setup.sweep = MakeSweepReference(inputs.stimulus.chirp.time_length_s, setup.play_rate,
                                         setup.record_rate, std::max(acquisition.fft_size, played),
                                         inputs.acq_type == AcqType::Intermodulation);
      } catch (const VireonError& error) {
        show_message(error.what());
        return std::nullopt;
      }
      setup.distortion = inputs.stimulus.distortion;
    }
  }

  if (IsMls(type.kind)) {
    MlsLength mls = SetMLSOrder(inputs.stimulus.mls_length);
    if (!inputs.mls_store.BuildMLSTables(mls.order)) {
      notices.Notice("Couldn't Generate Permutation Table for that MLS size");
      mls = SetMLSOrder(kFallbackMlsLength);
      inputs.stimulus.mls_length = kFallbackMlsLength;
      inputs.mls_store.BuildMLSTables(mls.order);
    }
    setup.mls_order = mls.order;
    // The FFT size and the acquisition size both become 2 to the MLS order; for example, order 12
    // gives 4096 for each.
    acquisition.fft_size = std::int32_t{1} << mls.order;
    acquisition.acq_size = acquisition.fft_size;
  }

  // This runs after the chirp and MLS steps, so a raw capture length replaces any size they set.
  if (inputs.raw_capture_length) acquisition.acq_size = *inputs.raw_capture_length;

  if (type.stepped) {
    plan.steps.emplace(inputs.stimulus.stepped, type.two_channel, setup.play_rate,
                       setup.record_rate);
    // Stepped stimuli build their tone source and advance it to the first step, which writes the
    // first tones; other stimuli copy the fixed tones.
    plan.steps->NextStep(0, plan.tones);
  } else {
    plan.tones = inputs.tones;
  }
  // The period length is computed only here, once acq_size has its final value.
  selection.period_length =
      StimulusRecordLength(type, inputs.stimulus, selection, acquisition.acq_size);

  if (asynchronous) {
    // An asynchronous capture holds the analysis offset plus the record; for example, 3000 + 65536
    // = 68536 samples.
    plan.capture_length = capture_start.analysis + acquisition.acq_size;
  } else {
    plan.sync.timing = PeriodTimingFromSettings(
        inputs.timing, setup.converter_delay, inputs.stimulus.inter_silence_s, setup.play_rate,
        setup.record_rate, inputs.stimulus.invert_alternate);
    plan.sync.latency_s = inputs.timing.latency_48k_s;
    plan.sync.play_polarity_inverted = selection.polarity_inverted;
    plan.sync.record_polarity_inverted = devices.record_cal.inverts;
    // The synchronous engine has no offset, so its capture is exactly the acquisition size.
    plan.sync.capture_length = acquisition.acq_size;
    plan.capture_length = acquisition.acq_size;
  }
  plan.engine = {.play_device = devices.play_device,
                 .record_device = devices.record_device,
                 .block_seconds = inputs.timing.buffer_length_s,
                 .stabilizing_ms = devices.stabilizing_ms,
                 .servicing_mode = inputs.timing.servicing_mode,
                 .data_directory = inputs.data_directory};

  plan.layout = {
      .offset = capture_start.analysis,
      .length = acquisition.acq_size,
      .two_channels = asynchronous && NeedsSecondInput(inputs.stim_code, inputs.acq_type),
      .record_rate = setup.record_rate,
      .record_bits = plan.record_bits,
      .skew = {},
      .input_kinds = {InputKindOf(devices.input1_selection),
                      InputKindOf(devices.input2_selection)}};
  plan.scales = {.a = InputScale(devices, 0), .b = InputScale(devices, 1)};
  setup.impedance.circuit = {.reference_ohms = acquisition.reference_resistor,
                             .probe1_ohms = acquisition.probes.probe1_ohms};
  setup.impedance.balance = devices.balance;
  // The impedance ratio is formed from the two input scales just computed, so it follows each
  // input's role and calibration.
  setup.impedance.raw_ratio = plan.scales.b / plan.scales.a;
  // A played sample x of the play format's full scale arrives through a wire as x of the record
  // format's full scale, whatever the two resolutions.
  setup.input2_full_scale = CapturedFullScale(plan.record_bits) * plan.scales.b;
  return plan;
}

bool SelectPlannedGenerator(StimulusGenerator& generator, const StartPlan& plan,
                            StimulusSettings& stimulus, Notices& notices) {
  if (!generator.SelectGenerator(plan.selection, stimulus, plan.tones, WavStimulusLoader(),
                                 notices)) {
    return false;
  }
  // Polarity is set only after a successful selection, from the play device's inversion flag
  // stored in the plan.
  generator.SetPolarity(plan.selection.polarity_inverted);
  return true;
}

bool StartEngine(StreamingEngine& engine, const StartPlan& plan, StimulusGenerator& generator,
                 const MlsTables& sync_tables) {
  engine.Configure(plan.engine);
  // The formats are set after Configure and before the capture length and Start.
  engine.SetRecordFormat(plan.setup.record_rate, plan.record_bits);
  engine.SetPlayFormat(plan.setup.play_rate, plan.play_bits);
  engine.CaptureBuffers().length = plan.capture_length;
  // plan.setup.asynchronous chooses the routines: asynchronous blocks from the generator, or
  // synchronous routines built from the selection, the sync settings and the tables.
  return engine.Start(plan.setup.asynchronous ? AsynchronousBlocks(generator, engine.Asynchronous())
                                              : MakeSyncBlockRoutines(generator, plan.selection,
                                                                      plan.sync, sync_tables));
}

}  // namespace vireon
