#include "files/CorrectionFiles.h"

#include <utility>

#include "config/ConfigBindings.h"
#include "files/MicCorrectionFile.h"

namespace vireon {
namespace {

constexpr const char* kInvalidData = "Could not load correction file: invalid data";

std::size_t Slot(int input) { return input == 1 ? 1 : 0; }

std::size_t InstanceSlot(FullCorrectionInstance instance) {
  return static_cast<std::size_t>(instance) - 1;
}

}  // namespace

CorrectionFiles::CorrectionFiles(std::filesystem::path data_directory)
    : data_directory_(std::move(data_directory)) {
  for (MicCorrectionSet& set : mics_) ClearMicCorrection(set);
}

const MicCorrectionSet& CorrectionFiles::Mic(int input) const { return mics_[Slot(input)]; }

std::filesystem::path CorrectionFiles::PathOf(const std::string& name) const {
  const std::filesystem::path path(name);
  return path.is_absolute() ? path : data_directory_ / path;
}

void CorrectionFiles::Use(int input, MicCorrectionSet set, const std::string& name) {
  set.FileName = name;
  mics_[Slot(input)] = std::move(set);
  // The file may have changed under the same name.
  full_[Slot(input)] = TFullMicDat{};
  failed_[Slot(input)].reset();
}

void CorrectionFiles::Clear(int input) {
  MicCorrectionSet& set = mics_[Slot(input)];
  ClearMicCorrection(set);
  set.InputUnit = "U";
  set.FileName.clear();
  full_[Slot(input)] = TFullMicDat{};
  failed_[Slot(input)].reset();
}

std::optional<std::string> CorrectionFiles::ReadConfigured(int input, const std::string& name,
                                                           const FileContext& context,
                                                           Notices& notices) {
  if (name.empty()) {
    Clear(input);
    return std::nullopt;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathOf(name), error)) return std::nullopt;
  TDataMeas work;
  std::optional<MicCorrectionSet> set = LoadMicCorrection(PathOf(name), work, context, notices);
  if (!set) return kInvalidData;
  Use(input, std::move(*set), name);
  return std::nullopt;
}

std::optional<std::complex<double>> CorrectionFiles::GridCorrection(std::uint8_t input_kind,
                                                                    double frequency) const {
  if (input_kind > 1) return std::nullopt;
  return mics_[input_kind].Table.At(frequency);
}

const TFullMicDat* CorrectionFiles::FullTable(FullCorrectionInstance instance,
                                              const std::string& late_file, std::int32_t fft_length,
                                              std::int32_t sample_rate, MessageSink& messages,
                                              Notices& notices) {
  const std::size_t slot = InstanceSlot(instance);
  const std::string& name =
      instance == FullCorrectionInstance::kLateNormalize ? late_file : mics_[slot].FileName;
  if (name.empty()) return nullptr;
  TFullMicDat& table = full_[slot];
  if (FullCorrectionValid(table, name, fft_length, sample_rate)) return &table;
  std::error_code error;
  const std::filesystem::path file = PathOf(name);
  const BuildKey key{name, std::filesystem::last_write_time(file, error),
                     std::filesystem::file_size(file, error), fft_length, sample_rate};
  if (failed_[slot] == key) return nullptr;
  if (!BuildFullCorrection(PathOf(name), name, fft_length, sample_rate, table, messages, notices)) {
    failed_[slot] = key;
    return nullptr;
  }
  failed_[slot].reset();
  return &table;
}

void BindMicCorrectionFiles(ConfigBindings& hardware, std::function<std::string(int input)> name,
                            std::function<void(int input, std::string name)> read) {
  for (int input = 0; input < 2; ++input) {
    hardware.BindString(
        "MicsAndProbes", input == 0 ? "Mic1FileName" : "Mic2FileName",
        [name, input] { return name(input); },
        [read, input](std::string value) { read(input, std::move(value)); });
  }
}

}  // namespace vireon
