/*
 * Builds a per-sample gain table for tone bursts from the envelope settings: empty for None or any
 * unlisted kind, all ones for Custom, and otherwise a cosine hump or its square.
 */
#include "stimulus/generators/Envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vireon {

std::vector<float> BuildEnvelope(const EnvelopeSettings& settings) {
  const auto kind = static_cast<EnvelopeKind>(settings.kind);
  if (kind != EnvelopeKind::kRaisedCosine && kind != EnvelopeKind::kCosineSquared &&
      kind != EnvelopeKind::kCustom) {
    return {};
  }
  // Lengths below one are treated as one.
  const int length = std::max(settings.length, 1);
  std::vector<float> table(static_cast<std::size_t>(length), 1.0f);
  if (kind == EnvelopeKind::kCustom || length == 1) return table;
  const double e = -std::numbers::pi / (length - 1);
  for (int i = 0; i < length; ++i) {
    // The argument runs from −π/2 at i = 0 to +π/2 at the last sample, so the factor rises from 0
    // to 1 at the centre and falls back; length 5 gives 0, 0.707, 1, 0.707, 0.
    const double c = std::cos(e * ((length - 1) / 2.0 - i));
    table[static_cast<std::size_t>(i)] =
        static_cast<float>(kind == EnvelopeKind::kCosineSquared ? c * c : c);
  }
  return table;
}

}  // namespace vireon
