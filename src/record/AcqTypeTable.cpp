#include "record/AcqTypeTable.h"

#include <algorithm>
#include <array>

namespace vireon {
namespace {

using enum AcqType;
using enum AcqClass;

// The asynchronous impulse types make no frequency record, so they show the time one.
constexpr std::array<AcqTypeFacts, kAcquisitionItemCount> kTable = {{
    // type, name, class, second input, shows time, single pass, available
    {TimeDomain1ch, "Time Domain 1ch", kTime, false, true, false, true},
    {TimeDomain2ch, "Time Domain 2ch", kTime, true, true, false, true},
    {ImpulseViaMls, "Impulse Response via MLS", kImpulse, false, true, false, true},
    {ImpulseViaChirp, "Impulse Resp norm via Chirp", kImpulse, false, true, false, true},
    {SpectrumFft1ch, "Spectrum FFT 1ch", kFftSpectrum, false, false, false, true},
    {SpectrumFft2ch, "Spectrum FFT 2ch ", kFftSpectrum, true, false, false, true},
    {SpectrumRta1ch, "Spectrum RTA 1ch", kRtaSpectrum, false, false, false, true},
    {SpectrumRta2ch, "Spectrum RTA 2ch", kRtaSpectrum, true, false, false, true},
    {FreqRespMagPhase, "Freq.Resp. MAG, PHASE", kFreqResp, false, false, false, true},
    {FreqRespMag1ch, "Freq. Resp. MAG 1ch", kFreqResp, false, false, false, true},
    {FreqRespMag2ch, "Freq. Resp. MAG 2ch", kFreqResp, false, false, false, true},
    {FreqRespLiveMonitor, "Freq. Resp. Live Monitor", kLiveMonitor, true, false, false, true},
    {ImpulseLiveMonitor, "Impulse Resp. Live Monitor", kLiveMonitor, true, true, false, true},
    {Impedance, "Impedance (Z)", kImpedance, false, false, false, true},
    {ComponentTrack1ch, "Component Track 1ch", kComponentTrack, false, false, false, true},
    {ComponentTrack2ch, "Component Track 2ch", kComponentTrack, true, false, false, true},
    {HarmonicDistortion, "Freq.Resp and Harmonic Dist.", kDistortion, false, false, true, true},
    {Intermodulation, "Freq.Resp and IMD", kDistortion, false, false, true, true},
    {DisplacementTime, "Displacement Time", kDisplacement, false, false, false, true},
    {DisplacementFft, "Displacement FFT", kDisplacement, false, false, false, true},
    {Spectrum2chFftComplex, "Spectrum 2ch FFT cpx", kFftSpectrum, true, false, false, true},
    {WaveletMaxLevel, "Wavelet Max Level Cap.", kWavelet, false, false, false, false},
    {WaveletSingleFreq, "Wavelet Single Freq", kWavelet, false, false, false, false},
    {WaveletDistortionVsFreq, "Wavelet Distortion vs Freq", kWavelet, false, false, false, true},
    {WaveletDistFreqLevel, "Wavelet Dist/Freq/Level", kWavelet, false, false, false, true},
    {ImpulseAsynch1ch, "Impulse Resp Asynch 1ch", kAsynchronousImpulse, false, true, true, true},
    {ImpulseAsynch2ch, "Impulse Resp Asynch 2ch", kAsynchronousImpulse, true, true, true, true},
    {Custom, "Custom Acquisition", kCustom, false, false, false, true},
}};

// The list item of every type is its index: its code, but 27 for "Custom Acquisition".
constexpr bool IndexedByListItem() {
  for (std::size_t item = 0; item + 1 < kTable.size(); ++item) {
    if (ToInt(kTable[item].type) != static_cast<int>(item)) return false;
  }
  return kTable.back().type == Custom;
}
static_assert(IndexedByListItem());

}  // namespace

std::span<const AcqTypeFacts> AcqTypeTable() { return kTable; }

const AcqTypeFacts& FactsOf(AcqType type) {
  return *std::find_if(kTable.begin(), kTable.end(),
                       [type](const AcqTypeFacts& facts) { return facts.type == type; });
}

int ItemOfAcqType(AcqType type) { return static_cast<int>(&FactsOf(type) - kTable.data()); }

std::optional<AcqType> AcqTypeOfItem(int item) {
  if (item < 0 || item >= static_cast<int>(kTable.size())) return std::nullopt;
  return kTable[static_cast<std::size_t>(item)].type;
}

std::optional<AcqType> AcqTypeOf(int code) {
  for (const AcqTypeFacts& facts : kTable) {
    if (ToInt(facts.type) == code) return facts.type;
  }
  return std::nullopt;
}

}  // namespace vireon
