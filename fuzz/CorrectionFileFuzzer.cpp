// Loads arbitrary bytes as a microphone correction file, into the grid table and into a
// full-resolution table: nothing may crash or hang, and whatever loads is finite, so it can
// only ever scale a measurement.

#include <cmath>

#include "FuzzInputFile.h"
#include "files/CorrectionText.h"
#include "files/MicCorrectionFile.h"

namespace {

bool AllFinite(const std::vector<double>& values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vireon;
  const auto file = fuzzing::WriteInput(data, size, ".frd");
  CollectedMessages messages;
  Notices notices;

  if (const auto text = ReadCorrectionText(file, messages)) {
    fuzzing::Require(text->Freq.size() == text->Level.size() &&
                     text->Freq.size() == text->Phase.size());
    for (const double f : text->Freq) fuzzing::Require(f > 0 && std::isfinite(f));
  }

  TDataMeas work;
  if (const auto set = LoadMicCorrection(file, work, FileContext{}, notices)) {
    fuzzing::Require(set->Table.SlopeRe.size() == CorrectionTable::kGridPoints);
    fuzzing::Require(AllFinite(set->Table.SlopeRe) && AllFinite(set->Table.InterceptRe) &&
                     AllFinite(set->Table.SlopeIm) && AllFinite(set->Table.InterceptIm));
    fuzzing::Require(std::isfinite(set->RefMagnitude) && set->RefMagnitude > 0);
  }

  TFullMicDat table;
  if (BuildFullCorrection(file, "fuzz.frd", 512, 48000, table, messages, notices)) {
    fuzzing::Require(table.Re.size() == 257 && table.Im.size() == 257);
    fuzzing::Require(AllFinite(table.Re) && AllFinite(table.Im));
  }
  return 0;
}
