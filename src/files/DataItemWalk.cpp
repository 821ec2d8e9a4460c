/*
 * These helpers serve the data-file walks. They count how many leading columns are complete enough
 * to store, set the flags a finished load needs, and give bounds-checked access to a record's
 * slices.
 */
#include "files/DataItemWalk.h"

#include <algorithm>

namespace vireon {

std::int32_t StorableColumns(const TDataMeas& record) {
  if (record.FNumPoints < 0) return 0;
  const auto points = static_cast<std::size_t>(record.FNumPoints);
  const int used = std::min(record.FNumFields, kMaxColumns);
  std::int32_t full = 0;
  // Counting stops at the first column with fewer than FNumPoints values, so full columns after it
  // are not stored.
  while (full < used && record.FFields[static_cast<std::size_t>(full)].Values.size() >= points) {
    ++full;
  }
  return full;
}

void FinishLoad(TDataMeas& record) {
  record.FChanged = 0;
  record.FDerived = 0;
  record.FComplete = 1;
  record.FAxisSignature = record.AxisSignature();
}

std::span<const double> SliceOrEmpty(const TDataMeas& record, std::int32_t slice) {
  if (slice < 0 || static_cast<std::size_t>(slice) >= record.FSlices.size()) return {};
  return record.FSlices[static_cast<std::size_t>(slice)];
}

}  // namespace vireon
