#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vireon {

// The complex correction C(f) of an input of a given kind, or none when that input has no
// correction table (it is then left uncorrected).
using InputCorrection =
    std::function<std::optional<std::complex<double>>(std::uint8_t input_kind, double frequency)>;

// C(f) of the input kind, 1 when there is no correction for it.
std::complex<double> CorrectionAt(const InputCorrection& correction, std::uint8_t input_kind,
                                  double frequency);

// A microphone correction table: slope and intercept of the real and imaginary parts per
// position u = ln(f)·188.644… − 303.612…, so that point k of the grid lies at
// f_k = 5·e^(0.0053…·k): 2000 points from 5 Hz to about 200 kHz. C multiplies a spectrum, so
// it holds the reciprocal of the sensor's response.
struct CorrectionTable {
  static constexpr std::size_t kGridPoints = 2000;

  std::vector<double> SlopeRe, InterceptRe, SlopeIm, InterceptIm;

  static double Position(double frequency);
  static double GridFrequency(std::size_t k);
  // The segment is that of trunc(u), at least 0 and at most the last; 1 for an empty table.
  std::complex<double> At(double frequency) const;
  std::complex<double> AtPosition(double u) const;
  // The segments through C at every grid point (kGridPoints values); the last point repeats
  // the slope before it.
  static CorrectionTable Through(std::span<const std::complex<double>> grid_values);
};

// One input's correction: its table, the sensor's sensitivity as the file gives it at 1 kHz
// (|R(1000 Hz)|, 1.0 for a 0 dB file; 100.0 while no file is loaded), its kind and unit.
struct MicCorrectionSet {
  CorrectionTable Table;
  double RefMagnitude = 100.0;
  std::uint8_t IsMicrophone = 1;  // 0: an accelerometer ("g", mV/g)
  std::string InputUnit = "U";    // "Pa", "g", or "U" while no file is loaded
  std::string FileName;           // the "Mic1FileName"/"Mic2FileName" setting; empty: none
};

// C = 1 at every frequency and RefMagnitude 100.0; the unit and file name are left alone.
void ClearMicCorrection(MicCorrectionSet& set);

// Multiplies each bin (re[k], im[k]) at frequencies[k] by C(f) of the input kind.
void ApplyInputCorrection(std::span<double> re, std::span<double> im, std::uint8_t input_kind,
                          std::span<const double> frequencies, const InputCorrection& correction);

}  // namespace vireon
