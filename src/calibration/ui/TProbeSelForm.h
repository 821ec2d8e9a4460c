#pragma once

#include <QDialog>

#include "calibration/ProbeImpedances.h"

class QListWidget;

namespace vireon {

class TEditRealSpin;

// "Probe Impdedances": the two probes' impedances, typed in or taken from a known probe set.
// "Done" stores the edits into the impedances it was given; "Cancel" leaves them as they were.
class TProbeSelForm : public QDialog {
  Q_OBJECT

 public:
  explicit TProbeSelForm(ProbeImpedances& probes, QWidget* parent = nullptr);

 private:
  // Row 0 is "Custom": the values the window opened with; the others are the presets.
  void ChooseRow(int row);
  void ShowValues(const ProbeImpedances& ohms, double least_ohms);
  void Store();

  ProbeImpedances& probes_;
  const ProbeImpedances opened_;
  QListWidget* presets_;
  TEditRealSpin* probe1_;
  TEditRealSpin* probe2_;
};

// The window, modal; true when its values were stored.
bool EditProbeImpedances(QWidget* parent, ProbeImpedances& probes);

}  // namespace vireon
