#include "app/cli/GenerateCommand.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/DeviceChoice.h"
#include "app/cli/ExitCodes.h"
#include "app/cli/PackedWav.h"
#include "app/cli/ProgramSettings.h"
#include "app/cli/SampledRecord.h"
#include "app/cli/SavedRecord.h"
#include "app/cli/StimulusChoice.h"
#include "audio/engine/InputFrames.h"
#include "common/Notices.h"
#include "config/AsciiCase.h"
#include "config/Defaults.h"
#include "measure/StartPlan.h"
#include "record/DataObj.h"
#include "stimulus/generators/StimulusGenerator.h"
#include "stimulus/mls/MlsTables.h"
#include "stimulus/output/SamplePacking.h"
#include "stimulus/output/StimulusFrames.h"

namespace vireon::cli {
namespace {

struct GenerateOptions {
  SettingsOptions settings;
  int stim_code = 0;
  std::optional<int> acq_type;
  int rate = 48000;
  int bits = 24;
  int periods = 1;
  std::string out;
};

// The played frames as a time record, sample / full scale of the play format.
TDataMeas OutputRecord(const std::vector<std::uint8_t>& frames, int bits, int rate) {
  const auto length = static_cast<std::int32_t>(frames.size() / FrameBytes(bits));
  std::vector<std::int32_t> output1(static_cast<std::size_t>(length));
  std::vector<std::int32_t> output2(output1.size());
  for (std::int32_t i = 0; i < length; ++i) {
    const InputFrame frame = ReadInputFrame(frames, bits, i);
    output1[static_cast<std::size_t>(i)] = frame.left;
    output2[static_cast<std::size_t>(i)] = frame.right;
  }
  // The frames read on the 24-bit scale: 16-bit samples come ×256.
  const double full_scale = FullScale(bits) * (bits == 16 ? 256.0 : 1.0);
  const SampleColumn columns[] = {{"Output 1", output1}, {"Output 2", output2}};
  return SampledRecord(columns, length, full_scale, rate, bits);
}

int Generate(const GenerateOptions& options) {
  const CompatiblePair pair = ChooseStimulus(options.stim_code, options.acq_type);
  ProgramSettings settings = LoadProgramSettings(options.settings);
  // Planned as a start of the pair on uncalibrated devices: no device is opened, so the output
  // does not depend on the cards present or on their calibration files.
  const AcquisitionSettings acquisition = SelectedAcquisition(settings, pair);
  const std::filesystem::path data_directory = DataDirectory(Environment::Process());
  MlsTableStore mls_store(data_directory);
  const ToneLists fixed_tones;
  Notices notices;
  const std::optional<StartPlan> plan =
      PlanStartOn({.stim_code = pair.Stimulus(),
                   .acq_type = pair.Acquisition(),
                   .acquisition = acquisition,
                   .stimulus = settings.stimulus,
                   .timing = settings.timing,
                   .mls_store = mls_store,
                   .tones = fixed_tones,
                   .data_directory = data_directory},
                  UncalibratedDevices(options.rate, options.bits, settings.stimulus), notices,
                  [](const std::string& text) { PrintMessage(text); });
  StimulusGenerator generator;
  if (!plan || !SelectPlannedGenerator(generator, *plan, settings.stimulus, notices)) {
    for (const std::string& text : notices.Texts()) std::fprintf(stderr, "%s\n", text.c_str());
    return kExitFailed;
  }
  const std::vector<std::uint8_t> frames =
      GenerateStimulusFrames(generator, plan->selection, plan->sync.timing, options.periods);

  if (FoldAsciiCase(std::filesystem::path(options.out).extension().string()) == ".wav") {
    SavePackedStereoWav(options.out, frames, options.bits, options.rate);
  } else {
    SaveRecordOrThrow(options.out, OutputRecord(frames, options.bits, options.rate));
  }
  return kExitSuccess;
}

}  // namespace

std::function<int()> AddGenerateCommand(CLI::App& app) {
  auto options = std::make_shared<GenerateOptions>();
  CLI::App* command = app.add_subcommand(
      "generate", "Write the stimulus frames the engine plays, as a WAV file or a time record");
  AddSettingsOptions(*command, options->settings);
  AddStimulusOptions(*command, options->stim_code, options->acq_type);
  command->add_option("--rate", options->rate, "Play rate, Hz")->check(CLI::Range(1000, 768000));
  command->add_option("--bits", options->bits, "Play resolution, 16 or 24")
      ->check(CLI::IsMember({16, 24}));
  command->add_option("--periods", options->periods, "Stimulus periods (default 1)")
      ->check(CLI::Range(1, 1000));
  command->add_option("--out", options->out, "File to write: .wav, or a record format")->required();

  return [command, options]() -> int {
    if (!command->parsed()) return -1;
    return Generate(*options);
  };
}

}  // namespace vireon::cli
