#include "files/ColumnBlock.h"

#include <algorithm>
#include <cmath>

#include "record/NumericHelpers.h"

namespace vireon {
namespace {

constexpr std::int32_t kWaterfallKind = 2;

bool StoresColumnOneInDb(const TDataMeas& record, std::int32_t columns) {
  return record.FPlotKind == kWaterfallKind && columns > 1;
}

}  // namespace

StoredColumns::StoredColumns(const TDataMeas& record, std::int32_t count) {
  for (std::int32_t c = 0; c < count; ++c) {
    columns_.emplace_back(record.FFields[static_cast<std::size_t>(c)].Values);
  }
  if (StoresColumnOneInDb(record, count)) {
    const std::span<const double> linear = columns_[1];
    decibels_.resize(linear.size());
    for (std::size_t i = 0; i < linear.size(); ++i) {
      decibels_[i] = 20.0 * std::log10(std::max(linear[i], 1e-20));
    }
    columns_[1] = decibels_;
  }
}

StoredColumns ColumnBlock(const TDataMeas& record, std::int32_t count) {
  return StoredColumns(record, count);
}

std::span<TFieldType> ColumnBlock(TDataMeas& record, std::int32_t count) {
  return std::span(record.FFields).first(static_cast<std::size_t>(count));
}

void RestoreStoredDecibels(TDataMeas& record) {
  if (!StoresColumnOneInDb(record, record.FNumFields)) return;
  for (double& value : record.FFields[1].Values) value = FromDb(value);
}

}  // namespace vireon
