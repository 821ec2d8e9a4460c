/*
 * Exercises the plot window TPlotForm through its menu actions, buttons, events and public calls,
 * each test building windows with the fixture's MakeWindow for a given role. A test usually shows
 * a TDataMeas it owns with ShowRecord, so it can check afterwards what the window changed in that
 * record. File dialogs, yes/no questions, row choices and messages all go through the fixture's
 * script_: tests set the answers before a command and read the recorded questions after it.
 * Windows share state through the fixture's session_, data folder folder_ and the list
 * secondaries_ that collects windows the forms create themselves.
 */
#include "plot/ui/TPlotForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "../record/RecordFixtures.h"
#include "../support/TempFolder.h"
#include "PlotFormFixture.h"
#include "common/AtomicFile.h"
#include "config/IniFile.h"
#include "files/FileIO_Data.h"
#include "files/ui/TGridForm.h"
#include "plot/axes/AutoScale.h"
#include "plot/format/PlotFormatFile.h"
#include "plot/ui/NotesWindow.h"
#include "plot/ui/PlotFormatPanel.h"
#include "plot/ui/TDataPlot.h"

namespace vireon {
namespace {

// A response whose scale is far from fitting it, so that every auto-scale changes it.
TDataMeas BadlyScaledResponse() {
  // Builds a 200-point frequency response whose dB scale is far from the data, so that any
  // auto-scale or format copy shows up as a change.
  std::vector<double> x, magnitude, phase;
  for (int i = 0; i < 200; ++i) {
    // Log-spaced from 20 Hz at i=0 to 20·1000 = 20 kHz at i=199, the same range as the view set
    // below.
    const double f = 20.0 * std::pow(1000.0, i / 199.0);
    x.push_back(f);
    // Stays between 0.005 and 0.015 V, about -46 to -36 dB, while the scale below puts 300 at its
    // reference with 50 per division.
    magnitude.push_back(0.01 * (1.0 + 0.5 * std::sin(i / 10.0)));
    // Wraps into [-180, 180) degrees as the frequency rises.
    phase.push_back(std::fmod(f / 10.0, 360.0) - 180.0);
  }
  // Column 0 holds the frequencies; columns 1 and 2 are the two traces that FTraceA and FTraceB
  // select below.
  TDataMeas record = fixtures::FrequencyRecord(kFrequencyResponse, x, {magnitude, phase});
  record.FFields[1].Units = "V";
  record.FFields[1].ShowAsDb = 1;
  record.FFields[1].PerDiv = 50.0;
  record.FFields[1].RefValue = 300.0;
  record.FFields[1].RefDiv = 1;
  fixtures::MakePhaseColumn(record, 2);
  record.FFields[2].Units = "V";
  record.FFields[2].PerDiv = 1000.0;
  record.FTraceA = 1;
  record.FTraceB = 2;
  record.FNumDivisions = 10;
  record.FLogX = 1;
  record.FViewStart = 20.0;
  record.FViewStop = 20000.0;
  record.FTitle = "Tweeter at 1 m";
  return record;
}

class PlotForm : public PlotFormFixture {};

// --- Roles and the default record --------------------------------------------------------------

TEST_F(PlotForm, RolesGiveNameCaptionAndComponentName) {
  // Each role is checked against its name, window caption and Qt object name; the mic role has
  // neither caption nor component name.
  struct Case {
    PlotRole role;
    const char* name;
    const char* caption;
    const char* component;
  };
  const Case cases[] = {
      {{PlotRoleKind::Primary, 0}, "Primary", "(Primary Plot) -vireon-", "PlotForm"},
      {{PlotRoleKind::Secondary, 2}, "Plot2", "(plot2) -vireon-", "Plot2"},
      {{PlotRoleKind::Secondary, 11}, "Plot11", "(plot11) -vireon-", "Plot11"},
      {{PlotRoleKind::LiveTime, 0}, "LiveTime", "Live Time Data -vireon-", "LiveTimeDP"},
      {{PlotRoleKind::LiveIR, 0}, "LiveIR", "Live IR Data -vireon-", "LiveIRDP"},
      {{PlotRoleKind::AuxPlot, 0}, "AuxPlot", "Auxiliary Data -vireon-", "AuxDP"},
      {{PlotRoleKind::Mic, 0}, "mic", "", ""},
  };
  for (const Case& c : cases) {
    // Names the failing role in gtest's output, since every case runs inside one test.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.role.Name(), c.name);
    EXPECT_EQ(c.role.Caption(), c.caption);
    EXPECT_EQ(c.role.ComponentName(), c.component);
    const auto window = MakeWindow(c.role);
    EXPECT_EQ(window->objectName().toStdString(), c.component);
    // A secondary window's caption is its record's description from the start.
    const bool secondary = c.role.kind == PlotRoleKind::Secondary;
    EXPECT_EQ(window->windowTitle().toStdString(),
              secondary ? "Default Time Domain Data" : c.caption);
  }
}

// The primary starts with no record at all, so there is nothing to save; every other role gets the
// default time-domain record.
TEST_F(PlotForm, EveryWindowButThePrimaryOwnsTheDefaultRecord) {
  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  EXPECT_EQ(primary->Record(), nullptr);
  EXPECT_FALSE(Find<QAction>(*primary, "SaveAction")->isEnabled());

  const auto window = MakeWindow({PlotRoleKind::AuxPlot, 0});
  const TDataMeas* record = window->Record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->FDataType, kTimeDomain);
  EXPECT_EQ(record->FNumPoints, 4096);
  EXPECT_EQ(record->FNumFields, 1);
  EXPECT_EQ(record->FSampleRate, 48000);
  EXPECT_EQ(record->FSampleBits, 16);
  EXPECT_EQ(record->FXUnits, "sec");
  EXPECT_EQ(record->FNumDivisions, 8);
  EXPECT_EQ(record->FTitle, "Default Time Domain Data");
  const std::vector<double>& samples = record->FFields[0].Values;
  ASSERT_EQ(samples.size(), 4096u);
  // With sample 0 equal to 1 and the total also 1, the other 4095 samples add up to zero.
  EXPECT_EQ(samples[0], 1.0);
  EXPECT_EQ(std::accumulate(samples.begin(), samples.end(), 0.0), 1.0);
  EXPECT_EQ(window->Plot()->Title(), TPlotForm::kPlotTitlePrefix);
  // Panel 1 of every window but the primary shows the record's description.
  EXPECT_EQ(window->StatusText(), "Default Time Domain Data");
  EXPECT_EQ(Find<QLabel>(*window, "StatusText")->text(), "Default Time Domain Data");
  EXPECT_GE(window->minimumWidth(), 350);
}

// Saves from one secondary window and opens the file in another through the scripted dialogs, then
// checks the data survives.
TEST_F(PlotForm, SaveAsThenOpenInAnotherWindowRoundTrips) {
  const auto source = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  source->ShowRecord(&response);

  // With no extension typed, the save adds ".vr2" and the record's file name follows the written
  // path.
  script_.next_file = folder_ / "tweeter";  // typed without an extension
  source->SaveAs("");
  const std::filesystem::path saved = folder_ / "tweeter.vr2";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(response.FFileName, saved.string());
  EXPECT_EQ(source->windowTitle(), "Tweeter at 1 m");
  ASSERT_EQ(script_.questions.size(), 1u);
  EXPECT_TRUE(script_.questions[0].save);
  EXPECT_EQ(script_.questions[0].default_extension, "vr2");
  // A frequency record is also offered as ".frd", first.
  EXPECT_EQ(script_.questions[0].filter.rfind("Frequency Response (*.frd)|*.frd|", 0), 0u);

  const auto target = MakeWindow({PlotRoleKind::Secondary, 3});
  script_.next_file = saved;
  target->Open();
  ASSERT_EQ(script_.questions.size(), 2u);
  EXPECT_EQ(script_.questions[1].title, "Open Data File");
  EXPECT_EQ(script_.questions[1].default_extension, "frd");
  // The open dialog starts in the folder the last save used.
  EXPECT_EQ(script_.questions[1].proposed.parent_path(), folder_.Path());  // the last folder
  const TDataMeas* opened = target->Record();
  EXPECT_EQ(opened->FDataType, kFrequencyResponse);
  EXPECT_EQ(opened->FTitle, "Tweeter at 1 m");
  EXPECT_EQ(opened->FFileName, saved.string());
  for (int column = 0; column < 3; ++column) {
    ASSERT_EQ(opened->FFields[column].Values.size(), 200u);
    // Samples 0, 37, 74, 111, 148 and 185 of each column are spot-checked.
    for (std::size_t i = 0; i < 200; i += 37) {
      // The file keeps single-precision values.
      EXPECT_EQ(opened->FFields[column].Values[i],
                static_cast<float>(response.FFields[column].Values[i]));
    }
  }
  EXPECT_EQ(target->Plot()->Title(), "Frequency Response");
  EXPECT_EQ(target->windowTitle(), "Tweeter at 1 m");
  EXPECT_EQ(target->StatusText(), "Tweeter at 1 m");
  EXPECT_TRUE(script_.messages.empty());

  // Save writes in place.
  std::filesystem::remove(saved);
  target->Save();
  EXPECT_TRUE(std::filesystem::exists(saved));
}

// A typed name keeps at most three extension characters; "HoldData.vr2" in any case is refused
// with kReservedNameMessage and nothing is written.
TEST_F(PlotForm, SaveNamesFollowTheTypedExtension) {
  struct Case {
    const char* typed;
    const char* written;  // empty: refused
  };
  const Case cases[] = {
      {"a.vr2", "a.vr2"},   {"b.vr2extra", "b.vr2"},  // cut to three characters after the dot
      {"c.vrd", "c.vrd"},   {"d.txt", "d.txt"},       // a text export
      {"HoldData.vr2", ""}, {"holddata.VR2", ""},
  };
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  window->ShowRecord(&response);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    script_.messages.clear();
    script_.next_file = folder_ / c.typed;
    window->SaveAs("");
    // An empty "written" entry marks a case the save must refuse.
    if (*c.written == '\0') {
      EXPECT_EQ(script_.messages, std::vector<std::string>{std::string(kReservedNameMessage)});
      EXPECT_FALSE(std::filesystem::exists(folder_ / c.typed));
    } else {
      EXPECT_TRUE(script_.messages.empty());
      EXPECT_TRUE(std::filesystem::exists(folder_ / c.written));
      EXPECT_EQ(response.FFileName, (folder_ / c.written).string());
    }
  }
  // A fresh copy of the response matches the saved record's values, so saving never rounded the
  // record held in memory.
  EXPECT_EQ(BadlyScaledResponse().FFields[1].Values, response.FFields[1].Values);
}

// A record loaded from a file of another kind makes Save ask for a name, proposing the same base
// name with ".frd".
TEST_F(PlotForm, SaveOfAForeignFileProposesTheFrdNameAndAFailedSaveKeepsTheName) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  window->ShowRecord(&response);
  response.FFileName = (folder_ / "woofer.zma").string();

  // The dialog proposes the ".frd" name; the save then fails: its folder does not exist.
  script_.next_file = folder_ / "missing" / "woofer.vr2";
  window->Save();
  ASSERT_EQ(script_.questions.size(), 1u);
  EXPECT_EQ(script_.questions[0].proposed.filename(), "woofer.frd");
  EXPECT_EQ(script_.messages, std::vector<std::string>{TPlotForm::kSaveError});
  // After a failed save the record keeps the name it had before.
  EXPECT_EQ(response.FFileName, (folder_ / "woofer.zma").string());

  // "HoldData.vr2" is never written over by Save either.
  script_.messages.clear();
  // The reserved name is refused even when it is already the record's own name and Save would not
  // ask.
  response.FFileName = (folder_ / "HOLDDATA.vr2").string();
  window->Save();
  EXPECT_EQ(script_.messages, std::vector<std::string>{std::string(kReservedNameMessage)});
  EXPECT_FALSE(std::filesystem::exists(folder_ / "HOLDDATA.vr2"));
}

// Opening a broken or absent file returns false, shows one message and leaves the shown record,
// its values and its names as they were.
TEST_F(PlotForm, AFileThatDoesNotLoadLeavesTheShownRecordUnchanged) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  window->ShowRecord(&response);
  // A copy to compare against once the failed opens have run.
  const TDataMeas before = response;
  // Three bytes: too short to be a whole data file.
  WriteFileAtomically(folder_ / "broken.vr2", std::string("\x05\x00\x00", 3));

  for (const char* name : {"broken.vr2", "absent.vr2"}) {
    SCOPED_TRACE(name);
    script_.messages.clear();
    EXPECT_FALSE(window->OpenFile(folder_ / name));
    EXPECT_EQ(script_.messages.size(), 1u);  // the loader's message
    EXPECT_EQ(window->Record(), &response);
    EXPECT_EQ(response.FNumPoints, before.FNumPoints);
    EXPECT_EQ(response.FFields[1].Values, before.FFields[1].Values);
    EXPECT_EQ(response.FTitle, before.FTitle);
    EXPECT_EQ(response.FFileName, before.FFileName);
  }
}

// While measuring, OpenFile refuses and the Open action is disabled; once measuring stops the same
// file opens.
TEST_F(PlotForm, FileCommandsWaitWhileMeasuring) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  CollectedMessages ignored;
  ASSERT_TRUE(SaveDataFile(folder_ / "r.vr2", response, false, ignored));
  window->SetMeasuring(true);
  EXPECT_FALSE(window->OpenFile(folder_ / "r.vr2"));
  EXPECT_EQ(window->Record()->FTitle, "Default Time Domain Data");
  EXPECT_FALSE(Find<QAction>(*window, "OpenAction")->isEnabled());
  window->SetMeasuring(false);
  EXPECT_TRUE(window->OpenFile(folder_ / "r.vr2"));
  EXPECT_EQ(window->Record()->FTitle, "Tweeter at 1 m");
}

// A desktop drop opens native data files in windows that can hold them; text files and live
// windows refuse the drag.
TEST_F(PlotForm, DesktopFileDropsOpenDataFilesOnly) {
  TDataMeas response = BadlyScaledResponse();
  CollectedMessages ignored;
  for (const char* name : {"r.VR2", "r.txt"}) {
    // Both files hold the same record; only the name decides whether a drop opens it.
    ASSERT_TRUE(SaveDataFile(folder_ / name, response, false, ignored));
  }
  struct Case {
    PlotRoleKind kind;
    const char* file;
    bool opens;
  };
  const Case cases[] = {
      {PlotRoleKind::Secondary, "r.VR2", true},
      {PlotRoleKind::AuxPlot, "r.VR2", true},
      {PlotRoleKind::Secondary, "r.txt", false},  // not a kind a drop opens
      {PlotRoleKind::LiveTime, "r.VR2", false},   // live windows open nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " on " << int(c.kind));
    const auto window = MakeWindow({c.kind, 2});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder_ / c.file).string()))});
    // The drag-enter's acceptance decides whether a drop may follow.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.opens);
    if (enter.isAccepted()) {
      // A drop event is only sent when the enter was accepted.
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window.get(), &drop);
    }
    // A refused drop leaves the default record in place.
    EXPECT_EQ(window->Record()->FTitle, c.opens ? "Tweeter at 1 m" : "Default Time Domain Data");
  }
}

// --- Status bar -------------------------------------------------------------------------------

TEST_F(PlotForm, LightningButtonAutoScalesBothTracesAndRightClickSharesTheScale) {
  // Left click must match AutoScaleTraces and right click AutoScaleShared, each applied to an
  // untouched copy of the same record.
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  QToolButton* lightning = Find<QToolButton>(*window, "LightningButton");
  for (const bool right_click : {false, true}) {
    SCOPED_TRACE(right_click ? "right" : "left");
    TDataMeas record = BadlyScaledResponse();
    TDataMeas expected = record;
    // The assertion confirms the expected scale really differs, which the badly scaled record
    // ensures.
    ASSERT_TRUE(right_click ? AutoScaleShared(expected, {}) : AutoScaleTraces(expected, {}));
    window->ShowRecord(&record);
    if (right_click) {
      // A right click on the button comes as a context-menu event.
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                              lightning->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(lightning, &event);
    } else {
      lightning->click();
    }
    for (int column : {1, 2}) {
      // PerDiv, RefValue and RefDiv of both trace columns must match the expected scale exactly.
      EXPECT_EQ(record.FFields[column].PerDiv, expected.FFields[column].PerDiv) << column;
      EXPECT_EQ(record.FFields[column].RefValue, expected.FFields[column].RefValue) << column;
      EXPECT_EQ(record.FFields[column].RefDiv, expected.FFields[column].RefDiv) << column;
    }
  }
}

// The primary only signals start, stop and domain changes; the main form decides what they do.
TEST_F(PlotForm, PrimaryStartStopAndDomainButtonsAskTheMainForm) {
  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  int starts = 0, stops = 0, toggles = 0;
  QObject::connect(primary.get(), &TPlotForm::StartRequested, [&] { ++starts; });
  QObject::connect(primary.get(), &TPlotForm::StopRequested, [&] { ++stops; });
  QObject::connect(primary.get(), &TPlotForm::DomainToggleRequested, [&] { ++toggles; });
  QToolButton* start_stop = Find<QToolButton>(*primary, "StartStopButton");
  QToolButton* domain = Find<QToolButton>(*primary, "DomainButton");

  EXPECT_EQ(start_stop->text(), "Start [F12]");
  // Not yet measuring, so this click counts as a start.
  start_stop->click();
  primary->SetMeasuring(true);
  EXPECT_EQ(start_stop->text(), "Stop [Esc]");
  // Measuring, so the same button now emits StopRequested.
  start_stop->click();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);

  domain->click();
  primary->SetDomainChangeable(false);
  // With the domain marked unchangeable, the second click emits nothing, leaving one toggle.
  domain->click();
  EXPECT_EQ(toggles, 1);

  QLabel* status = Find<QLabel>(*primary, "StatusText");
  primary->ShowInputOverload();
  EXPECT_EQ(status->text(), "REDUCE INPUT!");
  // A later status text replaces the overload warning.
  primary->SetStatusText("Measuring");
  EXPECT_EQ(status->text(), "Measuring");

  // Secondary windows have neither button, and another hint.
  const auto secondary = MakeWindow({PlotRoleKind::Secondary, 2});
  EXPECT_EQ(secondary->findChild<QToolButton*>("StartStopButton"), nullptr);
  EXPECT_EQ(secondary->findChild<QToolButton*>("DomainButton"), nullptr);
  EXPECT_EQ(primary->statusBar()->toolTip().toStdString(),
            "The \"lightning\" button auto scales the graph.\r\n"
            "The clock (or blue graph) button changes the function domain");
  EXPECT_EQ(
      secondary->statusBar()->toolTip().toStdString(),
      "Drag from another Plot to this bottom area\r\n  to copy its formating to this graph.\r\n"
      "Drag to the main body of this graph to copy\r\n  entire graphs and data.");
}

// --- Closing, hold, overlays, clone -----------------------------------------------------------

TEST_F(PlotForm, ThePrimaryHidesOnCloseWhileOthersAreFreed) {
  // Closing the primary only hides it, so it can live on the stack here.
  TPlotForm primary({PlotRoleKind::Primary, 0}, Context());
  primary.show();
  EXPECT_TRUE(primary.close());
  EXPECT_FALSE(primary.isVisible());

  // QPointer turns null once Qt deletes the closed secondary.
  QPointer<TPlotForm> secondary = new TPlotForm({PlotRoleKind::Secondary, 2}, Context());
  secondary->show();
  EXPECT_TRUE(secondary->close());
  // Deletion is deferred, so posted DeferredDelete events have to be processed before the pointer
  // reads null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(secondary.isNull());
}

// Hold belongs to the primary alone; each trigger adds one overlay and Hold disables at the
// eighth.
TEST_F(PlotForm, HoldIsThePrimarysAndStopsAtEightOverlays) {
  const auto secondary = MakeWindow({PlotRoleKind::Secondary, 2});
  EXPECT_FALSE(Find<QAction>(*secondary, "HoldAction")->isVisible());

  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  TDataMeas record = BadlyScaledResponse();
  primary->ShowRecord(&record);
  QAction* hold = Find<QAction>(*primary, "HoldAction");
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(hold->isEnabled()) << i;
    hold->trigger();
  }
  ASSERT_TRUE(record.FOverlayNames);
  EXPECT_EQ(record.FOverlayNames->size(), 8u);
  EXPECT_FALSE(hold->isEnabled());

  // ClearMulti asks first; "No" keeps the overlays, "Yes" removes them and enables Hold again.
  script_.answer_yes = false;
  Find<QAction>(*primary, "ClearMultiAction")->trigger();
  EXPECT_EQ(record.FOverlayNames->size(), 8u);
  script_.answer_yes = true;
  primary->ClearMulti();
  // Either an absent list or an empty one counts as cleared.
  EXPECT_FALSE(record.FOverlayNames && !record.FOverlayNames->empty());
  EXPECT_TRUE(hold->isEnabled());
  secondary->ClearMulti();
  // The primary's question mentions Hold; a secondary's asks only about Multiplot traces.
  EXPECT_EQ(script_.confirmations,
            (std::vector<std::string>{"Clear all \"Multiplot\" or \"Hold\" traces?",
                                      "Clear all \"Multiplot\" or \"Hold\" traces?",
                                      "Clear all \"Multiplot\" traces?"}));
}

// Clone makes a new secondary window, named Plot3 here, that holds its own copy of the record and
// the plot's title.
TEST_F(PlotForm, CloneCopiesTheRecordIntoANewSecondaryPlot) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas record = BadlyScaledResponse();
  window->ShowRecord(&record);
  window->Plot()->SetTitle("Left");

  Find<QAction>(*window, "CloneAction")->trigger();
  ASSERT_EQ(secondaries_.size(), 1u);
  const TPlotForm& clone = *secondaries_.front();
  EXPECT_EQ(clone.objectName(), "Plot3");
  ASSERT_NE(clone.Record(), &record);
  EXPECT_EQ(clone.Record()->FFields[1].Values, record.FFields[1].Values);
  EXPECT_EQ(clone.Plot()->Title(), "Left");
  EXPECT_EQ(clone.windowTitle(), "Tweeter at 1 m");

  // The copy is the clone's own.
  record.FFields[1].Values[0] = 7.0;
  EXPECT_NE(clone.Record()->FFields[1].Values[0], 7.0);
}

// The Format action's checked state follows the panel's visibility both ways.
TEST_F(PlotForm, FormatTogglesThePlotsFormatPanel) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  QAction* format = Find<QAction>(*window, "FormatAction");
  format->trigger();
  EXPECT_TRUE(window->Plot()->FormatPanelVisible());
  EXPECT_TRUE(format->isChecked());
  format->trigger();
  EXPECT_FALSE(window->Plot()->FormatPanelVisible());
  EXPECT_FALSE(format->isChecked());
}

// --- Plot formats -----------------------------------------------------------------------------

// The response with a format of its own, as another record of the given type.
TDataMeas ResponseAs(std::uint8_t type, int divisions) {
  TDataMeas record = BadlyScaledResponse();
  record.FDataType = type;
  record.FNumDivisions = divisions;
  return record;
}

// A new window takes the primary plot's identification table and trace colours; its own
// background and grid colours stay the defaults.
TEST_F(PlotForm, NewWindowsTakeTheLookOfThePrimary) {
  // Colour slots 3 and 4 and the overlay styles pass to a new window; slot 0 stays the default
  // from files_.Defaults.
  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  TDataMeas shown = ResponseAs(kFrequencyResponse, 10);
  shown.FColors[0] = 0x101010;
  shown.FColors[3] = 0x00AA00;
  shown.FColors[4] = 0xAA0000;
  shown.FOverlayStyles[2] = {0x123456, 5};
  primary->ShowRecord(&shown);

  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  const TDataMeas& own = *window->Record();
  EXPECT_EQ(own.FColors[3], 0x00AA00u);
  EXPECT_EQ(own.FColors[4], 0xAA0000u);
  EXPECT_EQ(own.FOverlayStyles, shown.FOverlayStyles);
  EXPECT_EQ(own.FColors[0], DefaultPlotRecord(files_.Defaults).FColors[0]);
}

// --- Files ------------------------------------------------------------------------------------

TEST_F(PlotForm, SaveFormatThenLoadFormatCopiesTheFormatThroughTheDialogs) {
  const auto source = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = ResponseAs(kFrequencyResponse, 10);
  response.FMarkerX[2] = 440.0f;
  response.FMarkerOn[2] = 1;
  source->ShowRecord(&response);

  // A bare name lands in the data folder with the ".pf_" extension added.
  script_.next_file = "tweeter";  // a bare name: the data folder, as a format file
  Find<QAction>(*source, "SaveFormatAction")->trigger();
  const std::filesystem::path saved = folder_ / "tweeter.pf_";
  ASSERT_TRUE(std::filesystem::exists(saved));
  ASSERT_EQ(script_.questions.size(), 1u);
  EXPECT_TRUE(script_.questions[0].save);
  EXPECT_EQ(script_.questions[0].filter, "Data Formats (*.pf_)|*.pf_");
  EXPECT_EQ(script_.questions[0].default_extension, "pf_");

  const auto target = MakeWindow({PlotRoleKind::Secondary, 3});
  TDataMeas spectrum = ResponseAs(kSpectrum, 6);
  spectrum.FFields[1].PerDiv = 3.0;
  target->ShowRecord(&spectrum);
  script_.next_file = saved;
  Find<QAction>(*target, "LoadFormatAction")->trigger();
  ASSERT_EQ(script_.questions.size(), 2u);
  EXPECT_FALSE(script_.questions[1].save);
  EXPECT_EQ(script_.questions[1].title, "Load Data Format Info");
  // The target keeps its data type but takes the divisions, scale and markers from the file.
  EXPECT_EQ(spectrum.FDataType, kSpectrum);  // the target keeps its type
  EXPECT_EQ(spectrum.FNumDivisions, 10);
  EXPECT_EQ(spectrum.FFields[1].PerDiv, response.FFields[1].PerDiv);
  EXPECT_EQ(spectrum.FMarkerX[2], 440.0f);
  // A load that worked leaves no format notice.
  EXPECT_TRUE(target->FormatNotices().Texts().empty());
  EXPECT_TRUE(script_.messages.empty());
}

// Each failed format load writes exactly one notice, shows no message and leaves the record's
// divisions at 9.
TEST_F(PlotForm, FormatLoadsThatFailLeaveTheRecordAndAreNoticed) {
  // The section's content is not accepted as a format, so loading it fails.
  WriteFileAtomically(folder_ / "broken.pf_", "[PlotFormat]\nCurve0=1\n");
  TDataMeas impedance = ResponseAs(kImpedance, 4);
  // An impedance format, loaded later onto frequency-response records.
  SavePlotFormatFile(folder_ / "imp.pf_", CapturePlotFormat(impedance));
  struct Case {
    PlotRoleKind kind;
    const char* file;
    std::string notice;
  };
  const Case cases[] = {
      {PlotRoleKind::Secondary, "broken.pf_",
       "Error loading Plot Format File:" + (folder_ / "broken.pf_").string()},
      {PlotRoleKind::Secondary, "imp.pf_", "Plot format load to secondary Plot is not compatible"},
      {PlotRoleKind::Primary, "imp.pf_", "Plot format load to Primary Plot is not compatible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    const auto window = MakeWindow({c.kind, 2});
    TDataMeas response = ResponseAs(kFrequencyResponse, 9);
    window->ShowRecord(&response);
    script_.next_file = folder_ / c.file;
    window->LoadFormat();
    EXPECT_EQ(window->FormatNotices().Texts(), std::vector<std::string>{c.notice});
    EXPECT_EQ(response.FNumDivisions, 9);
    EXPECT_TRUE(script_.messages.empty());  // notices are not shown
  }
}

// Pre-format is only offered on the primary; it emits the loaded format through PreFormatLoaded
// and leaves the shown record alone.
TEST_F(PlotForm, PreFormatIsHandedOnByThePrimaryWithoutTouchingTheRecord) {
  TDataMeas response = ResponseAs(kFrequencyResponse, 10);
  SavePlotFormatFile(folder_ / "next.pf_", CapturePlotFormat(response));

  const auto secondary = MakeWindow({PlotRoleKind::Secondary, 2});
  EXPECT_FALSE(Find<QAction>(*secondary, "LoadPreFormatAction")->isVisible());

  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  TDataMeas shown = ResponseAs(kFrequencyResponse, 5);
  primary->ShowRecord(&shown);
  std::optional<PlotFormat> handed_on;
  QObject::connect(primary.get(), &TPlotForm::PreFormatLoaded,
                   [&handed_on](const PlotFormat& format) { handed_on = format; });
  script_.next_file = folder_ / "next.pf_";
  Find<QAction>(*primary, "LoadPreFormatAction")->trigger();
  ASSERT_EQ(script_.questions.size(), 1u);
  EXPECT_EQ(script_.questions[0].title, "Load Data PRE-Format Info");
  EXPECT_EQ(script_.questions[0].filter, "Data Formats (*.pf_)|*.pf_");
  ASSERT_TRUE(handed_on);
  // The emitted format equals the one captured from the response that was saved.
  EXPECT_EQ(*handed_on, CapturePlotFormat(response));
  // The shown record keeps its 5 divisions.
  EXPECT_EQ(shown.FNumDivisions, 5);
}

// Copying a format between plots is allowed by type: a secondary takes it from another type here,
// the primary only from its own type.
TEST_F(PlotForm, PlotsDroppedOnTheStatusBarGiveTheirFormatWhereTheTypesAllow) {
  const auto source = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = ResponseAs(kFrequencyResponse, 10);
  // A weighting with no file behind it, which the copy still carries along.
  response.FWeighting = TWeighting{"Pink", "", 0, 0, {{1000.0, 2.0, 0.0}}};
  source->ShowRecord(&response);
  struct Case {
    PlotRoleKind kind;
    std::uint8_t type;
    bool applied;
  };
  const Case cases[] = {
      {PlotRoleKind::Secondary, kSpectrum, true},
      {PlotRoleKind::Secondary, kImpedance, false},
      {PlotRoleKind::Primary, kSpectrum, false},  // onto the primary only the same type
      {PlotRoleKind::Primary, kFrequencyResponse, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.type});
    const auto target = MakeWindow({c.kind, 3});
    // A real size so the plot has room to lay out.
    target->resize(500, 400);
    TDataMeas record = ResponseAs(c.type, 4);
    target->ShowRecord(&record);
    EXPECT_EQ(target->CopyFormatFrom(*source->Plot()), c.applied);
    EXPECT_EQ(record.FDataType, c.type);
    EXPECT_EQ(record.FNumDivisions, c.applied ? 10 : 4);
    // The source's weighting came along though no such file exists.
    EXPECT_EQ(record.FWeighting.has_value(), c.applied);
  }
  // A plot cannot take the format of its own window.
  EXPECT_FALSE(source->CopyFormatFrom(*source->Plot()));

  // Only the status bar takes the format; the plot body takes whole records.
  source->resize(500, 400);
  // Shown so the status bar and plot get real geometry for the drop-area checks.
  source->show();
  const QRect bar = source->statusBar()->geometry();
  EXPECT_TRUE(source->IsFormatDropArea(bar.center()));
  EXPECT_FALSE(source->IsFormatDropArea(source->Plot()->geometry().center()));
}

// --- Recently used files, notes, table ---------------------------------------------------------

QMenu* OpenedFileMenu(const TPlotForm& window) {
  QMenu* menu = window.findChild<QMenu*>("FileMenu");
  EXPECT_NE(menu, nullptr);
  emit menu->aboutToShow();
  return menu;
}

std::vector<std::string> RecentCaptions(const TPlotForm& window) {
  std::vector<std::string> captions;
  for (const QAction* action : OpenedFileMenu(window)->actions()) {
    // Only actions named "RecentFile..." are recent entries; other File menu items are skipped.
    if (action->objectName().startsWith("RecentFile")) {
      captions.push_back(action->text().toStdString());
    }
  }
  return captions;
}

// One recent-file list serves every window: saves add to it at once, newest first, and opening an
// entry moves it to the top.
TEST_F(PlotForm, RecentFilesAreSharedByAllWindowsAndOpenLikeOpen) {
  const auto writer = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  writer->ShowRecord(&response);
  std::filesystem::create_directories(folder_ / "sub");
  for (const char* name : {"a & b.vr2", "sub/c.vr2"}) {
    script_.next_file = folder_ / name;
    writer->SaveAs("");
  }
  // Saved in the data folder at once.
  const IniFile ini = IniFile::FromFile(folder_ / "MRU_list.qtq");
  // The newest save is File0 in the list file kept in the data folder.
  EXPECT_EQ(ini.ReadString("Most Recently Used Files", "File0", ""),
            (folder_ / "sub/c.vr2").string());

  const auto reader = MakeWindow({PlotRoleKind::Secondary, 3});
  // Captions are numbered from 1 and show paths below the data folder; a "&" is doubled so Qt
  // shows it instead of using it as a shortcut marker.
  EXPECT_EQ(RecentCaptions(*reader), (std::vector<std::string>{"1 sub/c.vr2", "2 a && b.vr2"}));
  // RecentFile1 is the second entry, "a & b.vr2", which the reader opens.
  reader->findChild<QAction*>("RecentFile1")->trigger();
  EXPECT_EQ(reader->Record()->FFileName, (folder_ / "a & b.vr2").string());
  // The writer's menu shows the reader's open at the top, so the list is shared.
  EXPECT_EQ(RecentCaptions(*writer), (std::vector<std::string>{"1 a && b.vr2", "2 sub/c.vr2"}));

  reader->SetMeasuring(true);
  OpenedFileMenu(*reader);
  // While the window measures, recent entries are disabled.
  EXPECT_FALSE(reader->findChild<QAction*>("RecentFile0")->isEnabled());

  // The first window of a program run reads the list; vanished files are left out.
  std::filesystem::remove(folder_ / "sub/c.vr2");
  // A new session stands for a new program run, which reads the list file again.
  session_ = std::make_shared<PlotSession>();
  const auto next_run = MakeWindow({PlotRoleKind::Secondary, 2});
  EXPECT_EQ(RecentCaptions(*next_run), std::vector<std::string>{"1 a && b.vr2"});
}

// Notes are edited in one NotesWindow per plot window; OK writes them into the shown record as
// lines and Cancel drops the edit.
TEST_F(PlotForm, NotesAreEditedInTheirWindowAndKeptWithTheRecord) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas response = BadlyScaledResponse();
  window->ShowRecord(&response);
  // Replaces the editor text and presses a dialog button.
  const auto edit = [](NotesWindow& notes, const char* text,
                       QDialogButtonBox::StandardButton button) {
    notes.findChild<QPlainTextEdit*>("NotesEditor")->setPlainText(text);
    notes.findChild<QDialogButtonBox*>()->button(button)->click();
  };

  Find<QAction>(*window, "NotesAction")->trigger();
  NotesWindow* notes = window->Notes();
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->windowTitle(), "Notes: Tweeter at 1 m");
  edit(*notes, "first\nsecond", QDialogButtonBox::Ok);
  ASSERT_TRUE(response.FNotes);
  EXPECT_EQ(*response.FNotes, (StringList{"first", "second"}));
  window->ShowNotes();
  EXPECT_EQ(window->Notes(), notes);  // one per window
  edit(*notes, "discarded", QDialogButtonBox::Cancel);
  EXPECT_EQ(*response.FNotes, (StringList{"first", "second"}));

  // The native file keeps them.
  script_.next_file = folder_ / "noted.vr2";
  window->SaveAs("");
  const auto reader = MakeWindow({PlotRoleKind::Secondary, 3});
  ASSERT_TRUE(reader->OpenFile(folder_ / "noted.vr2"));
  ASSERT_TRUE(reader->Record()->FNotes);
  EXPECT_EQ(*reader->Record()->FNotes, (StringList{"first", "second"}));

  // Open notes follow the record shown: accepting them never writes into another record.
  reader->ShowNotes();
  TDataMeas other = BadlyScaledResponse();
  reader->ShowRecord(&other);
  EXPECT_TRUE(reader->Notes()->findChild<QPlainTextEdit*>("NotesEditor")->toPlainText().isEmpty());
  edit(*reader->Notes(), "for the other", QDialogButtonBox::Ok);
  EXPECT_EQ(*other.FNotes, StringList{"for the other"});
  // Showing nullptr returns the window to its own record, whose notes were never touched.
  reader->ShowRecord(nullptr);
  EXPECT_EQ(*reader->Record()->FNotes, (StringList{"first", "second"}));
}

// The table window follows the shown record, refreshes on RecordChanged and is closed before its
// window is freed.
TEST_F(PlotForm, TableFollowsTheRecordAndGoesBeforeIt) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  auto first = std::make_unique<TDataMeas>(BadlyScaledResponse());
  window->ShowRecord(first.get());
  Find<QAction>(*window, "TableAction")->trigger();
  QPointer<TGridForm> table = window->Table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowTitle(), "Tweeter at 1 m");
  EXPECT_TRUE(table->isWindow());
  EXPECT_EQ(table->StatusText(), "Tweeter at 1 m");
  window->ShowTable();
  // Showing the table again reuses the window it already has.
  EXPECT_EQ(window->Table(), table.data());  // raised, not doubled

  // Joins the cell texts of row 1 across all columns with "|".
  const auto row = [&window] {
    const TGridForm& shown = *window->Table();
    QString cells;
    for (int column = 0; column < shown.ColumnCount(); ++column)
      cells += shown.CellText(column, 1) + "|";
    return cells;
  };
  const QString before = row();
  // Tripling the first magnitude changes the row once RecordChanged is emitted.
  first->FFields[1].Values[0] *= 3.0;
  emit window->Plot()->RecordChanged();
  EXPECT_NE(row(), before);

  // Another record: the table shows it, and the one shown before may go at once.
  TDataMeas second = BadlyScaledResponse();
  second.FTitle = "Woofer";
  window->ShowRecord(&second);
  // The first record is freed before the refresh, so the table must already show the second one.
  first.reset();
  emit window->Plot()->RecordChanged();
  ASSERT_NE(window->Table(), nullptr);
  EXPECT_EQ(window->Table()->windowTitle(), "Woofer");
  // The second record holds the first's values from before they were tripled, so the row matches
  // the first reading.
  EXPECT_EQ(row(), before);  // the second record's values: those the first had at the start

  table = window->Table();
  // Closing the window frees its table first, so the QPointer reads null.
  window->close();  // a secondary window is freed; its table goes first
  EXPECT_EQ(table, nullptr);
}

// "Allow All LF" is enabled only for records in Hz whose FBinWidth[0] is above zero; a value of
// 1e-13 counts as zero, and triggering it sets the value to 0 and disables the action.
TEST_F(PlotForm, AllowAllLFClearsTheLowestUsableFrequencyOfHzRecords) {
  struct Case {
    const char* units;
    double lowest;
    bool enabled;
  };
  const Case cases[] = {
      {"Hz", 20.0, true}, {"Hz", 0.0, false}, {"Hz", 1e-13, false}, {"sec", 20.0, false}};
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  QAction* allow = Find<QAction>(*window, "AllowAllLFAction");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.lowest));
    TDataMeas record = BadlyScaledResponse();
    record.FXUnits = c.units;
    record.FBinWidth[0] = c.lowest;
    window->ShowRecord(&record);
    EXPECT_EQ(allow->isEnabled(), c.enabled);
    if (!c.enabled) continue;
    allow->trigger();
    EXPECT_EQ(record.FBinWidth[0], 0.0);
    EXPECT_FALSE(allow->isEnabled());
  }
  window->ShowRecord(nullptr);
}

// With the option on, a secondary takes the primary's colours at the moment of switching it on and
// uses them for each file it opens.
TEST_F(PlotForm, ColorsOfThePrimaryAreTakenWhenSwitchedOnAndGivenToOpenedFiles) {
  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  TDataMeas main_record = BadlyScaledResponse();
  main_record.FOverlayStyles[0] = {0x0000AA, 3};
  primary->ShowRecord(&main_record);
  primary->Plot()->SetBackColor(0x123456);
  // The primary's action has its own wording.
  EXPECT_EQ(Find<QAction>(*primary, "PrimaryColorsAction")->text(), "Keep Color Scheme on Open");

  TDataMeas stored = BadlyScaledResponse();
  stored.FColors[0] = 0x00FF00;
  CollectedMessages ignored;
  // The file's own colour slot 0 is green; it shows only once the option is off.
  ASSERT_TRUE(SaveDataFile(folder_ / "green.vr2", stored, false, ignored));

  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  QAction* option = Find<QAction>(*window, "PrimaryColorsAction");
  EXPECT_EQ(option->text(), "Use Colors of Primary on Open");
  option->trigger();
  EXPECT_TRUE(option->isChecked());
  // The colours were copied when the option was switched on, so this later change is ignored.
  primary->Plot()->SetBackColor(0x654321);  // later changes are not taken
  ASSERT_TRUE(window->OpenFile(folder_ / "green.vr2"));
  EXPECT_EQ(window->Plot()->BackColor(), 0x123456u);
  EXPECT_EQ(window->Record()->FOverlayStyles[0].Color, 0x0000AAu);

  option->trigger();
  // The option lives in the shared session, so unchecking it clears it there.
  EXPECT_FALSE(session_->colors_on_open);
  ASSERT_TRUE(window->OpenFile(folder_ / "green.vr2"));
  EXPECT_EQ(window->Plot()->BackColor(), 0x00FF00u);
}

// Ctrl+B asks the main form for a toggle and key releases are passed on; the show-forms action is
// visible only while the window is maximized.
TEST_F(PlotForm, KeysAndShowFormsGoToTheMainForm) {
  const auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  int toggles = 0;
  std::vector<int> released;
  int show_forms = 0;
  QObject::connect(window.get(), &TPlotForm::ToggleRequested, [&] { ++toggles; });
  QObject::connect(window.get(), &TPlotForm::KeyReleased,
                   [&](int key) { released.push_back(key); });
  QObject::connect(window.get(), &TPlotForm::ShowFormsRequested, [&] { ++show_forms; });
  const auto key = [&window](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, code, modifiers);
    QApplication::sendEvent(window.get(), &event);
  };
  key(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
  key(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier);
  key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  key(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(toggles, 1);
  // Only F5's release is reported; Ctrl+B's release is not.
  EXPECT_EQ(released, std::vector<int>{Qt::Key_F5});

  QAction* action = Find<QAction>(*window, "ShowFormsAction");
  EXPECT_FALSE(action->isVisible());
  window->showMaximized();
  EXPECT_TRUE(action->isVisible());
  action->trigger();
  EXPECT_EQ(show_forms, 1);
  window->showNormal();
  EXPECT_FALSE(action->isVisible());
}

// --- PlotSets ----------------------------------------------------------------------------------

TEST_F(PlotForm, PlotSetsShowOneMemberAtATimeInOnePlace) {
  using Tabs = std::pair<std::vector<std::string>, int>;  // the captions, the selected one
  // Returns the tab captions and the selected index, or -1 when the tab bar is hidden within its
  // window.
  const auto tabs = [](const TPlotForm& window) {
    const QTabBar* bar = window.findChild<QTabBar*>("PlotSetTabs");
    std::vector<std::string> names;
    for (int i = 0; i < bar->count(); ++i) names.push_back(bar->tabText(i).toStdString());
    return Tabs(names, bar->isVisibleTo(&window) ? bar->currentIndex() : -1);
  };
  const auto primary = MakeWindow({PlotRoleKind::Primary, 0});
  const auto first = MakeWindow({PlotRoleKind::Secondary, 2});
  const auto second = MakeWindow({PlotRoleKind::Secondary, 7});
  for (TPlotForm* window : {primary.get(), first.get(), second.get()}) window->show();
  // Differing geometries show which window takes the set's place.
  first->setGeometry(100, 120, 500, 400);
  second->setGeometry(300, 50, 450, 380);

  // A new set holds just this window, with its own tab selected.
  Find<QAction>(*first, "StartPlotSetAction")->trigger();
  EXPECT_EQ(tabs(*first), Tabs({"Plot2"}, 0));
  // Row 3 of the choice list below is "Plot7", the second window.
  script_.chosen_row = 3;
  Find<QAction>(*first, "AddPlotToSetAction")->trigger();
  ASSERT_EQ(script_.row_questions.size(), 1u);
  EXPECT_EQ(script_.row_questions[0].first, "Add Plot to Set");
  EXPECT_EQ(script_.row_questions[0].second,
            (std::vector<std::string>{"<create new plot>", "Primary", "Plot2", "Plot7"}));
  // The new member shows in the set's place; the other hides.
  EXPECT_EQ(first->PlotSetMembers(), (std::vector<TPlotForm*>{first.get(), second.get()}));
  EXPECT_EQ(second->PlotSetMembers(), first->PlotSetMembers());
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  // The joining window moves to the place of the member shown before it.
  EXPECT_EQ(second->geometry(), QRect(100, 120, 500, 400));
  // Each member's tab bar selects its own tab: index 1 is Plot7 here.
  EXPECT_EQ(tabs(*second), Tabs({"Plot2", "Plot7"}, 1));

  // A tab shows its member in place of the one shown.
  second->resize(520, 410);
  second->findChild<QTabBar*>("PlotSetTabs")->setCurrentIndex(0);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(first->geometry(), QRect(100, 120, 520, 410));
  EXPECT_EQ(tabs(*second), Tabs({"Plot2", "Plot7"}, 1));

  // "<create new plot>" and the primary join; live windows never do.
  script_.chosen_row = 0;
  first->AddPlotToSet();
  ASSERT_EQ(secondaries_.size(), 1u);
  EXPECT_TRUE(first->AddToPlotSet(*primary));
  EXPECT_EQ(tabs(*primary), Tabs({"Plot2", "Plot7", "Plot3", "Primary"}, 3));
  const auto live = MakeWindow({PlotRoleKind::LiveIR, 0});
  EXPECT_FALSE(first->AddToPlotSet(*live));
  EXPECT_FALSE(Find<QAction>(*live, "PlotSetsMenu")->isVisible());
  EXPECT_TRUE(Find<QAction>(*primary, "PlotSetsMenu")->isVisible());

  // Isolating asks; the window leaves, moves off the set's place and the set goes on.
  const QPoint was = primary->pos();
  script_.answer_yes = false;
  // A right click on the tab bar asks to isolate; "No" leaves all four members.
  emit primary->findChild<QTabBar*>("PlotSetTabs")->customContextMenuRequested({});
  EXPECT_EQ(primary->PlotSetMembers().size(), 4u);
  script_.answer_yes = true;
  primary->IsolateFromPlotSet();
  EXPECT_EQ(script_.confirmations,
            (std::vector<std::string>{"Isolate \"Primary\" from the Plot Set?",
                                      "Isolate \"Primary\" from the Plot Set?"}));
  EXPECT_TRUE(primary->PlotSetMembers().empty());
  EXPECT_EQ(tabs(*primary).second, -1);
  // An isolated window moves 20 pixels right and down so it no longer covers the set.
  EXPECT_EQ(primary->pos(), was + QPoint(20, 20));
  EXPECT_TRUE(first->isVisible());  // shown in the primary's place
  EXPECT_EQ(tabs(*first), Tabs({"Plot2", "Plot7", "Plot3"}, 0));

  // A closed member leaves every list; the set still shows one of the others.
  first->close();
  EXPECT_EQ(second->PlotSetMembers(),
            (std::vector<TPlotForm*>{second.get(), secondaries_[0].get()}));
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(tabs(*second), Tabs({"Plot7", "Plot3"}, 0));
}

// The "Weights" tab of a window starts its file dialog in the program's open folder, and its
// point count for "Normalize" is the one the configuration keeps.
TEST_F(PlotForm, WeightsTabUsesTheOpenFolderAndTheConfiguredPointCount) {
  // The weights page's file dialog must start in this folder, and Normalize must offer 120 points.
  session_->folders.load = (folder_ / "curves").string();
  session_->plot_defaults.normalize_weight_points = 120;
  auto window = MakeWindow({PlotRoleKind::Secondary, 2});
  TDataMeas record = fixtures::FrequencyRecord(kFrequencyResponse, {100.0, 1000.0}, {{1.0, 2.0}});
  window->ShowRecord(&record);
  window->ToggleFormatPanel();

  std::optional<FileQuestion> asked;
  std::optional<double> offered_points;
  FormatPanelDialogs dialogs;
  // The scripted dialog records the question and cancels.
  dialogs.ask_file = [&](const FileQuestion& question) {
    asked = question;
    return std::optional<std::filesystem::path>();
  };
  // The number dialog records the value it was offered and answers 2000.
  dialogs.ask_number = [&](const NumericEditorSpec&, double value) {
    offered_points = value;
    return std::optional<double>(2000.0);
  };
  PlotFormatPanel* panel = window->Plot()->FormatPanel();
  panel->SetDialogs(std::move(dialogs));
  auto* page = panel->findChild<QWidget*>("Weights");
  ASSERT_NE(page, nullptr);

  page->findChild<QPushButton*>("Load")->click();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->proposed.parent_path(), folder_ / "curves");

  // A right-button press on Normalize opens the point-count editor.
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(page->findChild<QPushButton*>("Normalize"), &right);
  EXPECT_EQ(offered_points, 120.0);
  // The answered count is written back into the session's plot defaults.
  EXPECT_EQ(session_->plot_defaults.normalize_weight_points, 2000);
}

}  // namespace
}  // namespace vireon
