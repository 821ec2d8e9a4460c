#pragma once

#include <optional>
#include <string>

#include "measure/acquisition/AcquisitionConfig.h"
#include "record/DataObj.h"

namespace vireon {

// "Calc Total:" the total level of an FFT spectrum, the RMS of everything its bins hold.

// Frequencies from low_hz to high_hz, both ends included.
struct FrequencyBand {
  double low_hz = 0.0;
  double high_hz = 0.0;
};

// The RMS total of a magnitude column of an FFT spectrum (data type 2, as the spectrum
// acquisitions make it) over its bins 0 < f <= fs/2, or over those inside `band`, in the
// column's own scale as the display reads it (display scale and weighting applied). 0 for a
// record that is not such a spectrum.
double SpectrumTotal(const TDataMeas& spectrum, int column, std::optional<FrequencyBand> band);

// The totals asked for of the channels the spectrum holds ("Total[A]" for the column
// "...Mag[A]", "Total[B]" for "...Mag[B]"), over all frequencies or over the record's view
// range (all of them when it has none): "Total[A]: 707.1mV (-3.01 dBV)". Empty when none is
// asked for or held.
std::string SpectrumTotalsText(const TDataMeas& spectrum, const SpectrumTotals& totals);

}  // namespace vireon
