#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "postprocess/OperationContext.h"
#include "record/DataObj.h"
#include "record/DataTypes.h"

namespace vireon::testing {

// n frequencies spaced evenly in log f from `first` to `last`.
inline std::vector<double> LogSpaced(double first, double last, std::size_t n) {
  std::vector<double> f(n);
  for (std::size_t i = 0; i < n; ++i) {
    f[i] = first * std::pow(last / first, static_cast<double>(i) / static_cast<double>(n - 1));
  }
  f.back() = last;
  return f;
}

// A frequency response of linear magnitudes (column 1 in `units`) and, when given, a phase.
inline TDataMeas ResponseRecord(const std::vector<double>& f, const std::vector<double>& magnitude,
                                const std::string& units = "dB",
                                const std::vector<double>& phase = {}) {
  TDataMeas record;
  record.FDataType = units == "Ohm" ? kImpedance : kFrequencyResponse;
  record.FNumPoints = static_cast<std::int32_t>(f.size());
  record.FNumFields = phase.empty() ? 2 : 3;
  record.AllocColumns();
  record.FFields[0].Values = f;
  record.FFields[1].Values = magnitude;
  record.FFields[1].Units = units;
  record.FFields[1].ShowAsDb = units != "Ohm";
  if (!phase.empty()) {
    record.FFields[2].Values = phase;
    record.FFields[2].Units = "\xB0";
    record.FFields[2].WrapPhase = 1;
  }
  record.FTraceA = 1;
  record.FTraceB = phase.empty() ? -1 : 2;
  record.FStartTime = f.front();
  record.FEndX = f.back();
  record.FLinearFreq = 0;
  record.FTitle = "Measured";
  return record;
}

class NoRateConverter : public SampleRateConverter {
 public:
  std::vector<float> Convert(std::span<const float>, double, double) const override { return {}; }
};

// What an operation reaches, with settings the test changes before it runs one.
struct OperationHarness {
  PostProcessSettings settings;
  StoredPlotFormats formats;
  NoRateConverter converter;
  AnalysisContext analysis;
  Notices notices;
  ShownValueRules rules;

  OperationEnvironment Environment() {
    return {settings, formats, nullptr, converter, analysis, rules, notices};
  }
};

}  // namespace vireon::testing
