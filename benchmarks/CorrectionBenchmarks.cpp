// Correction files: a microphone file of 2000 points read into the full-resolution table of a
// 65536-point FFT (the table a chirp measurement builds when its length or rate changes, wanted
// well under 10 ms), and into the input's grid table.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ScratchFolder.h"
#include "common/AtomicFile.h"
#include "files/MicCorrectionFile.h"

namespace vireon {
namespace {

// 2000 points from 10 Hz to 24 kHz of a gently tilted response with some phase.
std::filesystem::path WriteTwoThousandPoints(const std::filesystem::path& folder) {
  std::string text = "\"2000 points\"\r\n";
  for (int i = 0; i < 2000; ++i) {
    const double f = 10.0 * std::pow(2400.0, i / 1999.0);
    char line[64];
    std::snprintf(line, sizeof line, "%.6f %.5f %.4f\r\n", f, 1.5 * std::log2(f / 1000.0),
                  10.0 * std::sin(std::log(f)));
    text += line;
  }
  const std::filesystem::path file = folder / "mic2000.frd";
  WriteFileAtomically(file, text);
  return file;
}

void BM_BuildFullCorrection(benchmark::State& state) {
  const ScratchFolder folder("vireon-correction-bench");
  const std::filesystem::path file = WriteTwoThousandPoints(folder.Path());
  const auto fft = static_cast<std::int32_t>(state.range(0));
  CollectedMessages messages;
  Notices notices;
  for (auto _ : state) {
    TFullMicDat table;
    benchmark::DoNotOptimize(
        BuildFullCorrection(file, "mic2000.frd", fft, 48000, table, messages, notices));
    benchmark::DoNotOptimize(table.Re.data());
  }
}
BENCHMARK(BM_BuildFullCorrection)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_LoadMicCorrection(benchmark::State& state) {
  const ScratchFolder folder("vireon-correction-bench");
  const std::filesystem::path file = WriteTwoThousandPoints(folder.Path());
  Notices notices;
  for (auto _ : state) {
    TDataMeas work;
    benchmark::DoNotOptimize(LoadMicCorrection(file, work, FileContext{}, notices));
  }
}
BENCHMARK(BM_LoadMicCorrection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon
