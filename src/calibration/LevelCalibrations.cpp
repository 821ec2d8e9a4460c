/*
 * Keeps, per calibration target, a flag, a date and a value for the current record and play
 * devices, stored in the data directory's calibration file in one section per device.
 * LoadCalibrations must run first: it sets the device names that pick the sections and the balance
 * file, reads every entry, then loads the balance curve, which is usable only while its entry's
 * flag stays set. SetCalibration, SetBalance and Invalidate change entries in memory;
 * SaveCalibrations writes all of them back.
 */
#include "calibration/LevelCalibrations.h"

#include <system_error>
#include <utility>

#include "calibration/CalibrationFileNames.h"
#include "common/VireonError.h"
#include "config/IniFile.h"
#include "files/FileIO_Data.h"

namespace vireon {
namespace {

// The section and key suffix of a target: the outputs belong to the play device.
std::string SectionOf(const CalibrationTarget& target, std::string_view record_device,
                      std::string_view play_device) {
  // Output targets go in the play device's section; all others, the balance included, in the
  // record device's.
  return target.kind == TargetKind::kOutput ? PlaySection(play_device)
                                            : RecordSection(record_device);
}

std::string Key(std::string_view prefix, const CalibrationTarget& target) {
  // Keys are a prefix such as "Value|" followed by the target's suffix.
  return std::string(prefix) + std::string(target.key_suffix);
}

}  // namespace

LevelCalibrations::LevelCalibrations(std::filesystem::path data_directory)
    : data_directory_(std::move(data_directory)) {
  // The entries start zeroed; this gives every non-balance target its default value, while the
  // balance entry keeps 0 and has no curve.
  for (const CalibrationTarget& target : CalibrationTargets()) Invalidate(target.index);
}

void LevelCalibrations::LoadCalibrations(std::string_view record_device,
                                         std::string_view play_device) {
  record_device_ = record_device;
  play_device_ = play_device;
  const IniFile file =
      IniFile::FromFile(CalibrationFileToRead(data_directory_, kCalibrationFileName));
  for (const CalibrationTarget& target : CalibrationTargets()) {
    const std::string section = SectionOf(target, record_device_, play_device_);
    Entry& entry = entries_[static_cast<std::size_t>(target.index)];
    entry.calibrated = file.ReadBool(section, Key("Exists|", target), false);
    entry.date = file.ReadFloat(section, Key("Date|", target), 0.0);
    entry.value = file.ReadFloat(section, Key("Value|", target), target.default_value);
    // No calibration gives a scale of 0 or below: such a value would silence or invert every
    // measurement and survive each calibration after it (new = old x c).
    if (!(entry.value > 0.0) && target.kind != TargetKind::kBalance) {
      entry.value = target.default_value;
    }
  }
  // Runs after the flags are read, since LoadBalance tests the balance flag and uses the record
  // device name set above.
  LoadBalance();
}

// A flagged balance whose curve cannot be read is no balance: its flag is cleared.
void LevelCalibrations::LoadBalance() {
  balance_.reset();
  Entry& entry = entries_[kBalanceTarget];
  if (!entry.calibrated) return;
  TDataMeas curve;
  CollectedMessages messages;
  const std::filesystem::path file =
      CalibrationFileToRead(data_directory_, BalanceFileName(record_device_));
  // The curve must load, not be sampled data and hold at least one point; otherwise the flag is
  // cleared and BalanceValid stays false until a balance is accepted again.
  if (LoadDataFile(file, curve, false, false, FileContext{}, messages) && !curve.IsSampled() &&
      curve.FNumPoints > 0) {
    balance_ = std::move(curve);
  } else {
    entry.calibrated = false;
  }
}

const LevelCalibrations::Entry& LevelCalibrations::BalanceEntry() const {
  return entries_[kBalanceTarget];
}

bool LevelCalibrations::SetBalance(TDataMeas curve, double date) {
  balance_ = std::move(curve);
  // Value 0 matches what SaveCalibrations writes for the balance target; its data is the curve
  // file.
  entries_[kBalanceTarget] = {true, date, 0.0};
  const std::filesystem::path file = BalanceFile();
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  CollectedMessages messages;
  // The curve's result is taken first, so the calibration file is still written when the curve
  // could not be; directory creation errors are ignored and surface as a failed write.
  const bool curve_saved = SaveDataFile(file, *balance_, false, messages);
  return SaveCalibrations() && curve_saved;
}

bool LevelCalibrations::SaveCalibrations() const {
  // The other devices' sections and whatever else the file holds are kept as they are.
  IniFile file = IniFile::FromFile(CalibrationFileToRead(data_directory_, kCalibrationFileName));
  for (const CalibrationTarget& target : CalibrationTargets()) {
    const std::string section = SectionOf(target, record_device_, play_device_);
    const Entry& entry = entries_[static_cast<std::size_t>(target.index)];
    file.WriteFloat(section, Key("Date|", target), entry.date);
    file.WriteBool(section, Key("Exists|", target), entry.calibrated);
    file.WriteFloat(section, Key("Value|", target),
                    target.kind == TargetKind::kBalance ? 0.0 : entry.value);
  }
  const std::filesystem::path written =
      CalibrationFileToWrite(data_directory_, kCalibrationFileName);
  std::error_code error;
  std::filesystem::create_directories(written.parent_path(), error);
  try {
    file.SaveFile(written);
  } catch (const VireonError&) {
    return false;
  }
  return true;
}

TargetCalibration LevelCalibrations::CalibrationOf(int target) const {
  // at() throws std::out_of_range for an index outside the targets.
  const Entry& entry = entries_.at(static_cast<std::size_t>(target));
  return {entry.calibrated, entry.value, entry.date, TargetAt(target).entry};
}

void LevelCalibrations::SetCalibration(int target, double value, double date) {
  entries_.at(static_cast<std::size_t>(target)) = {true, date, value};
}

void LevelCalibrations::Invalidate(int target) {
  Entry& entry = entries_.at(static_cast<std::size_t>(target));
  entry.calibrated = false;
  if (target == kBalanceTarget) balance_.reset();
  if (TargetAt(target).kind != TargetKind::kBalance) entry.value = TargetAt(target).default_value;
}

std::optional<double> LevelCalibrations::InputScale(int input, int slot) const {
  if (slot < 0) return std::nullopt;
  const TargetCalibration calibration = CalibrationOf(InputTarget(input, slot).index);
  // While a calibration runs the value is given even for an uncalibrated target; a negative slot
  // gives none either way.
  if (calibration.calibrated || running_) return calibration.value;
  return std::nullopt;
}

std::filesystem::path LevelCalibrations::BalanceFile() const {
  return CalibrationFileToWrite(data_directory_, BalanceFileName(record_device_));
}

}  // namespace vireon
