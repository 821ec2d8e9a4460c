#pragma once

namespace vireon {

// The stimulus codes as files, settings and scripts store them; named for the texts of the
// stimulus list.
enum class StimCode {
  ChirpResync = 0,
  MlsResync = 1,
  MlsPinkResync = 2,
  ImpulseSynchronous = 3,
  MlsSynchronous = 4,
  MlsPinkSynchronous = 5,
  FixedTonesSynchronous = 6,
  FixedTones1chAsynch = 7,
  FixedTones2chAsynch = 8,
  SteppedTonesSynchronous = 9,
  SteppedTones1chAsynch = 10,
  SteppedTones2chAsynch = 11,
  WavFileSynch = 12,
  WavFileAsynch = 13,
  WhiteNoise = 14,
  PinkNoise = 15,
  WaveletBurstSynchronous = 16,
  ChirpSynchronous = 17,
  None = 99,
};

constexpr int ToInt(StimCode code) { return static_cast<int>(code); }

}  // namespace vireon
