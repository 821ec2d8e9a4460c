#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "record/DataObj.h"

namespace vireon {

// The column block of the data files: a record's first columns, FNumPoints values each. A
// waterfall holds column 1 as linear magnitudes, but the files keep it in dB.

// The columns as a writer stores them.
class StoredColumns {
 public:
  StoredColumns(const TDataMeas& record, std::int32_t count);
  // The spans may point into the converted copy held here.
  StoredColumns(const StoredColumns&) = delete;
  StoredColumns& operator=(const StoredColumns&) = delete;

  std::span<const std::span<const double>> Columns() const { return columns_; }

 private:
  DataArray decibels_;
  std::vector<std::span<const double>> columns_;
};

// The block a walk visits: a writer stores the record's columns, a reader fills them. A reader
// leaves a waterfall's dB in place: the plot kind comes only in the file's tail.
StoredColumns ColumnBlock(const TDataMeas& record, std::int32_t count);
std::span<TFieldType> ColumnBlock(TDataMeas& record, std::int32_t count);

// Once the plot kind is read: a waterfall's column 1 back from dB to magnitudes.
void RestoreStoredDecibels(TDataMeas& record);

}  // namespace vireon
