/*
 * Builds each step's tone lists from the tone table. For step k of N, the fraction k/(N-1) places
 * every tone's frequency and level between its start and stop values, either linearly or
 * geometrically. Each list is then normalised so that its amplitudes sum to at most 1 in
 * magnitude.
 */
#include "stimulus/tones/SteppedTones.h"

#include <cmath>
#include <numbers>

namespace vireon {

namespace {

double StepValue(double start, double stop, bool logarithmic, double fraction) {
  // Geometric stepping: a start of 20 and a stop of 20000 at fraction 0.5 give 20·√1000 ≈ 632 Hz.
  if (logarithmic) return start * std::pow(stop / start, fraction);
  return start + fraction * (stop - start);
}

SineParsArray StepList(const TStepFSpecArray& tones, double fraction, int play_rate,
                       int record_rate) {
  SineParsArray list;
  for (const TStepFSpec& tone : tones) {
    double frequency = StepValue(tone.FreqStart, tone.FreqStop, tone.LogFreq != 0, fraction);
    double level = StepValue(tone.LevelStart, tone.LevelStop, tone.LogLevel != 0, fraction);
    // An out-of-range tone (NaN, negative, or above 0.499 of the record rate) becomes a silent 0
    // Hz component, so the list keeps its component count.
    if (!std::isfinite(frequency) || !std::isfinite(level) || frequency < 0.0 ||
        frequency > 0.499 * record_rate) {
      frequency = 0.0;
      level = 0.0;
    }
    AddComponent(list, ToneKind::kSine, 0.5, std::numbers::pi / 2.0, level, frequency, play_rate);
  }
  NormaliseStepAmplitudes(list);
  return list;
}

}  // namespace

void NormaliseStepAmplitudes(SineParsArray& list) {
  double sum = 0.0;
  for (const TSinePars& c : list) sum += std::fabs(c.Amplitude);
  // Sums below 1 are left alone, so quiet lists keep their levels.
  if (sum >= 1.0 && std::isfinite(sum)) {
    for (TSinePars& c : list) c.Amplitude /= sum;
  }
}

bool NextStep(const SteppedToneSettings& settings, int k, bool two_channel, int play_rate,
              int record_rate, ToneLists& lists) {
  if (k < 0 || k >= settings.steps) return false;
  // For 100 steps, k = 99 gives fraction 1 (the stop values). A single step uses the start values.
  const double fraction = settings.steps > 1 ? static_cast<double>(k) / (settings.steps - 1) : 0.0;
  lists.p = StepList(settings.channel1, fraction, play_rate, record_rate);
  if (two_channel) lists.q = StepList(settings.channel2, fraction, play_rate, record_rate);
  return true;
}

}  // namespace vireon
