#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "calibration/CalibrationTargets.h"
#include "record/DataObj.h"

namespace vireon {

// What `CalibrationOf` tells about one target.
struct TargetCalibration {
  bool calibrated = false;
  double value = 0.0;
  double date = 0.0;  // a date-time; 0 when never calibrated
  std::string_view name;
};

// The level calibrations of the current record and play devices: every target's flag, date and
// value, kept per device name in the data directory's calibration file. One object serves the
// whole program and is passed to what reads it.
class LevelCalibrations {
 public:
  explicit LevelCalibrations(std::filesystem::path data_directory);

  // Reads the targets of these devices; a target the file does not hold is not calibrated and
  // has its default value.
  void LoadCalibrations(std::string_view record_device, std::string_view play_device);
  // Writes every target of the current devices. False when the file cannot be written: the
  // values then stay in memory only.
  bool SaveCalibrations() const;

  TargetCalibration CalibrationOf(int target) const;
  // A calibration's result, dated.
  void SetCalibration(int target, double value, double date);
  // Not calibrated, at the default value; the balance target keeps its (unused) value.
  void Invalidate(int target);

  // While a calibration runs every input is scaled by its target's value, calibrated or not, so
  // that the reading a calibration takes already contains the value it corrects.
  void SetCalibrationRunning(bool running) { running_ = running; }
  bool CalibrationRunning() const { return running_; }
  // The scale of an input used in this calibration slot: its value when calibrated or while a
  // calibration runs; none otherwise (the input keeps its role's uncalibrated scale).
  std::optional<double> InputScale(int input, int slot) const;

  const std::string& RecordDevice() const { return record_device_; }
  const std::string& PlayDevice() const { return play_device_; }
  // Where the record device's channel balance curve is written.
  std::filesystem::path BalanceFile() const;
  // The channel balance ("ChBalance for Z"): input 1 over input 2 in raw counts when both see
  // the same signal. Valid while its flag is set and its curve was read; an impedance
  // measurement needs it.
  bool BalanceValid() const { return balance_.has_value() && BalanceEntry().calibrated; }
  const TDataMeas* BalanceCurve() const { return BalanceValid() ? &*balance_ : nullptr; }
  // A balance accepted: flagged, dated, and written with the calibration file. False when
  // either file cannot be written (the balance then stays in memory only).
  bool SetBalance(TDataMeas curve, double date);
  const std::filesystem::path& DataDirectory() const { return data_directory_; }

 private:
  struct Entry {
    bool calibrated = false;
    double date = 0.0;
    double value = 0.0;
  };

  std::filesystem::path data_directory_;
  std::string record_device_;
  std::string play_device_;
  const Entry& BalanceEntry() const;
  void LoadBalance();

  std::array<Entry, kCalibrationTargetCount> entries_{};
  std::optional<TDataMeas> balance_;
  bool running_ = false;
};

}  // namespace vireon
