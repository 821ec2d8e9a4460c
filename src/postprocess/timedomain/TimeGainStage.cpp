#include "postprocess/timedomain/TimeGainStage.h"

#include <algorithm>
#include <cmath>

#include "plot/axes/AutoScale.h"
#include "postprocess/timedomain/TimeRecordEdits.h"

namespace vireon {
namespace {

double PeakMagnitude(const DataArray& samples) {
  double peak = 0.0;
  for (const double v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

void Scale(DataArray& samples, double factor) {
  for (double& v : samples) v *= factor;
}

}  // namespace

void ApplyTimeGain(TDataMeas& record, const TimeDomainSettings& settings) {
  const int channels = ChannelCount(record);
  switch (settings.gain_mode) {
    case TimeGainMode::kSpecifyDb:
      Scale(record.Column(0), std::pow(10.0, settings.gain_db1 / 20.0));
      if (channels > 1) Scale(record.Column(1), std::pow(10.0, settings.gain_db2 / 20.0));
      break;
    case TimeGainMode::kNormalizeEach:
      for (int c = 0; c < channels; ++c) {
        const double peak = PeakMagnitude(record.Column(c));
        if (peak > 0) Scale(record.Column(c), 1.0 / peak);
      }
      break;
    case TimeGainMode::kNormalizeTogether: {
      double peak = 0.0;
      for (int c = 0; c < channels; ++c) peak = std::max(peak, PeakMagnitude(record.Column(c)));
      if (peak > 0) {
        for (int c = 0; c < channels; ++c) Scale(record.Column(c), 1.0 / peak);
      }
      break;
    }
  }
  for (int c = 0; c < channels; ++c) record.FindPeakTime(c);
}

void FinishTimeResult(TDataMeas& result, int previous_channels, const TDataMeas& source,
                      const TimeDomainSettings& settings, const ShownValueRules& rules) {
  ApplyTimeGain(result, settings);
  const int channels = ChannelCount(result);
  result.FTraceA = 0;
  result.FTraceB = channels > 1 ? 1 : -1;
  if (channels != previous_channels) {
    ViewWholeRecord(result);
    result.FWinStart = source.FWinStart;
    result.FWinEnd = source.FWinEnd;
    result.FWinStart2 = source.FWinStart2;
    result.FWinEnd2 = source.FWinEnd2;
    ClampWindow(result);
    PlotOptions options;
    static_cast<ShownValueRules&>(options) = rules;
    AutoScaleTraces(result, options);
  }
  result.FTitle = "Time Domain Data";
  result.FChanged = 1;
}

}  // namespace vireon
