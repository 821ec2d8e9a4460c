#include "app/cli/CaptureCommand.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/cli/CommandStation.h"
#include "app/cli/DeviceChoice.h"
#include "app/cli/ExitCodes.h"
#include "app/cli/ProgramSettings.h"
#include "app/cli/SampledRecord.h"
#include "app/cli/SavedRecord.h"
#include "app/cli/SettingsOptions.h"
#include "app/cli/StimulusChoice.h"
#include "audio/devices/portaudio/AudioDevices.h"
#include "audio/engine/StreamFormats.h"
#include "audio/engine/StreamingEngine.h"
#include "audio/sync/SyncBlockRoutines.h"
#include "common/Notices.h"
#include "common/VireonError.h"
#include "config/Defaults.h"
#include "measure/StartPlan.h"
#include "program/MeasuringStation.h"
#include "stimulus/generators/StimulusGenerator.h"
#include "stimulus/mls/MlsSequence.h"
#include "stimulus/mls/MlsTables.h"
#include "stimulus/output/StimulusFrames.h"

namespace vireon::cli {
namespace {

constexpr double kCaptureScale = 8388608.0;

struct CaptureOptions {
  SettingsOptions settings;
  int stim_code = 0;
  std::optional<int> acq_type;
  DeviceOptions devices;
  int length = 4096;
  bool json = false;
  std::string out;
};

// Frames within which one capture must be complete: the lead-in, the pipeline of blocks, the
// sync search and the round trip, the capture itself, twice over.
std::int64_t FrameBudget(const StreamLayout& layout, std::int32_t length, std::int32_t extra) {
  const std::int64_t blocks =
      8 * std::max(layout.play_frames_per_block, layout.record_frames_per_block);
  return 2 * (layout.lead_in + blocks + length + extra) + layout.play_rate;
}

void PrintStatus(bool json, bool sync_good, bool underrun, bool overrun) {
  if (json) {
    const nlohmann::ordered_json line = {
        {"syncGood", sync_good}, {"underrun", underrun}, {"overrun", overrun}};
    std::printf("%s\n", line.dump().c_str());
  } else {
    std::printf("syncGood=%d underrun=%d overrun=%d\n", sync_good, underrun, overrun);
  }
}

int Capture(const CaptureOptions& options) {
  const CompatiblePair pair = ChooseStimulus(options.stim_code, options.acq_type);
  ProgramSettings settings = LoadProgramSettings(options.settings);
  const Environment environment = Environment::Process();
  const MeasuringDevices opened = OpenMeasuringDevices(
      options.devices, settings.soundcards, environment.Get("VIREON_NO_SIMULATED_CARD") == "1");
  const AudioDevices& devices = opened.devices;
  WaveDriver& driver = *devices.catalog;
  const WaveFormat format{options.devices.rate, options.devices.bits};
  if (driver.QueryFormat(WaveDirection::kPlay, opened.play_device, format) != kMmNoError ||
      driver.QueryFormat(WaveDirection::kRecord, opened.record_device, format) != kMmNoError) {
    throw VireonError("Selected sample rate or resolution is not supported by your device");
  }

  MeasuringStation station =
      OpenCommandStation(opened, options.devices, settings, DataDirectory(environment));

  // Planned as a start of the pair, but for one raw capture of the asked length.
  const AcquisitionSettings acquisition = SelectedAcquisition(settings, pair);
  MlsTableStore mls_store(station.DataDirectory());
  const ToneLists fixed_tones;
  Notices notices;
  const std::optional<StartPlan> plan =
      PlanStart({.stim_code = pair.Stimulus(),
                 .acq_type = pair.Acquisition(),
                 .acquisition = acquisition,
                 .stimulus = station.Stimulus(),
                 .timing = station.Timing(),
                 .mls_store = mls_store,
                 .tones = fixed_tones,
                 .data_directory = station.DataDirectory(),
                 .raw_capture_length = options.length},
                station.Audio(), station.Calibrations(), notices,
                [](const std::string& text) { PrintMessage(text); });
  StimulusGenerator generator;
  if (!plan || !SelectPlannedGenerator(generator, *plan, station.Stimulus(), notices)) {
    for (const std::string& text : notices.Texts()) std::fprintf(stderr, "%s\n", text.c_str());
    return kExitFailed;
  }

  StreamingEngine& engine = station.Engine();
  const MlsTables sync_tables = GenerateMlsTables(MlsRegister::SyncCode());
  if (!StartEngine(engine, *plan, generator, sync_tables)) return kExitFailed;

  const bool synchronous = !plan->setup.asynchronous;
  const std::int32_t extra_frames =
      synchronous ? static_cast<std::int32_t>(SyncCaptureSize(plan->sync)) +
                        PeriodLeadFrames(generator, plan->sync.timing) +
                        plan->sync.timing.inter_silence + plan->sync.timing.line_period
                  : plan->selection.async_chirp_delay;
  const std::int64_t budget = FrameBudget(engine.Layout(), options.length, extra_frames) +
                              (opened.on_card ? devices.simulated_card->bench().latency : 0);
  EngineStatus& status = engine.Status();
  const auto finished = [&status] {
    return status.capture_complete.load(std::memory_order_acquire) ||
           status.stop_request.load(std::memory_order_acquire) ||
           status.sync_failures.load(std::memory_order_acquire) > 0;
  };
  station.SetPump(true);
  station.RunUntil(finished, static_cast<double>(budget) / options.devices.rate);
  station.SetPump(false);
  const bool complete = status.capture_complete.load(std::memory_order_acquire);
  const bool sync_failed = status.sync_failures.load(std::memory_order_acquire) > 0;
  // Read before the stop, whose own returns of the queued buffers are no xruns.
  const bool underrun = status.playback_underrun.load(std::memory_order_acquire);
  const bool overrun = status.record_overrun.load(std::memory_order_acquire);
  engine.StopStreaming();
  const bool sync_good = status.sync_good.load(std::memory_order_acquire);

  // Capture A, and capture B of the asynchronous engine, as sample / 8388608.
  const Captures& captures = engine.CaptureBuffers();
  const SampleColumn columns[] = {{"Input 1", captures.a}, {"Input 2", captures.b}};
  SaveRecordOrThrow(options.out,
                    SampledRecord(std::span(columns, synchronous ? 1 : 2), captures.length,
                                  kCaptureScale, options.devices.rate, options.devices.bits));
  PrintStatus(options.json, sync_good, underrun, overrun);
  if (sync_failed) std::fprintf(stderr, "The sync code did not come back on input 2\n");
  if (underrun || overrun) std::fprintf(stderr, "SpeedError!!\n");
  if (!complete && !sync_failed && !underrun && !overrun) {
    std::fprintf(stderr, "The capture did not complete in time\n");
  }
  return complete && !underrun && !overrun ? kExitSuccess : kExitFailed;
}

}  // namespace

std::function<int()> AddCaptureCommand(CLI::App& app) {
  auto options = std::make_shared<CaptureOptions>();
  CLI::App* command = app.add_subcommand(
      "capture", "Take one capture as the engine does and save it as a time record");
  AddSettingsOptions(*command, options->settings);
  AddStimulusOptions(*command, options->stim_code, options->acq_type);
  AddDeviceOptions(*command, options->devices);
  command->add_option("--length", options->length, "Capture length in samples (default 4096)")
      ->check(CLI::Range(16, 1 << 24));
  command->add_flag("--json", options->json, "Print the status line as a JSON object");
  command->add_option("--out", options->out, "Time record to write")->required();
  return [command, options]() -> int {
    if (!command->parsed()) return -1;
    return Capture(*options);
  };
}

}  // namespace vireon::cli
