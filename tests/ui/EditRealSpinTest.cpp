/*
 * Drives a TEditRealSpin the way a user would: key events sent to its inner editor, its up button,
 * wheel events and its step menu. The fixture counts each of four signals, so tests can check when
 * a value change is emitted. Typed text stays pending and underlined until Return, Enter or Up
 * accepts it. Escape restores the last value, and an empty entry raises the error signal.
 */
#include "UiTestSupport.h"
#include "widgets/TEditRealSpin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <string>

namespace vireon {
namespace {

// The 0 to 1e6 range with units shown is why accepted values display with a "[Hz]" suffix and
// clamp at 1 M.
class EditRealSpin : public ::testing::Test {
 protected:
  EditRealSpin() {
    spin_.setObjectName("edFrequency");
    spin_.SetMinValue(0.0);
    spin_.SetMaxValue(1e6);
    spin_.SetUnits("Hz");
    spin_.SetShowUnits(true);
    Count(&TEditRealSpin::OnValChange, val_changes_);
    Count(&TEditRealSpin::OnValErr, val_errors_);
    Count(&TEditRealSpin::OnStepChange, step_changes_);
    Count(&TEditRealSpin::OnDotSpinUp, dot_spin_ups_);
  }

  // The lambda captures the counter by reference; the counters are members of the same fixture, so
  // they outlive every connection.
  void Count(void (TEditRealSpin::*signal)(), int& counter) {
    QObject::connect(&spin_, signal, [&counter] { ++counter; });
  }

  // Sending to the editor rather than the spin tests the editor's own key handling. Text stays
  // empty for keys such as Return that produce no character.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(spin_.Edit(), &event);
  }

  void Type(const std::string& keys) {
    // Qt letter key codes are the uppercase code points, so the code is uppercased while the event
    // text keeps the real character.
    for (const char c : keys) Key(QChar(c).toUpper().unicode(), Qt::NoModifier, QString(QChar(c)));
  }

  // Selecting all first makes the typed keys replace the shown text instead of inserting into it.
  void TypeOver(const std::string& keys) {
    spin_.Edit()->selectAll();
    Type(keys);
  }

  QString Shown() const { return spin_.Edit()->text(); }
  bool Underlined() const { return spin_.Edit()->font().underline(); }

  // Declared before spin_ so the application exists before the widget is built and outlives it.
  TestApplication app_;
  TEditRealSpin spin_;
  int val_changes_ = 0;
  int val_errors_ = 0;
  int step_changes_ = 0;
  int dot_spin_ups_ = 0;
};

TEST_F(EditRealSpin, TypingAndEnterTakeTheParsedValue) {
  spin_.SetRealValue(1500.0);
  EXPECT_EQ(Shown(), "1.5 k[Hz]");
  EXPECT_EQ(spin_.Edit()->objectName(), "EditReal");

  TypeOver("2.2k");
  EXPECT_EQ(Shown(), "2.2 k");
  EXPECT_TRUE(Underlined());
  EXPECT_EQ(val_changes_, 0);
  Key(Qt::Key_Return);
  EXPECT_EQ(spin_.RealValue(), 2200.0);
  EXPECT_EQ(val_changes_, 1);
  EXPECT_EQ(Shown(), "2.2 k[Hz]");
  EXPECT_FALSE(Underlined());

  // A bare prefix reads as 1 of it, so "k" gives 1000.
  TypeOver("k");
  Key(Qt::Key_Enter);
  EXPECT_EQ(spin_.RealValue(), 1000.0);

  // Above the range the value is limited to it.
  TypeOver("5M");
  Key(Qt::Key_Return);
  EXPECT_EQ(spin_.RealValue(), 1e6);
  // Three accepted entries: 2200, 1000 and the clamped 1e6.
  EXPECT_EQ(val_changes_, 3);
}

TEST_F(EditRealSpin, EnterWithoutAnEntryKeepsTheUnroundedValue) {
  spin_.SetRealValue(1234.5678);
  EXPECT_EQ(Shown(), "1.235 k[Hz]");
  // Return with nothing typed does not reparse the rounded "1.235 k", so the full value survives
  // and no change is signalled.
  Key(Qt::Key_Return);
  EXPECT_EQ(spin_.RealValue(), 1234.5678);
  EXPECT_EQ(val_changes_, 0);
}

TEST_F(EditRealSpin, EscapeRestoresAndAnEmptyEntryIsAnError) {
  spin_.SetRealValue(47.0);
  TypeOver("93");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Shown(), "47 [Hz]");
  EXPECT_FALSE(Underlined());
  EXPECT_EQ(spin_.RealValue(), 47.0);

  spin_.Edit()->selectAll();
  // Clearing the text and pressing Return is an empty entry.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Return);
  EXPECT_EQ(val_errors_, 1);
  EXPECT_EQ(val_changes_, 0);
  EXPECT_EQ(spin_.RealValue(), 47.0);
  EXPECT_EQ(Shown(), "47 [Hz]");
}

// The Up key, the up button and the wheel all step by the rule; Down goes straight back.
TEST_F(EditRealSpin, EveryWayOfSteppingUp) {
  const std::function<void()> ways[] = {
      [this] { Key(Qt::Key_Up); },
      [this] { spin_.findChild<QToolButton*>("UpButton")->click(); },
      [this] {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&spin_, &wheel);
      },
  };
  // In the 1-2-5 rule the next value above 2 is 5.
  spin_.SetStepMode(StepModeT::sm125);
  for (const auto& step_up : ways) {
    // Value and counter are reset on each pass so every way is checked from the same start.
    spin_.SetRealValue(2.0);
    val_changes_ = 0;
    step_up();
    EXPECT_EQ(spin_.RealValue(), 5.0);
    EXPECT_EQ(val_changes_, 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(spin_.RealValue(), 2.0);
  }
}

TEST_F(EditRealSpin, StepsUseTheKeyModifiersAndATypedEntry) {
  spin_.SetStepMode(StepModeT::smReal);
  spin_.SetRealInc(0.5);
  spin_.SetRealValue(1.0);
  // Shift steps by 1.0, twice the 0.5 increment, and Shift with Control steps by 5.0, ten times
  // it: 1 → 2 → 7.
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(spin_.RealValue(), 2.0);
  Key(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(spin_.RealValue(), 7.0);

  // Up accepts what was typed and steps from it.
  spin_.SetStepMode(StepModeT::sm125);
  TypeOver("30");
  // The pending 30 is accepted first and then stepped to the next 1-2-5 value, 50.
  Key(Qt::Key_Up);
  EXPECT_EQ(spin_.RealValue(), 50.0);
  EXPECT_EQ(Shown(), "50 [Hz]");

  spin_.SetStepMode(StepModeT::smFine);
  // In fine mode Up only emits OnDotSpinUp and leaves the value alone.
  Key(Qt::Key_Up);
  EXPECT_EQ(dot_spin_ups_, 1);
  EXPECT_EQ(spin_.RealValue(), 50.0);
}

TEST_F(EditRealSpin, MenuSwitchesTheStepRuleAndJumpsToTheRangeEnds) {
  spin_.SetStepMode(StepModeT::smReal);
  // The menu is rebuilt for each trigger. A false return means no action has that caption, which
  // the ASSERTs turn into a failure.
  const auto trigger = [this](const QString& caption) {
    const std::unique_ptr<QMenu> menu = spin_.CreateStepMenu();
    for (QAction* action : menu->actions()) {
      if (action->text() == caption) {
        action->trigger();
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(trigger("highdigit[+,-]"));
  EXPECT_EQ(spin_.StepMode(), StepModeT::sm12345);
  EXPECT_EQ(step_changes_, 1);
  const std::unique_ptr<QMenu> menu = spin_.CreateStepMenu();
  for (QAction* action : menu->actions()) {
    // Only the chosen rule's action is checked.
    EXPECT_EQ(action->isChecked(), action->text() == "highdigit[+,-]")
        << action->text().toStdString();
  }
  spin_.SetRealValue(3.0);
  Key(Qt::Key_Up);
  EXPECT_EQ(spin_.RealValue(), 4.0);

  ASSERT_TRUE(trigger("To Highest value"));
  EXPECT_EQ(spin_.RealValue(), 1e6);
  ASSERT_TRUE(trigger("To Lowest value"));
  EXPECT_EQ(spin_.RealValue(), 0.0);
  // The Up step from 3 to 4 plus the two range jumps; SetRealValue emits no change.
  EXPECT_EQ(val_changes_, 3);
  ASSERT_TRUE(trigger("cancel"));
  // Cancel leaves the step rule as it was, so no further step-change signal.
  EXPECT_EQ(step_changes_, 1);
}

}  // namespace
}  // namespace vireon
