#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vireon {

// The operations of the post-process list; the value is the operation's code, which is its
// position in the list except for "User Defined" (99, the list's last entry).
enum class PostProcessCode : std::int32_t {
  kNone = 0,
  kReMap = 1,
  kFilter = 2,
  kFrequencyMath = 3,
  kPasteOver = 4,
  kSmoothing = 5,
  kFftToFrequency = 6,
  kIfftToTime = 7,
  kThieleSmall = 8,
  kCsdWaterfall = 9,
  kStepResponse = 10,
  kMinimumPhase = 11,
  kSchroeder = 12,
  kGroupDelay = 13,
  kCompilePolar = 14,
  kCombineImpedance = 15,
  kAnalyticSignal = 16,
  kPowerCepstrum = 17,
  kBassRestoration = 18,
  kProgressiveAveraging = 19,
  kTailCorrection = 20,
  kTimeMath = 21,
  kTimeChannels = 22,
  kTimeLength = 23,
  kCentralSpectrum = 24,
  kConvertSampleRate = 25,
  kSpectrogram = 26,
  kUserDefined = 99,
};

// The configuration window an operation opens with "Configure".
enum class ConfigWindow {
  kNone,          // Apply only
  kMaths,         // TCfgMathsForm
  kSmoothing,     // TCfgSchSmoForm
  kFft,           // TCfgFftForm "(FFT postproc)"
  kThieleSmall,   // TcfgTspForm "(T/S Extract)"
  kCsd,           // TCfgCSDForm "(CSD postproc)"
  kStepResponse,  // TCfgStepRespForm "(Step Response)"
  kPolar,         // TCfgPolarForm
  kProgressiveAveraging,  // TcfgProgAvgForm
  kTailCorrection,        // TCfgTailCorrForm
  kTimeDomain,            // TCfgTimeDomForm
  kConvertRate,           // TCfgCvtSrForm
  kSpectrogram,           // TCfgSpectroForm "(wavelet spectrogram)"
};

struct OperationEntry {
  PostProcessCode code;
  std::string_view caption;
  ConfigWindow window;
  // Built in this version; an operation not built yet stays in the list but enables nothing.
  bool built;
};

inline constexpr int kOperationListSize = 28;

// The list in its order, "None" first and "User Defined" last.
std::span<const OperationEntry> OperationList();
// The entry of a code; none for a code outside the list.
std::optional<OperationEntry> OperationOf(std::int32_t code);
// A list position's code and back; none outside the list.
std::optional<PostProcessCode> CodeOfListIndex(int index);
int ListIndexOf(PostProcessCode code);

}  // namespace vireon
