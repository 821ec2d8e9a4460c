/*
 * Binds the two component-tracking curves and their shared settings to the "ComponentTracking"
 * section of the software configuration, and works out the frequency each curve tracks from the
 * current tone lists. BindCurve registers one curve's keys under a "StepFField"n stem;
 * BindComponentTracking adds the domain, THD and harmonic keys. ToneAt picks a tone from list p or
 * q, and ComponentFrequency combines two such tones.
 */
#include "measure/acquisition/ComponentTracking.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vireon {

namespace {

constexpr std::string_view kSection = "ComponentTracking";

void BindCurve(ConfigBindings& software, int number, ComponentCurve& curve) {
  const std::string stem = "StepFField" + std::to_string(number);
  software.Bind(kSection, stem + "MultA", curve.mult_a, kMinComponentMultiplier,
                kMaxComponentMultiplier);
  software.Bind(kSection, stem + "MultB", curve.mult_b, kMinComponentMultiplier,
                kMaxComponentMultiplier);
  software.Bind(kSection, stem + "ToneA", curve.tone_a, kMinToneNumber, kMaxToneNumber);
  software.Bind(kSection, stem + "ToneB", curve.tone_b, kMinToneNumber, kMaxToneNumber);
  software.Bind(kSection, stem + "OChanA", curve.channel_a, 1, 2);
  software.Bind(kSection, stem + "OChanB", curve.channel_b, 1, 2);
  // The reference is kept as an int from kA (0) to kNone (2) and cast back to the enum on read.
  software.BindInteger(
      kSection, stem + "Ref", [&curve] { return static_cast<int>(curve.reference); },
      [&curve](int value) { curve.reference = static_cast<ComponentReference>(value); },
      static_cast<int>(ComponentReference::kA), static_cast<int>(ComponentReference::kNone));
}

}  // namespace

const TSinePars* ToneAt(const ToneLists& tones, int channel, int tone) {
  // Any channel other than 2 reads list p.
  const SineParsArray& list = channel == 2 ? tones.q : tones.p;
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  // An out-of-range tone number is clamped: tone 0 gives the first tone, tone 7 in a 3-tone list
  // the third.
  return &list[static_cast<std::size_t>(std::clamp(tone, 1, count) - 1)];
}

double ComponentFrequency(const ComponentCurve& curve, const ToneLists& tones) {
  const TSinePars* a = ToneAt(tones, curve.channel_a, curve.tone_a);
  const TSinePars* b = ToneAt(tones, curve.channel_b, curve.tone_b);
  const double fa = a != nullptr ? a->Frequency : 0.0;
  const double fb = b != nullptr ? b->Frequency : 0.0;
  // For example, mult_a 2 with F(A) 1000 and mult_b -1 with F(B) 1500 give |2000 - 1500| = 500; a
  // missing tone adds 0.
  return std::abs(curve.mult_a * fa + curve.mult_b * fb);
}

void BindComponentTracking(ConfigBindings& software, ComponentTrackSettings& settings) {
  software.Bind(kSection, "DomainOutCh", settings.domain_channel, 1, 2);
  BindCurve(software, 1, settings.curve1);
  BindCurve(software, 2, settings.curve2);
  software.Bind(kSection, "StepFDomainIsFreq", settings.domain_is_frequency);
  software.Bind(kSection, "StepFField1THD", settings.curve1.thd);
  software.Bind(kSection, "StepFField2THD", settings.curve2.thd);
  software.Bind(kSection, "MaxHarmonic", settings.max_harmonic, kMinMaxHarmonic, kMaxMaxHarmonic);
}

}  // namespace vireon
