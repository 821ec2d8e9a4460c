#pragma once

#include <complex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "record/AnalysisContext.h"
#include "record/DataObj.h"

namespace vireon {

// The voltage divider an impedance is measured with: the drive V reaches the device through
// the reference resistor Rr, and probe 1, which reads M across the device, loads it with Rp1.
struct ImpedanceCircuit {
  double reference_ohms = 10.0;
  double probe1_ohms = 47500.0;
};

// The drive of one stepped tone, measured in a reference pass.
struct ReferenceTone {
  double frequency = 0.0;
  std::complex<double> value;
};

// What the impedance of a pass needs besides the circuit.
struct ImpedanceInputs {
  ImpedanceCircuit circuit;
  // Input 1 over input 2 in raw counts while both read the same signal; none: equal channels.
  const TDataMeas* balance = nullptr;
  // The scale of input 2 over that of input 1 in this pass, which takes the channels' ratio
  // back to raw counts: their level calibrations cancel, whatever state each is in.
  double raw_ratio = 1.0;
  // A chirp's result keeps only the bins its sweep covers.
  std::optional<std::pair<double, double>> sweep_hz;
  // Synchronous stimuli, where input 2 carries the sync code: V is the reference pass's
  // spectrum times this factor (the probe balance, and the scale input 1 measures with over the
  // scale it measured the reference with), in place of input 2 and the balance.
  const std::vector<std::complex<double>>* reference = nullptr;
  const std::vector<ReferenceTone>* reference_tones = nullptr;  // stepped tones
  double reference_factor = 1.0;
};

// Z = Rr·Rp1·M / (Rp1·(V − M) − Rr·M): the current through Rr, (V − M)/Rr, less what probe 1
// draws, M/Rp1, flows through the device. None where the denominator vanishes. Rr is taken as
// at least 1e-6 Ω and Rp1 as at least 10 Ω.
std::optional<std::complex<double>> DividerImpedance(std::complex<double> m,
                                                     std::complex<double> v,
                                                     const ImpedanceCircuit& circuit);

// The balance curve (magnitude and phase in degrees over frequency) at the given frequencies:
// magnitude and unwrapped phase interpolated linearly in ln f, its end values held outside its
// range.
std::vector<std::complex<double>> BalanceAt(const TDataMeas& balance,
                                            std::span<const double> frequencies);

// Channel A's first N samples transformed without a window, N the largest power of two in the
// record: M of a pass, or V of a reference pass. Bins 0 .. N/2.
std::vector<std::complex<double>> ImpedanceSpectrum(const TDataMeas& time_rec);

// The impedance of a pass, input 1 across the device and V from input 2 at the drive (or from
// the reference): M and V transformed alike (see ImpedanceSpectrum), Z formed per bin and
// averaged into freq_rec as one complex value. A bin whose Z has no value keeps the average it
// has (1e20 Ω, or 0 Ω where M is 0 too, before any). A reference of another length adds nothing.
void StoreImpedance(const TDataMeas& time_rec, TDataMeas& freq_rec, const ImpedanceInputs& inputs,
                    const AnalysisContext& context);

// Names, units and display of an impedance record in freq_rec (magnitude in column 1, phase in
// degrees in column 2) measured from time_rec.
void LabelImpedance(TDataMeas& freq_rec, const TDataMeas& time_rec, double reference_ohms);

}  // namespace vireon
