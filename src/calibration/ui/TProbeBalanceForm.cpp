/*
 * Shows the probe balance dialog, which stays open while a measurement runs behind it. The play
 * level edit and the reset button forward to hooks and clear the last message. A 100 ms timer
 * polls the overloaded hook to show or hide the warning. Accept asks the accept hook to store the
 * displayed response and closes only when it reports kStored. Cancel rejects, and nothing is
 * stored.
 */
#include "calibration/ui/TProbeBalanceForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <utility>

#include "calibration/ui/PlayLevelRule.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

// How often the overload warning follows the measurement.
constexpr int kOverloadIntervalMs = 100;

// The length is passed explicitly because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TProbeBalanceForm::TProbeBalanceForm(ProbeBalanceHooks hooks, double play_level_db, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)) {
  setObjectName("ProbeBalanceForm");
  setWindowTitle("Probe Balance Calibration for Impedance Measurements");
  auto* layout = new QVBoxLayout(this);
  const QStringList lines{"Wait for the measurement to update and until it shows a stable ",
                          "mostly horizontal trace.", "(move this form out of the way if needed)",
                          "", "Then click Accept if the trace looks good."};
  auto* instructions = new QLabel(lines.join('\n'), this);
  instructions->setObjectName("lblInstructions");
  layout->addWidget(instructions);

  auto* form = new QFormLayout;
  layout->addLayout(form);
  play_level_ = NewEditRealSpin(this, "ersPlayLevel", kPlayLevelRule);
  // Clamped to at most 0 dB, the range the play_level hook takes. For example, +3 passed in shows
  // as 0.
  play_level_->SetRealValue(std::min(play_level_db, 0.0));
  form->addRow("Play Level", play_level_);
  auto* reset = new QPushButton("(reset averaging)", this);
  reset->setObjectName("btnResetAveraging");
  layout->addWidget(reset);
  overload_ = new QLabel(Text(kReducePlayLevelText), this);
  overload_->setObjectName("lblOverload");
  overload_->setStyleSheet("color: red");
  overload_->hide();
  layout->addWidget(overload_);
  result_ = new QLabel(this);
  result_->setObjectName("lblResult");
  layout->addWidget(result_);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto* accept_button = new QPushButton("Accept", this);
  accept_button->setObjectName("btnAccept");
  buttons->addWidget(accept_button);
  auto* cancel = new QPushButton("(cancel)", this);
  cancel->setObjectName("btnCancel");
  buttons->addWidget(cancel);

  // Each new level clears the last message and goes to the hook, which restarts the averages.
  connect(play_level_, &TEditRealSpin::OnValChange, this, [this] {
    result_->clear();
    if (hooks_.play_level) hooks_.play_level(play_level_->RealValue());
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    result_->clear();
    if (hooks_.reset_averaging) hooks_.reset_averaging();
  });
  connect(accept_button, &QPushButton::clicked, this, [this] { Accept(); });
  // Rejecting closes the dialog without calling the accept hook, so the previous balance stays.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* overload_timer = new QTimer(this);
  connect(overload_timer, &QTimer::timeout, this, [this] { ShowOverload(); });
  overload_timer->start(kOverloadIntervalMs);
}

void TProbeBalanceForm::ShowOverload() {
  // Without the hook, the warning is never shown.
  overload_->setVisible(hooks_.overloaded && hooks_.overloaded());
}

// A balance stored closes the window; a response that is not one leaves it open for another
// try.
void TProbeBalanceForm::Accept() {
  // Without the hook, the button does nothing and the window stays open.
  if (!hooks_.accept) return;
  const BalanceResult result = hooks_.accept();
  if (result.outcome == BalanceResult::Outcome::kStored) {
    accept();
    return;
  }
  // The message says why the response was not stored; the window stays open for another try.
  result_->setText(Text(result.message));
}

}  // namespace vireon
