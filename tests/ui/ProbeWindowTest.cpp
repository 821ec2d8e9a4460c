#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "UiTestSupport.h"
#include "calibration/ui/TProbeSelForm.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {
namespace {

class ProbeWindowTest : public ::testing::Test, protected TestApplication {
 protected:
  ProbeImpedances probes_{22000.0, 33000.0};
  TProbeSelForm form_{probes_};

  QListWidget* List() { return Find<QListWidget>(form_, "lbProbeSets"); }
  TEditRealSpin* Probe(int probe) {
    return Find<TEditRealSpin>(form_, probe == 1 ? "eProbe1" : "eProbe2");
  }
  ProbeImpedances Shown() { return {Probe(1)->RealValue(), Probe(2)->RealValue()}; }
  void Type(int probe, const char* text) {
    Probe(probe)->Edit()->setText(text);
    Probe(probe)->AcceptEntry();
  }
  void Choose(const char* entry) {
    const QList<QListWidgetItem*> found = List()->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry;
    List()->setCurrentItem(found[0]);
  }
};

// Each preset copies its probes' impedances into the edits, which then take nothing below
// 4750 Ohm; "Custom" brings back what the window opened with and takes down to 1000 Ohm again.
TEST_F(ProbeWindowTest, PresetsCopyTheirValuesAndCustomRestoresTheOpeningOnes) {
  EXPECT_EQ(form_.windowTitle(), "Probe Impdedances");
  ASSERT_EQ(List()->count(), 4);
  EXPECT_EQ(List()->item(0)->text(), "Custom");
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(Shown(), probes_);

  struct Case {
    const char* entry;
    ProbeImpedances ohms;
  };
  for (const Case& c : {Case{"Standard 1X", {47500.0, 47500.0}}, Case{"ZRig", {4750.0, 69800.0}},
                        Case{"ZRigHP", {4750.0, 475000.0}}}) {
    SCOPED_TRACE(c.entry);
    Choose(c.entry);
    EXPECT_EQ(Shown(), c.ohms);
    Type(1, "2000");
    EXPECT_EQ(Probe(1)->RealValue(), 4750.0);
  }
  Type(2, "123456");
  Choose("Custom");
  EXPECT_EQ(Shown(), (ProbeImpedances{22000.0, 33000.0}));
  Type(1, "500");
  Type(2, "2000000");
  EXPECT_EQ(Shown(), (ProbeImpedances{1000.0, 1000000.0}));
  EXPECT_EQ(probes_, (ProbeImpedances{22000.0, 33000.0})) << "nothing stored before Done";
}

TEST_F(ProbeWindowTest, DoneStoresTheEditsAndCancelLeavesTheOldValues) {
  Choose("ZRig");
  Find<QPushButton>(form_, "bbCancel")->click();
  EXPECT_EQ(form_.result(), QDialog::Rejected);
  EXPECT_EQ(probes_, (ProbeImpedances{22000.0, 33000.0}));

  Choose("ZRigHP");
  // Typed but not yet entered: Done takes the text as it stands.
  Probe(2)->Edit()->setText("500000");
  Find<QPushButton>(form_, "bbDone")->click();
  EXPECT_EQ(form_.result(), QDialog::Accepted);
  EXPECT_EQ(probes_, (ProbeImpedances{4750.0, 500000.0}));
}

TEST_F(ProbeWindowTest, ShowsTheAdviceOnItsLines) {
  const QStringList lines = Find<QLabel>(form_, "lblAdvice")->text().split('\n');
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], "(Value for Probe2 and probe level calibrations don't affect impedance (Z)");
  EXPECT_EQ(lines[1], "measurement.)");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[4], "  to 1M ohms, then measure impedance with NO imoedance Z connected.");
  EXPECT_EQ(lines[6], "  you measured");
}

}  // namespace
}  // namespace vireon
