/*
 * Helpers shared by the stimulus tests. Selection builds a StimulusSelection with fixed gains,
 * period length and chirp delay. GeneratedFrames starts a StimulusGenerator through
 * SelectGenerator and fills a byte buffer. UnpackFrames turns that packed stereo buffer back into
 * signed left/right pairs for comparison. Start must succeed before Fill gives meaningful frames,
 * and notices keeps whatever SelectGenerator reported.
 */
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/Notices.h"
#include "stimulus/CfgStim.h"
#include "stimulus/generators/StimulusGenerator.h"

namespace vireon {

struct Frame {
  std::int32_t left;
  std::int32_t right;
  bool operator==(const Frame&) const = default;
};

// Reads little-endian signed 16- or 24-bit stereo frames back.
inline std::vector<Frame> UnpackFrames(std::span<const std::uint8_t> bytes, int bits) {
  // Any bits value other than 16 is read as 3-byte samples, which matches the buffer sizing in
  // Fill.
  const std::size_t width = bits == 16 ? 2 : 3;
  const auto sample = [&](std::size_t offset) {
    std::uint32_t u = 0;
    for (std::size_t b = 0; b < width; ++b) u |= std::uint32_t{bytes[offset + b]} << (8 * b);
    const std::uint32_t sign = std::uint32_t{1} << (8 * width - 1);
    // XOR then subtract moves the top bit into the sign. Example at 24 bits: 0xFFFFFF gives
    // 0x7FFFFF minus 0x800000, which is -1.
    return static_cast<std::int32_t>((u ^ sign) - sign);  // sign-extend
  };
  std::vector<Frame> frames;
  // A trailing partial frame is dropped, so an odd-sized buffer loses only its incomplete tail.
  for (std::size_t offset = 0; offset + 2 * width <= bytes.size(); offset += 2 * width) {
    frames.push_back({sample(offset), sample(offset + width)});
  }
  return frames;
}

// A started generator and the frames it writes in one fill.
struct GeneratedFrames {
  StimulusGenerator generator;
  Notices notices;

  bool Start(const StimulusSelection& selection, StimulusSettings settings = {},
             const ToneLists& tones = DefaultToneLists(), const WavLoader& loader = {}) {
    return generator.SelectGenerator(selection, settings, tones, loader, notices);
  }
  std::vector<Frame> Fill(std::int32_t frames, int bits) {
    // Each frame is two samples, so a frame takes 4 bytes at 16 bits and 6 otherwise.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(frames) * (bits == 16 ? 4 : 6));
    // The last frame index is inclusive, hence frames - 1 for a whole-buffer fill.
    generator.FillStimulus(buffer, 0, frames - 1);
    return UnpackFrames(buffer, bits);
  }
};

inline StimulusSelection Selection(int stim_code, int bits = 24, int acq_type = 0) {
  StimulusSelection selection;
  // Casts, not the validating conversions: a test may hand the generator a code off the list.
  selection.stim_code = static_cast<StimCode>(stim_code);
  selection.acq_type = static_cast<AcqType>(acq_type);
  selection.play_bits = bits;
  selection.gains.output1 = 0.5;
  selection.gains.output2 = 0.25;
  selection.period_length = 20000;
  selection.async_chirp_delay = 300;
  return selection;
}

}  // namespace vireon
