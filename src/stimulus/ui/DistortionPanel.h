#pragma once

#include <QWidget>
#include <functional>

#include "record/AcqType.h"
#include "stimulus/CfgStim.h"

class QCheckBox;

namespace vireon {

class TEditRealSpin;

// The chirp distortion acquisitions' part of the chirp panel, editing the settings in place:
// "ersMaxOrder", "ersFreqRatio" (the intermodulation type only), "cbCompensateForResp",
// "cbDenormalizeDist" and "cbMaxWindow". Shown for those two acquisition types only.
class DistortionPanel : public QWidget {
  Q_OBJECT

 public:
  DistortionPanel(DistortionSettings& settings, std::function<void()> changed, QWidget* parent);

  void ShowFor(AcqType acq_type);
  void Refresh();  // every control from the settings

 private:
  QCheckBox* NewCheckBox(const char* name, const char* caption, bool DistortionSettings::*field);

  DistortionSettings& settings_;
  std::function<void()> changed_;
  TEditRealSpin* max_order_;
  TEditRealSpin* frequency_ratio_;
  QWidget* frequency_ratio_row_;
  QCheckBox* compensate_;
  QCheckBox* denormalize_;
  QCheckBox* maximize_;
};

}  // namespace vireon
