#include "stimulus/AcquisitionCompatibility.h"

#include <algorithm>
#include <initializer_list>

#include "record/AcqTypeTable.h"

namespace vireon {

namespace {

using enum StimCode;
using enum AcqType;

template <typename Code>
bool In(Code value, std::initializer_list<Code> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

bool Between(AcqType value, AcqType low, AcqType high) {
  return ToInt(value) >= ToInt(low) && ToInt(value) <= ToInt(high);
}

}  // namespace

// The main window's filters, in their order: later ones override earlier ones where they set the
// flag outright.
bool IsAcquisitionCompatible(StimCode s, AcqType a) {
  bool ok = true;
  if (In(a, {FreqRespMag2ch, DisplacementTime, DisplacementFft})) ok = false;
  if (In(a, {FreqRespLiveMonitor, ImpulseLiveMonitor}) &&
      In(s, {ImpulseSynchronous, MlsSynchronous, MlsPinkSynchronous, FixedTonesSynchronous,
             SteppedTonesSynchronous, WavFileSynch})) {
    ok = false;
  }
  if (a == ImpulseViaMls &&
      !In(s, {MlsResync, MlsPinkResync, MlsSynchronous, MlsPinkSynchronous})) {
    ok = false;
  }
  if (s == ChirpResync &&
      !In(a, {TimeDomain1ch, TimeDomain2ch, ImpulseViaChirp, SpectrumFft1ch, SpectrumFft2ch,
              FreqRespMagPhase, Impedance, HarmonicDistortion, Intermodulation,
              Spectrum2chFftComplex, ImpulseAsynch1ch, ImpulseAsynch2ch})) {
    ok = false;
  }
  if (In(s, {MlsResync, MlsPinkResync}) &&
      !In(a, {TimeDomain1ch, TimeDomain2ch, SpectrumFft1ch, SpectrumFft2ch, FreqRespMagPhase,
              Impedance, Spectrum2chFftComplex})) {
    ok = false;
  }
  if (s == WaveletBurstSynchronous &&
      !In(a, {TimeDomain1ch, SpectrumFft1ch, WaveletMaxLevel, WaveletSingleFreq,
              WaveletDistortionVsFreq, WaveletDistFreqLevel})) {
    ok = false;
  }
  if (Between(a, WaveletMaxLevel, WaveletDistFreqLevel) && s != WaveletBurstSynchronous) {
    ok = false;
  }
  if (In(a, {WaveletDistortionVsFreq, WaveletDistFreqLevel})) ok = false;
  if (In(s, {WavFileAsynch, WhiteNoise, PinkNoise, None}) &&
      (In(a, {ImpulseViaMls, ImpulseViaChirp, FreqRespMagPhase, FreqRespMag1ch, FreqRespMag2ch,
              Custom}) ||
       Between(a, Impedance, DisplacementFft))) {
    ok = false;
  }
  if (In(s, {ImpulseSynchronous, MlsSynchronous, MlsPinkSynchronous, FixedTonesSynchronous,
             SteppedTonesSynchronous, WavFileSynch, WaveletBurstSynchronous}) &&
      !In(a, {TimeDomain1ch, ImpulseViaMls, SpectrumFft1ch, FreqRespMagPhase, FreqRespMag1ch,
              Impedance, ComponentTrack1ch, WaveletMaxLevel, WaveletSingleFreq,
              WaveletDistortionVsFreq, WaveletDistFreqLevel})) {
    ok = false;
  }
  if (In(s, {FixedTonesSynchronous, WavFileSynch}) &&
      !In(a, {TimeDomain1ch, SpectrumFft1ch, FreqRespMagPhase})) {
    ok = false;
  }
  if (In(s, {SteppedTones1chAsynch, SteppedTones2chAsynch}) &&
      (In(a, {ImpulseViaMls, ImpulseViaChirp, FreqRespLiveMonitor, ImpulseLiveMonitor, Custom}) ||
       Between(a, HarmonicDistortion, Spectrum2chFftComplex))) {
    ok = false;
  }
  if (s == SteppedTonesSynchronous && !In(a, {TimeDomain1ch, SpectrumFft1ch, FreqRespMagPhase,
                                              Impedance, ComponentTrack1ch, ComponentTrack2ch})) {
    ok = false;
  }
  if (In(s, {FixedTones1chAsynch, FixedTones2chAsynch}) &&
      !In(a, {TimeDomain1ch, TimeDomain2ch, SpectrumFft1ch, SpectrumFft2ch, SpectrumRta1ch,
              SpectrumRta2ch, Spectrum2chFftComplex})) {
    ok = false;
  }
  // Component tracking needs the two-tone MLS.
  if (In(a, {ComponentTrack1ch, ComponentTrack2ch})) {
    ok = In(s, {SteppedTones1chAsynch, SteppedTones2chAsynch});
  }
  if (In(s, {MlsSynchronous, MlsPinkSynchronous}) &&
      !In(a, {TimeDomain1ch, ImpulseViaMls, SpectrumFft1ch, FreqRespMagPhase, Impedance})) {
    ok = false;
  }
  if (s == ImpulseSynchronous &&
      !In(a, {TimeDomain1ch, SpectrumFft1ch, FreqRespMagPhase, Impedance})) {
    ok = false;
  }
  if (s == ChirpSynchronous) ok = false;
  if (In(a, {ImpulseAsynch1ch, ImpulseAsynch2ch}) && s != ChirpResync) ok = false;
  if (a == Spectrum2chFftComplex) ok = false;
  if (s == ChirpSynchronous && a == ImpulseViaChirp) ok = true;
  if (s == WavFileSynch) ok = a == TimeDomain1ch;
  return ok;
}

std::optional<AcqType> FirstCompatibleAcquisition(StimCode stim_code) {
  for (const AcqTypeFacts& facts : AcqTypeTable()) {
    if (IsAcquisitionCompatible(stim_code, facts.type)) return facts.type;
  }
  return std::nullopt;
}

std::optional<CompatiblePair> CompatiblePair::Of(StimCode stim_code, AcqType acq_type) {
  if (!IsAcquisitionCompatible(stim_code, acq_type)) return std::nullopt;
  return CompatiblePair(stim_code, acq_type);
}

std::optional<CompatiblePair> CompatiblePair::First(StimCode stim_code) {
  const std::optional<AcqType> first = FirstCompatibleAcquisition(stim_code);
  if (!first) return std::nullopt;
  return CompatiblePair(stim_code, *first);
}

}  // namespace vireon
