#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/Notices.h"
#include "files/FileContext.h"
#include "record/DataObj.h"
#include "record/FullCorrectionTable.h"
#include "record/InputCorrection.h"

namespace vireon {

class ConfigBindings;

// The correction files in use: each microphone input's grid table (inputs 0 and 1, the input
// kinds Mic1 and Mic2) and the three full-resolution tables, each rebuilt when it is asked for
// with another file, FFT length or rate. Stored names are relative to the data folder unless
// they begin with "/".
class CorrectionFiles {
 public:
  explicit CorrectionFiles(std::filesystem::path data_directory);

  const MicCorrectionSet& Mic(int input) const;
  std::filesystem::path PathOf(const std::string& name) const;

  // A loaded correction becomes the input's, under the name given.
  void Use(int input, MicCorrectionSet set, const std::string& name);
  // "NONE.DAT": no file, C = 1, unit "U", its full-resolution table unbuilt.
  void Clear(int input);
  // The configuration's "Mic1FileName"/"Mic2FileName": an empty name clears the input, an
  // existing file is loaded, a missing one changes nothing. Returns the message a file that
  // does not load shows; the input then stays as it was.
  std::optional<std::string> ReadConfigured(int input, const std::string& name,
                                            const FileContext& context, Notices& notices);

  // C(f) of the input kinds 0 and 1; none for the others, which have no table.
  std::optional<std::complex<double>> GridCorrection(std::uint8_t input_kind,
                                                     double frequency) const;
  // Instance 1 or 2: the input's file, none without one. Instance 3: the late normalisation's
  // file, none when the name is empty. None as well when the file does not read.
  const TFullMicDat* FullTable(FullCorrectionInstance instance, const std::string& late_file,
                               std::int32_t fft_length, std::int32_t sample_rate,
                               MessageSink& messages, Notices& notices);

 private:
  struct BuildKey {
    std::string name;
    // A mended file is read again.
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::int32_t fft_length = 0;
    std::int32_t sample_rate = 0;
    bool operator==(const BuildKey&) const = default;
  };

  std::filesystem::path data_directory_;
  std::array<MicCorrectionSet, 2> mics_;
  std::array<TFullMicDat, 3> full_;
  // A file that did not read is not read again for the same table: its message would come
  // with every pass.
  std::array<std::optional<BuildKey>, 3> failed_;
};

// Binds "Mic1FileName" and "Mic2FileName" of the hardware file to what `name` gives and `read`
// takes, input 0 and 1.
void BindMicCorrectionFiles(ConfigBindings& hardware, std::function<std::string(int input)> name,
                            std::function<void(int input, std::string name)> read);

}  // namespace vireon
