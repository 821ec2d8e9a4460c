#pragma once

namespace vireon {

// The acquisition types as files, settings and scripts store them; named for the texts of the
// acquisition list. List item 27 ("Custom Acquisition") is held as 99.
enum class AcqType {
  TimeDomain1ch = 0,
  TimeDomain2ch = 1,
  ImpulseViaMls = 2,
  ImpulseViaChirp = 3,
  SpectrumFft1ch = 4,
  SpectrumFft2ch = 5,
  SpectrumRta1ch = 6,
  SpectrumRta2ch = 7,
  FreqRespMagPhase = 8,
  FreqRespMag1ch = 9,
  FreqRespMag2ch = 10,
  FreqRespLiveMonitor = 11,
  ImpulseLiveMonitor = 12,
  Impedance = 13,
  ComponentTrack1ch = 14,
  ComponentTrack2ch = 15,
  HarmonicDistortion = 16,
  Intermodulation = 17,
  DisplacementTime = 18,
  DisplacementFft = 19,
  Spectrum2chFftComplex = 20,
  WaveletMaxLevel = 21,
  WaveletSingleFreq = 22,
  WaveletDistortionVsFreq = 23,
  WaveletDistFreqLevel = 24,
  ImpulseAsynch1ch = 25,
  ImpulseAsynch2ch = 26,
  Custom = 99,
};

constexpr int ToInt(AcqType type) { return static_cast<int>(type); }

}  // namespace vireon
