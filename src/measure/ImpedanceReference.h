#pragma once

// The drive of a synchronous impedance measurement, whose input 2 carries the sync code: input 1
// measures it in a pass of its own, the reference pass, before it measures the device.

#include <array>
#include <complex>
#include <optional>
#include <string_view>
#include <vector>

#include "measure/analysis/ImpedanceAnalysis.h"
#include "stimulus/StimCode.h"

namespace vireon {

// "Select The Input Source for Normalized Response Measurements", in the dialog's order.
inline constexpr std::array<std::string_view, 9> kReferenceSources = {
    "Probe1", "Probe2", "Mic1", "Mic2", "Output 1", "Output 2", "Line", "VirtualOut1",
    "VirtualOut2"};
inline constexpr int kUsualReferenceSource = 1;  // "Probe2", the source side of Rr
inline constexpr int kVirtualOutput1Reference = 7;

// A source by its text; none for any other.
std::optional<int> ReferenceSourceOf(std::string_view text);
// "VirtualOut1", "VirtualOut2": the drive known from the stimulus rather than measured.
bool IsVirtualReference(int source);  // "VirtualOut1", "VirtualOut2"
// Input 1's designation (list index) while it measures the source; none where it keeps its own.
std::optional<int> ReferenceDesignation(int source);

// The stimuli whose impedance takes a reference pass (the stepped tones one per tone).
bool TakesReferencePass(StimCode stim_code);

// A reference measured, kept for the starts that follow with the same stimulus and length.
struct ImpedanceReference {
  StimCode stim_code = StimCode::None;
  std::vector<std::complex<double>> spectrum;  // bins 0 .. N/2 of input 1
  std::vector<ReferenceTone> tones;            // the stepped tones: one value per tone
  double scale = 1.0;                          // what input 1's counts were scaled by
};

}  // namespace vireon
