#include "postprocess/timedomain/TimeRecordEdits.h"

#include <algorithm>
#include <cstddef>

namespace vireon {

int ChannelCount(const TDataMeas& record) { return std::clamp(record.FNumFields, 1, 2); }

const DataArray& ChannelOrOnly(const TDataMeas& record, int channel) {
  return record.Column(std::min(channel, ChannelCount(record) - 1));
}

double HeldSample(const DataArray& samples, std::size_t index) {
  if (samples.empty()) return 0.0;
  return samples[std::min(index, samples.size() - 1)];
}

void SetChannelCount(TDataMeas& record, int channels) {
  const int previous = record.FNumFields;
  for (int c = previous; c < channels; ++c) record.CopyColumn(record, 0, c);
  record.FNumFields = channels;
  for (int c = channels; c < kMaxColumns; ++c) record.Column(c).clear();
  record.FNumPoints = static_cast<std::int32_t>(record.Column(0).size());
}

void RefreshTimeAxis(TDataMeas& record) {
  record.FNumPoints = static_cast<std::int32_t>(record.Column(0).size());
  record.FEndX = record.XAt(record.FNumPoints - 1);
  for (int c = 0; c < ChannelCount(record); ++c) record.FindPeakTime(c);
  record.FAxisSignature = record.AxisSignature();
}

void ClampWindow(TDataMeas& record) {
  const std::int32_t last = std::max(record.FNumPoints - 1, 0);
  for (std::int32_t* index :
       {&record.FWinStart, &record.FWinEnd, &record.FWinStart2, &record.FWinEnd2}) {
    *index = std::clamp(*index, 0, last);
  }
}

void ViewWholeRecord(TDataMeas& record) {
  record.FViewStart = record.FStartTime;
  record.FViewStop = record.FEndX;
}

}  // namespace vireon
