/*
 * Decides which stimulus-window panels appear for a stimulus code and gives each panel its
 * caption. The caption table is indexed by the StimulusPanel value. The panel list is built per
 * code, adjusted by acquisition type and play bit depth, then sorted so that it follows the enum's
 * top-to-bottom window order.
 */
#include "stimulus/StimulusPanels.h"

#include <algorithm>
#include <array>

namespace vireon {

namespace {

// One caption per StimulusPanel, in enum order; a new panel needs its caption at the matching
// index.
constexpr std::array<std::string_view, 16> kCaptions = {
    "Edit Steps (Ch 1)",       "Edit Steps (Ch 2)",   "Edit Tones (Ch 1)",
    "Edit Tones (Ch 2)",       "MLS Sequence Length", "Load Wave File",
    "Apply Envelope",          "Envelope Length",     "Chirp Parameters",
    "Invert Alternate Stims",  "Min. Inter-Silence",  "Edit Wavelet",
    "Power Amp Gain",          "Power Amp Max Volt.", "Save as WAV file",
    "LPF on Output 2 (chirps)"};

}  // namespace

std::string_view PanelCaption(StimulusPanel panel) {
  // No range check: the enum value is used directly as the array index.
  return kCaptions[static_cast<std::size_t>(panel)];
}

std::vector<StimulusPanel> PanelsForStimulus(StimCode stim_code, AcqType acq_type, int play_bits) {
  using enum StimulusPanel;
  using enum StimCode;
  std::vector<StimulusPanel> panels;
  switch (stim_code) {
    case ChirpResync:
    case ChirpSynchronous:
      panels = {kChirpParameters, kSaveAsWavFile};
      // Alternate inversion is offered for chirps only in the two distortion acquisitions.
      if (acq_type == AcqType::HarmonicDistortion || acq_type == AcqType::Intermodulation) {
        panels.push_back(kInvertAlternateStims);
      }
      // Shown only at 24 play bits, the same condition under which ChirpGenerator fades output 2.
      if (play_bits == 24) panels.push_back(kOutput2LowPass);
      break;
    case MlsResync:
    case MlsPinkResync:
      panels = {kMlsSequenceLength};
      break;
    case ImpulseSynchronous:
      panels = {kInvertAlternateStims, kMinInterSilence};
      break;
    case MlsSynchronous:
    case MlsPinkSynchronous:
      panels = {kMlsSequenceLength, kInvertAlternateStims};
      break;
    case FixedTonesSynchronous:
      panels = {kEditTonesCh1, kApplyEnvelope, kEnvelopeLength, kInvertAlternateStims,
                kMinInterSilence};
      break;
    case FixedTones1chAsynch:
      panels = {kEditTonesCh1};
      break;
    case FixedTones2chAsynch:
      panels = {kEditTonesCh1, kEditTonesCh2};
      break;
    case SteppedTonesSynchronous:
      // Impedance acquisitions drop the two envelope panels from stepped tones.
      panels = acq_type == AcqType::Impedance
                   ? std::vector{kEditStepsCh1, kMinInterSilence}
                   : std::vector{kEditStepsCh1, kApplyEnvelope, kEnvelopeLength, kMinInterSilence};
      break;
    case SteppedTones1chAsynch:
      panels = {kEditStepsCh1};
      break;
    case SteppedTones2chAsynch:
      panels = {kEditStepsCh1, kEditStepsCh2};
      break;
    case WavFileSynch:
      panels = {kLoadWaveFile, kInvertAlternateStims, kMinInterSilence};
      break;
    case WavFileAsynch:
      panels = {kLoadWaveFile};
      break;
    case WaveletBurstSynchronous:
      panels = {kInvertAlternateStims, kMinInterSilence, kEditWavelet};
      break;
    // White noise, pink noise and None reach this case and show no panels; no case adds the power
    // amp panels.
    default:
      break;
  }
  // Sorting by enum value gives window order whatever order a case lists its panels in: the chirp
  // case's {ChirpParameters, SaveAsWavFile, InvertAlternateStims} becomes ChirpParameters,
  // InvertAlternateStims, SaveAsWavFile.
  std::sort(panels.begin(), panels.end());
  return panels;
}

}  // namespace vireon
