// The main window's microphone correction commands: "Load..." and "View" for each input, and the
// correction files the hardware configuration names.

#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include <string>
#include <utility>

#include "audio/ui/TSet_ADDA.h"
#include "files/CorrectionFileNames.h"
#include "files/CorrectionFiles.h"
#include "files/MicCorrectionFile.h"
#include "measure/ui/TestForm.h"
#include "plot/render/QtText.h"
#include "plot/ui/PlotWindowList.h"
#include "plot/ui/TPlotForm.h"

namespace vireon {
namespace {

constexpr int kCurveWindowWidth = 480;
constexpr int kCurveWindowHeight = 325;

std::string InputNumber(int input) { return input == 0 ? "1" : "2"; }

}  // namespace

void ShowModally(TPlotForm& window) {
  QPointer<TPlotForm> shown(&window);
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  QEventLoop loop;
  QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (shown && shown->isVisible()) loop.exec();
}

void TTestForm::BuildMicCorrectionMenu() {
  QMenu* menu = menuBar()->addMenu("Mic Data");
  menu->setObjectName("MicDataMenu");
  for (const int input : {0, 1}) {
    const std::string number = InputNumber(input);
    QMenu* mic = menu->addMenu(ToQString("Mic #" + number));
    mic->addAction("Load...", this, [this, input] { LoadMicFile(input); })
        ->setObjectName(ToQString("LoadMic" + number));
    mic->addAction("View", this, [this, input] { ViewMicFile(input); })
        ->setObjectName(ToQString("ViewMic" + number));
  }
  BindMicCorrectionFiles(
      configuration_.Hardware().Bindings(),
      [this](int input) { return Controller().Corrections().Mic(input).FileName; },
      [this](int input, std::string name) { ReadMicFileSetting(input, name); });
}

void TTestForm::LoadMicFile(int input) {
  CorrectionFiles& files = Controller().Corrections();
  const std::filesystem::path folder = context_.plot_session->folders.load;
  const FileQuestion question{.title = "Load Data for Mic #" + InputNumber(input),
                              .filter = kCorrectionFileFilter,
                              .default_extension = "dat",
                              .proposed = folder / files.Mic(input).FileName};
  const std::optional<std::filesystem::path> chosen =
      context_.choose_correction_file(this, question);
  if (!chosen) return;
  if (NamesNoCorrectionFile(chosen->filename().string())) {
    files.Clear(input);
    audio_window_->Refresh();
    return;
  }
  const std::optional<std::string> name =
      CorrectionFileInDataFolder(*chosen, context_.data_directory);
  if (!name) {
    context_.show_message(this, kCorrectionNotCopied);
    return;
  }
  TDataMeas curve;
  std::optional<MicCorrectionSet> set =
      LoadMicCorrection(files.PathOf(*name), curve, FileContext{}, Controller().NoticeLog());
  if (!set) {
    Controller().NoticeLog().Notice(kCorrectionNotLoaded);
    files.Clear(input);
    audio_window_->Refresh();
    return;
  }
  ShowCorrectionCurve(*name, curve, *set);
  files.Use(input, std::move(*set), *name);
  context_.plot_session->folders.load = chosen->parent_path().string();
  audio_window_->Refresh();
}

void TTestForm::ViewMicFile(int input) {
  const CorrectionFiles& files = Controller().Corrections();
  const std::string name = files.Mic(input).FileName;
  TDataMeas curve;
  const std::optional<MicCorrectionSet> set =
      name.empty()
          ? std::nullopt
          : LoadMicCorrection(files.PathOf(name), curve, FileContext{}, Controller().NoticeLog());
  if (!set) {
    Controller().NoticeLog().Notice(kCorrectionNotLoaded);
    return;
  }
  ShowCorrectionCurve(name, curve, *set);
}

void TTestForm::ReadMicFileSetting(int input, const std::string& name) {
  if (Controller().Running()) return;
  const std::optional<std::string> message = Controller().Corrections().ReadConfigured(
      input, name, FileContext{}, Controller().NoticeLog());
  if (message) context_.show_message(this, *message);
  if (audio_window_ != nullptr) audio_window_->Refresh();
}

void TTestForm::ShowCorrectionCurve(const std::string& name, TDataMeas& curve,
                                    const MicCorrectionSet& set) {
  if (plot_windows_ == nullptr) return;
  curve.FTitle = SensitivityLine(set);
  auto* window = new TPlotForm({PlotRoleKind::Mic, 0}, plot_windows_->Context(), this);
  window->setWindowFlag(Qt::Window);
  window->setWindowTitle(ToQString("Correction File: " + name));
  window->ShowRecord(&curve);
  window->resize(kCurveWindowWidth, kCurveWindowHeight);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window->move(screen.center() - window->rect().center());
  QPointer<TPlotForm> shown(window);
  context_.show_correction_curve(*window);
  // The window shows the curve in place: it goes before the curve does.
  delete shown.data();
}

}  // namespace vireon
