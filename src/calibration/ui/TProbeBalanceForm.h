#pragma once

#include <QDialog>
#include <functional>

#include "calibration/ChannelBalance.h"

class QLabel;

namespace vireon {

class TEditRealSpin;

// How the balance window reaches the measurement that runs while it is open.
struct ProbeBalanceHooks {
  // Both outputs' level in dB (at most 0); the averages start again.
  std::function<void(double)> play_level{};
  // "(reset averaging)".
  std::function<void()> reset_averaging{};
  // Either input within 1 dB of full scale in the last pass.
  std::function<bool()> overloaded{};
  // "Accept": the shown response stored as the balance, or why not.
  std::function<BalanceResult()> accept{};
};

// "Probe Balance Calibration for Impedance Measurements": the user watches the two-channel
// response of both probes on one output settle, then accepts it as the channel balance or
// cancels, which keeps the previous balance.
class TProbeBalanceForm : public QDialog {
  Q_OBJECT

 public:
  TProbeBalanceForm(ProbeBalanceHooks hooks, double play_level_db, QWidget* parent = nullptr);

 private:
  void Accept();
  void ShowOverload();

  ProbeBalanceHooks hooks_;
  TEditRealSpin* play_level_;
  QLabel* overload_;
  QLabel* result_;
};

}  // namespace vireon
