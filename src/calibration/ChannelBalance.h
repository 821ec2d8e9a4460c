#pragma once

// The channel balance ("ChBalance for Z") without its measurement: the grid its curve is kept
// on, and what "Accept" makes of the frequency response shown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/DataObj.h"

namespace vireon {

inline constexpr int kBalancePoints = 500;
// The grid ends below the converters' anti-alias roll-off.
inline constexpr double kBalanceTopFraction = 0.45;

inline constexpr std::string_view kBalanceNotValidText = "Measurement not valid!";
// The balance window's overload warning, also the command line's refusal.
inline constexpr std::string_view kReducePlayLevelText = "reduce Play level";

// f_i = exp(i · ln(0.45 · rate) / 499), i = 0..499: 1 Hz to 0.45 × the record rate, evenly in
// ln f.
std::vector<double> BalanceGrid(double record_rate);

// The factors the counts of input 1 and input 2 were multiplied by in the measurement shown:
// the scales its run actually applied, which for an uncalibrated role are not that role's
// calibration value.
struct AppliedScales {
  double input1 = 1.0;
  double input2 = 1.0;
};

// The balance curve of a shown two-channel frequency response (input 1 over input 2 in the
// units the scales gave): input 1 over input 2 in raw counts, re-sampled onto the balance grid
// of the record's rate, magnitude and phase, holding the data's end values where the grid
// reaches beyond them. None for a record that is no frequency response.
std::optional<TDataMeas> AcceptBalance(const TDataMeas& shown, const AppliedScales& applied);

// What a balance calibration ended in.
struct BalanceResult {
  enum class Outcome { kStored, kNotValid, kOverload, kNotMeasured };
  Outcome outcome = Outcome::kNotMeasured;
  bool saved = false;     // false: a file could not be written, the balance is kept in memory
  std::string message{};  // "Measurement not valid!", "reduce Play level", or what stopped it
};

}  // namespace vireon
