// The main window's "Mic Data" commands and the hardware configuration's correction file names.

#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <string>

#include "../support/CorrectionCurves.h"
#include "MainWindowFixture.h"
#include "common/AtomicFile.h"
#include "files/CorrectionFileNames.h"
#include "files/CorrectionFiles.h"

namespace vireon {
namespace {

class MicCorrectionWindow : public MainWindowFixture {
 protected:
  CorrectionFiles& Files() { return form_.Controller().Corrections(); }
  const std::vector<std::string>& Notices() { return form_.Controller().NoticeLog().Texts(); }

  // A +6.02 dB file outside the data folder.
  std::filesystem::path Elsewhere(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder_ / "elsewhere");
    WriteFileAtomically(folder_ / "elsewhere" / name, text);
    return folder_ / "elsewhere" / name;
  }
  static std::string SixDb() {
    return CorrectionFileText([](double) { return std::complex<double>(2.0); }, 20, 20000, 3);
  }
};

TEST_F(MicCorrectionWindow, LoadCopiesTheFileShowsItsCurveAndTakesItForTheInput) {
  correction_file_answer_ = Elsewhere("sixdb.frd", SixDb());
  MenuItem("LoadMic2")->trigger();
  ASSERT_EQ(correction_questions_.size(), 1u);
  EXPECT_EQ(correction_questions_[0].title, "Load Data for Mic #2");
  EXPECT_EQ(correction_questions_[0].default_extension, "dat");
  EXPECT_EQ(correction_questions_[0].filter, kCorrectionFileFilter);

  EXPECT_TRUE(std::filesystem::exists(folder_ / "sixdb.frd")) << "copied into the data folder";
  ASSERT_EQ(correction_windows_.size(), 1u);
  EXPECT_EQ(correction_windows_[0].title, "Correction File: sixdb.frd");
  EXPECT_EQ(correction_windows_[0].status, "Microphone Correction: (Noninverted) 500.00 mV/Pa");
  EXPECT_FALSE(correction_windows_[0].file_menu_visible);
  EXPECT_EQ(correction_windows_[0].curve.FNumPoints, 2000);
  EXPECT_EQ(Files().Mic(1).FileName, "sixdb.frd");
  EXPECT_EQ(Files().Mic(1).InputUnit, "Pa");
  EXPECT_EQ(Files().Mic(0).FileName, "");
  EXPECT_EQ(windows_.Context().session->folders.load, (folder_ / "elsewhere").string());

  // The audio interface's input lists name the file.
  bool listed = false;
  for (QComboBox* box : form_.AudioWindow().findChildren<QComboBox*>()) {
    for (int i = 0; i < box->count(); ++i)
      listed = listed || box->itemText(i) == "Mic 2 (sixdb.frd)";
  }
  EXPECT_TRUE(listed);

  MenuItem("ViewMic2")->trigger();
  ASSERT_EQ(correction_windows_.size(), 2u);
  EXPECT_EQ(correction_windows_[1].title, "Correction File: sixdb.frd");

  // "NONE.DAT" takes the file away again.
  correction_file_answer_ = folder_ / " none.dat";
  MenuItem("LoadMic2")->trigger();
  EXPECT_EQ(Files().Mic(1).FileName, "");
  EXPECT_EQ(Files().Mic(1).InputUnit, "U");
  EXPECT_EQ(correction_windows_.size(), 2u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MicCorrectionWindow, AFileThatDoesNotLoadIsANoticeAndClearsTheInput) {
  correction_file_answer_ = Elsewhere("good.frd", SixDb());
  MenuItem("LoadMic1")->trigger();
  ASSERT_EQ(Files().Mic(0).FileName, "good.frd");
  correction_file_answer_ = Elsewhere("bad.frd", "1000 0\r\n");
  MenuItem("LoadMic1")->trigger();
  EXPECT_EQ(Files().Mic(0).FileName, "");
  EXPECT_EQ(Notices().back(), "Could Not Load Mic/Accelerometer Correction File");
  EXPECT_EQ(correction_windows_.size(), 1u);
  MenuItem("ViewMic1")->trigger();
  EXPECT_EQ(correction_windows_.size(), 1u);
  EXPECT_EQ(Notices().back(), "Could Not Load Mic/Accelerometer Correction File");
  EXPECT_TRUE(messages_.empty()) << "notices are shown nowhere";
}

TEST_F(MicCorrectionWindow, TheHardwareConfigurationKeepsAndReadsTheFileNames) {
  correction_file_answer_ = Elsewhere("good.frd", SixDb());
  MenuItem("LoadMic1")->trigger();
  ASSERT_TRUE(form_.SaveHardwareConfig(folder_ / "saved.hdi"));
  EXPECT_NE(ReadWholeFile(folder_ / "saved.hdi")->find("Mic1FileName=good.frd"), std::string::npos);

  WriteFileAtomically(folder_ / "bad.frd", "1000 0\r\n");
  WriteFileAtomically(folder_ / "other.hdi",
                      "[MicsAndProbes]\r\nMic1FileName=bad.frd\r\nMic2FileName=good.frd\r\n");
  form_.LoadHardwareConfig(folder_ / "other.hdi");
  EXPECT_EQ(messages_, std::vector<std::string>{"Could not load correction file: invalid data"});
  EXPECT_EQ(Files().Mic(0).FileName, "good.frd") << "a file that does not load changes nothing";
  EXPECT_EQ(Files().Mic(1).FileName, "good.frd");
  EXPECT_TRUE(correction_windows_.size() == 1u) << "loaded without the window";

  WriteFileAtomically(folder_ / "empty.hdi", "[MicsAndProbes]\r\nMic1FileName=\r\n");
  form_.LoadHardwareConfig(folder_ / "empty.hdi");
  EXPECT_EQ(Files().Mic(0).FileName, "");
}

}  // namespace
}  // namespace vireon
