// "Time Domain Math": the source combined into the target sample by sample or by spectra.

#include <algorithm>
#include <cstddef>
#include <string>

#include "postprocess/Operations.h"
#include "postprocess/timedomain/RateMatching.h"
#include "postprocess/timedomain/TimeGainStage.h"
#include "postprocess/timedomain/TimeOperationMessages.h"
#include "postprocess/timedomain/TimeRecordEdits.h"
#include "record/Deconvolve.h"
#include "record/NumericHelpers.h"

namespace vireon {
namespace {

// Below this spectral power the reference carries nothing to divide by.
constexpr double kDeconvolutionFloor = 1e-18;

std::size_t LengthOf(const TDataMeas& record) { return record.Column(0).size(); }

int JointChannels(const TDataMeas& a, const TDataMeas& b) {
  return std::max(ChannelCount(a), ChannelCount(b));
}

void Negate(TDataMeas& record) {
  for (int c = 0; c < ChannelCount(record); ++c) {
    for (double& v : record.Column(c)) v = -v;
  }
}

// target ± source over the longer length, each operand held at its last value past its end.
void Accumulate(TDataMeas& target, const TDataMeas& source, double sign) {
  const std::size_t length = std::max(LengthOf(target), LengthOf(source));
  SetChannelCount(target, JointChannels(target, source));
  for (int c = 0; c < ChannelCount(target); ++c) {
    const DataArray& addend = ChannelOrOnly(source, c);
    DataArray& samples = target.Column(c);
    DataArray sum(length);
    for (std::size_t i = 0; i < length; ++i) {
      sum[i] = HeldSample(samples, i) + sign * HeldSample(addend, i);
    }
    samples = std::move(sum);
    const int source_column = std::min(c, ChannelCount(source) - 1);
    std::string& units = target.FFields[static_cast<std::size_t>(c)].Units;
    if (units != source.FFields[static_cast<std::size_t>(source_column)].Units) units = "U";
  }
  RefreshTimeAxis(target);
}

// The full linear convolution: len1 + len2 samples from a transform long enough to hold them
// all, so nothing wraps around.
void ConvolveInto(TDataMeas& target, const TDataMeas& source) {
  const std::size_t keep = LengthOf(target) + LengthOf(source);
  const auto length = static_cast<std::size_t>(Pow2Ceil(static_cast<std::int64_t>(keep)));
  SetChannelCount(target, JointChannels(target, source));
  for (int c = 0; c < ChannelCount(target); ++c) {
    target.Column(c) = CombineSpectra(ChannelOrOnly(source, c), target.Column(c), length, keep,
                                      SpectralOperation::kMultiply, 0.0);
    TFieldType& field = target.FFields[static_cast<std::size_t>(c)];
    field.Name = c == 0 ? "Convolved Ch1" : "Convolved Ch2";
    field.Units = "U";
  }
  // Each output sample lies at the sum of the times of the two samples that meet in it.
  target.FStartTime += source.FStartTime;
  target.FDelayA += source.FDelayA;
  target.FDelayB += source.FDelayB;
  RefreshTimeAxis(target);
}

// The target's impulse response relative to the source: T · conj(S) / |S|².
void DeconvolveInto(TDataMeas& target, const TDataMeas& source) {
  const std::size_t keep = std::max(LengthOf(target), LengthOf(source));
  const auto length = static_cast<std::size_t>(Pow2Ceil(static_cast<std::int64_t>(keep)));
  SetChannelCount(target, JointChannels(target, source));
  for (int c = 0; c < ChannelCount(target); ++c) {
    target.Column(c) = CombineSpectra(target.Column(c), ChannelOrOnly(source, c), length, keep,
                                      SpectralOperation::kDivide, kDeconvolutionFloor);
    target.FFields[static_cast<std::size_t>(c)].Name =
        c == 0 ? "DeConvolved Ch1" : "DeConvolved Ch2";
  }
  target.FStartTime -= source.FStartTime;
  target.FDelayA -= source.FDelayA;
  target.FDelayB -= source.FDelayB;
  RefreshTimeAxis(target);
}

void Append(TDataMeas& target, const TDataMeas& source) {
  SetChannelCount(target, JointChannels(target, source));
  for (int c = 0; c < ChannelCount(target); ++c) {
    const DataArray& tail = ChannelOrOnly(source, c);
    DataArray& samples = target.Column(c);
    samples.insert(samples.end(), tail.begin(), tail.end());
  }
  RefreshTimeAxis(target);
}

bool NeedsTimeTarget(TimeMathMode mode) {
  return mode != TimeMathMode::kCopy && mode != TimeMathMode::kInvert;
}

// The math on the target's own rate-matched copy; false when the rates could not be matched.
bool Combine(TimeMathMode mode, TDataMeas& result, TDataMeas& source,
             const SampleRateConverter& converter) {
  if (mode == TimeMathMode::kResampleTarget) {
    ConvertRecordRate(result, source.FSampleRate, converter);
    return result.FSampleRate == source.FSampleRate;
  }
  if (!NeedsTimeTarget(mode)) {
    // The copy replaces the target: only a source above the target's rate comes down to it.
    if (IsSampledType(result.FDataType) && result.FSampleRate < source.FSampleRate) {
      ConvertRecordRate(source, result.FSampleRate, converter);
    }
  } else {
    const MatchedRate rule =
        mode == TimeMathMode::kAppend ? MatchedRate::kHigher : MatchedRate::kLower;
    if (!MatchRates(source, result, rule, converter)) return false;
  }
  switch (mode) {
    case TimeMathMode::kCopy:
      result.CopyFrom(source);
      break;
    case TimeMathMode::kInvert:
      result.CopyFrom(source);
      Negate(result);
      break;
    case TimeMathMode::kAdd:
      Accumulate(result, source, 1.0);
      break;
    case TimeMathMode::kSubtract:
      Accumulate(result, source, -1.0);
      break;
    case TimeMathMode::kConvolve:
      ConvolveInto(result, source);
      break;
    case TimeMathMode::kDeconvolve:
      DeconvolveInto(result, source);
      break;
    case TimeMathMode::kAppend:
      Append(result, source);
      break;
    case TimeMathMode::kResampleTarget:
      break;
  }
  return true;
}

}  // namespace

OperationResult TimeMathOperation(OperationRecords& records, OperationEnvironment& environment) {
  const TimeDomainSettings& settings = environment.settings.time;
  const bool time_target = IsSampledType(records.target.FDataType);
  if (!IsSampledType(records.source.FDataType) || records.source.FNumPoints < 1) {
    return OperationResult::Unchanged(kTimeDataNotCompatible);
  }
  if (NeedsTimeTarget(settings.math) && !time_target) {
    return OperationResult::Unchanged(kTimeTargetNeeded);
  }
  TDataMeas source = records.source;
  TDataMeas result = records.target;
  if (!Combine(settings.math, result, source, environment.converter)) {
    return OperationResult::Unchanged(kTimeRatesDiffer);
  }
  const int previous_channels = time_target ? ChannelCount(records.target) : 0;
  FinishTimeResult(result, previous_channels, source, settings, environment.source_rules);
  records.target = std::move(result);
  return OperationResult::Applied();
}

}  // namespace vireon
