/*
 * Builds the stimulus configuration tool window as a column of panels, one per StimulusPanel, each
 * kept in panels_ at the enum's index. Every control writes its value straight into the shared
 * StimulusSettings and then calls Changed, which forwards to the optional changed hook. ShowFor
 * stores the selection, retitles the window, sets the chirp limits and hides each panel the
 * selection does not list; Refresh copies the settings back into the controls. File choice, option
 * windows, messages, editors and MLS table building all go through StimFormHooks. The constructor
 * must build every panel before it calls Refresh and ShowFor, because both use the fields those
 * panels set.
 */
#include "stimulus/ui/TCfgStimForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "files/WavFileWrite.h"
#include "plot/render/QtText.h"
#include "stimulus/CfgStimRules.h"
#include "stimulus/StimulusTable.h"
#include "stimulus/generators/ChirpGenerator.h"
#include "stimulus/mls/MlsSequence.h"
#include "stimulus/ui/DistortionPanel.h"
#include "stimulus/ui/StimFormWidgets.h"
#include "stimulus/ui/TWaveletBurstForm.h"
#include "widgets/TEditRealSpin.h"

namespace vireon {

namespace {

constexpr const char* kWavFilter = "WAV files ( *.wav)|*.wav";
// Set as the tooltip of the chirp panel while its limits are fixed, and cleared otherwise.
constexpr const char* kFixedLimitsHint =
    "Chirp freq limits cannot be selected for Impulse or Frequency Response";
constexpr const char* kMlsTablesMessage = "Couldn't Generate Permutation Table for that MLS size";
constexpr const char* kSaveError = "Error saving file!";

// panels_ is indexed by this value, so each StimulusPanel that gets a panel must stay below the
// array's size of 16.
std::size_t Index(StimulusPanel panel) { return static_cast<std::size_t>(panel); }

QString Caption(StimulusPanel panel) { return ToQString(PanelCaption(panel)); }

// A titled frame around one field.
QGroupBox* NewFieldPanel(const char* name, StimulusPanel panel, QWidget* field) {
  auto* box = new QGroupBox(Caption(panel));
  box->setObjectName(name);
  auto* layout = new QHBoxLayout(box);
  layout->addWidget(field);
  return box;
}

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

// The settings are held by reference and edited in place, so they must outlive the form; Qt::Tool
// makes it a floating tool window.
TCfgStimForm::TCfgStimForm(StimulusSettings& settings, StimFormHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool), settings_(settings), hooks_(std::move(hooks)) {
  setObjectName("CfgStimForm");
  setWindowTitle("Stimulus Configuration");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // shrinks as panels hide

  // The stimulus name is shown on a button without focus, so that it acts as a heading and never
  // takes keyboard input.
  title_ = new QPushButton(this);
  title_->setObjectName("bbTitle");
  title_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(title_);

  using enum StimulusPanel;
  // Fills the panel's slot and appends the widget, so the on-screen order is the order of the
  // calls below; slots that are never filled stay null and ShowFor skips them.
  const auto add = [&](StimulusPanel panel, QWidget* widget) {
    panels_[Index(panel)] = widget;
    layout->addWidget(widget);
  };
  // One hook serves both channels, and the button passes 1 or 2 to it.
  add(kEditStepsCh1, NewEditorButton("bbEditSteps1", kEditStepsCh1, hooks_.edit_steps, 1));
  add(kEditStepsCh2, NewEditorButton("bbEditSteps2", kEditStepsCh2, hooks_.edit_steps, 2));
  add(kEditTonesCh1, NewEditorButton("bbEditTones1", kEditTonesCh1, hooks_.edit_tones, 1));
  add(kEditTonesCh2, NewEditorButton("bbEditTones2", kEditTonesCh2, hooks_.edit_tones, 2));
  add(kMlsSequenceLength, NewMlsPanel());
  add(kLoadWaveFile, NewWaveFilePanel());
  add(kApplyEnvelope, NewEnvelopePanel());
  add(kEnvelopeLength, NewEnvelopeLengthPanel());
  add(kChirpParameters, NewChirpPanel());
  add(kInvertAlternateStims, NewInvertPanel());
  add(kMinInterSilence, NewInterSilencePanel());
  add(kEditWavelet, NewActionButton("bbEditWavelet", kEditWavelet, &TCfgStimForm::OpenWaveletForm));
  add(kSaveAsWavFile, NewActionButton("bbSaveWav", kSaveAsWavFile, &TCfgStimForm::SaveChirpAsWav));
  add(kOutput2LowPass, NewLowPassPanel());

  // The selection is still default-constructed here, so the first ShowFor hides and shows panels
  // for that default until the owner passes a real one.
  Refresh();
  ShowFor(selection_);
}

void TCfgStimForm::ShowFor(const StimulusSelection& selection) {
  // Must come first: ShowChirpLimits reads selection_, not the argument.
  selection_ = selection;
  title_->setText(ToQString(FactsOf(selection.stim_code).name));
  ShowChirpLimits();
  distortion_->ShowFor(selection.acq_type);
  const std::vector<StimulusPanel> shown =
      PanelsForStimulus(selection.stim_code, selection.acq_type, selection.play_bits);
  // A slot is visible only if its panel appears in the list for this stimulus; null slots are left
  // alone.
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    if (panels_[i] == nullptr) continue;
    const auto panel = static_cast<StimulusPanel>(i);
    panels_[i]->setVisible(std::find(shown.begin(), shown.end(), panel) != shown.end());
  }
}

void TCfgStimForm::Refresh() {
  mls_length_->SetRealValue(settings_.mls_length);
  ShowWaveFile();
  envelope_->setCurrentIndex(settings_.envelope.kind);
  envelope_length_->SetRealValue(settings_.envelope.length);
  chirp_start_->SetRealValue(settings_.chirp.start_hz);
  chirp_stop_->SetRealValue(settings_.chirp.stop_hz);
  chirp_time_->SetRealValue(settings_.chirp.time_length_s);
  (settings_.chirp.linear_sweep ? chirp_linear_ : chirp_log_)->setChecked(true);
  distortion_->Refresh();
  invert_->setChecked(settings_.invert_alternate);
  inter_silence_->SetRealValue(settings_.inter_silence_s);
  lowpass_->setChecked(settings_.chirp.output2_lowpass);
  lowpass_hz_->SetRealValue(settings_.chirp.output2_lowpass_hz);
  // A wavelet form that has not been opened yet reads the settings when it is made, so it needs no
  // refresh.
  if (wavelet_form_ != nullptr) wavelet_form_->Refresh();
}

void TCfgStimForm::keyPressEvent(QKeyEvent* event) {
  // Escape is taken over only while the measuring hook exists and reports true; it then stops the
  // measurement and is accepted, so it goes no further. Otherwise the base class handles it.
  if (event->key() == Qt::Key_Escape && hooks_.measuring && hooks_.measuring()) {
    if (hooks_.stop) hooks_.stop();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- Panels -------------------------------------------------------------------------------------

QWidget* TCfgStimForm::NewEditorButton(const char* name, StimulusPanel panel,
                                       const std::function<void(int)>& editor, int channel) {
  auto* button = new QPushButton(Caption(panel), this);
  button->setObjectName(name);
  // The button is enabled only when the hook is set, so a click never calls an empty
  // std::function.
  button->setEnabled(static_cast<bool>(editor));
  // The hook lives in hooks_, as long as the window.
  connect(button, &QPushButton::clicked, this, [&editor, channel] { editor(channel); });
  return button;
}

QWidget* TCfgStimForm::NewMlsPanel() {
  // Doubling per step: only powers of two are taken.
  mls_length_ = NewSpin({.name = "ersMLSLength",
                         .min = kMinMlsLength,
                         .max = kMaxMlsLength,
                         .units = "",
                         .step_factor = 2.0,
                         .eng_units = false,
                         .digits = 6},
                        this);
  // The value is not stored directly: TakeMlsLength rounds it, may build tables and writes the
  // result back.
  connect(mls_length_, &TEditRealSpin::OnValChange, this, &TCfgStimForm::TakeMlsLength);
  return NewFieldPanel("gbMLSLength", StimulusPanel::kMlsSequenceLength, mls_length_);
}

QWidget* TCfgStimForm::NewWaveFilePanel() {
  auto* box = new QGroupBox(this);
  box->setObjectName("gbWaveFile");
  auto* layout = new QVBoxLayout(box);
  auto* load = new QPushButton(Caption(StimulusPanel::kLoadWaveFile), box);
  load->setObjectName("bbLoadWave");
  connect(load, &QPushButton::clicked, this, &TCfgStimForm::LoadWaveFile);
  layout->addWidget(load);
  wave_name_ = NewLabel("lbWaveFileName", {}, box);
  wave_format_ = NewLabel("lbWaveFileInfo", {}, box);
  layout->addWidget(wave_name_);
  layout->addWidget(wave_format_);
  return box;
}

QWidget* TCfgStimForm::NewEnvelopePanel() {
  envelope_ = new QComboBox(this);
  envelope_->setObjectName("cbEnvelopeType");
  // The combo index is the position in EnvelopeNames and is stored as the envelope kind. activated
  // fires only on user choices, so Refresh's setCurrentIndex does not call this handler.
  for (const std::string_view name : EnvelopeNames()) envelope_->addItem(ToQString(name));
  connect(envelope_, &QComboBox::activated, this, [this](int index) {
    settings_.envelope.kind = index;
    Changed();
  });
  return NewFieldPanel("gbEnvelope", StimulusPanel::kApplyEnvelope, envelope_);
}

QWidget* TCfgStimForm::NewEnvelopeLengthPanel() {
  envelope_length_ = NewSpin({.name = "ersEnvelopeLength",
                              .min = 1,
                              .max = 100000,
                              .units = "",
                              .step = 100,
                              .int_only = true,
                              .eng_units = false},
                             this);
  connect(envelope_length_, &TEditRealSpin::OnValChange, this, [this] {
    // The spin is integer-only, so the cast does not drop a fraction.
    settings_.envelope.length = static_cast<int>(envelope_length_->RealValue());
    Changed();
  });
  return NewFieldPanel("gbEnvelopeLength", StimulusPanel::kEnvelopeLength, envelope_length_);
}

QWidget* TCfgStimForm::NewChirpPanel() {
  auto* box = new QGroupBox(Caption(StimulusPanel::kChirpParameters), this);
  box->setObjectName("gbChirp");
  auto* grid = new QGridLayout(box);
  // Both chirp limits share the 384000 Hz maximum and doubling steps; ShowChirpLimits later lowers
  // the stop maximum to what the selection's sample rates allow.
  const auto frequency = [this](const char* name, double min) {
    return NewSpin({.name = name, .min = min, .max = 384000, .units = "Hz", .step_factor = 2.0},
                   this);
  };
  chirp_start_ = frequency("ersChirpStart", 0.01);
  chirp_stop_ = frequency("ersChirpStop", 1);  // the maximum follows the sample rates
  chirp_start_fixed_ = NewLabel("lbChirpStartFixed", "   ( 0 [Hz] )", box);
  chirp_stop_fixed_ = NewLabel("lbChirpStopFixed", " ( Fs/2 [Hz] )", box);
  chirp_time_ = NewSpin(
      {.name = "ersChirpTime", .min = 0.005, .max = 20, .units = "s", .step_factor = 2.0}, this);
  chirp_log_ = new QRadioButton("Log", box);
  chirp_log_->setObjectName("rbChirpLog");
  chirp_linear_ = new QRadioButton("Lin", box);
  chirp_linear_->setObjectName("rbChirpLin");

  // Each spin and its fixed-limit label share one grid cell; ShowChirpLimits makes only one of the
  // two visible.
  grid->addWidget(new QLabel("Start Freq.", box), 0, 0);
  grid->addWidget(chirp_start_, 0, 1);
  grid->addWidget(chirp_start_fixed_, 0, 1);
  grid->addWidget(new QLabel("Stop Freq.", box), 1, 0);
  grid->addWidget(chirp_stop_, 1, 1);
  grid->addWidget(chirp_stop_fixed_, 1, 1);
  grid->addWidget(new QLabel("Time Length", box), 2, 0);
  grid->addWidget(chirp_time_, 2, 1);
  auto* sweep = new QHBoxLayout;
  sweep->addWidget(chirp_log_);
  sweep->addWidget(chirp_linear_);
  grid->addLayout(sweep, 3, 1);
  // The distortion panel edits settings_.distortion directly and reports each edit through
  // Changed, like the other controls.
  distortion_ = new DistortionPanel(
      settings_.distortion, [this] { Changed(); }, box);
  grid->addWidget(distortion_, 4, 0, 1, 2);

  // A member pointer lets one handler serve all three double fields; for example, chirp_time_
  // writes settings_.chirp.time_length_s.
  const auto take = [this](TEditRealSpin* spin, double ChirpSettings::*field) {
    connect(spin, &TEditRealSpin::OnValChange, this, [this, spin, field] {
      settings_.chirp.*field = spin->RealValue();
      Changed();
    });
  };
  take(chirp_start_, &ChirpSettings::start_hz);
  take(chirp_stop_, &ChirpSettings::stop_hz);
  take(chirp_time_, &ChirpSettings::time_length_s);
  // Both buttons share one handler that reads the Lin button after the click, so clicking Log
  // stores linear_sweep as false.
  for (QRadioButton* button : {chirp_log_, chirp_linear_}) {
    connect(button, &QRadioButton::clicked, this, [this] {
      settings_.chirp.linear_sweep = chirp_linear_->isChecked();
      Changed();
    });
  }
  return box;
}

// The check box is the panel itself, with no frame around it.
QWidget* TCfgStimForm::NewInvertPanel() {
  invert_ = new QCheckBox(Caption(StimulusPanel::kInvertAlternateStims), this);
  invert_->setObjectName("cbInvertAlternate");
  connect(invert_, &QCheckBox::clicked, this, [this](bool on) {
    settings_.invert_alternate = on;
    Changed();
  });
  return invert_;
}

QWidget* TCfgStimForm::NewInterSilencePanel() {
  inter_silence_ = NewSpin(
      {.name = "ersInterSilence", .min = 0.00005, .max = 8, .units = "s", .step_factor = 2.0},
      this);
  connect(inter_silence_, &TEditRealSpin::OnValChange, this, [this] {
    settings_.inter_silence_s = inter_silence_->RealValue();
    Changed();
  });
  return NewFieldPanel("gbInterSilence", StimulusPanel::kMinInterSilence, inter_silence_);
}

QWidget* TCfgStimForm::NewActionButton(const char* name, StimulusPanel panel,
                                       void (TCfgStimForm::*action)()) {
  auto* button = new QPushButton(Caption(panel), this);
  button->setObjectName(name);
  connect(button, &QPushButton::clicked, this, action);
  return button;
}

QWidget* TCfgStimForm::NewLowPassPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("pnChirpLPF");
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  // The check box and the frequency are stored separately, so the frequency stays editable while
  // the filter is off.
  lowpass_ = new QCheckBox(Caption(StimulusPanel::kOutput2LowPass), panel);
  lowpass_->setObjectName("cbChirpLPF");
  lowpass_hz_ = NewSpin(
      {.name = "ersChirpLPFfreq", .min = 1, .max = 200000, .units = "Hz", .step_factor = 2.0},
      panel);
  row->addWidget(lowpass_);
  row->addWidget(lowpass_hz_);
  connect(lowpass_, &QCheckBox::clicked, this, [this](bool on) {
    settings_.chirp.output2_lowpass = on;
    Changed();
  });
  connect(lowpass_hz_, &TEditRealSpin::OnValChange, this, [this] {
    settings_.chirp.output2_lowpass_hz = lowpass_hz_->RealValue();
    Changed();
  });
  return panel;
}

// --- Actions ------------------------------------------------------------------------------------

// A new length builds the tables of its order at once, so that the first measurement need not
// wait; when they cannot be had the shortest sequence is used instead.
void TCfgStimForm::TakeMlsLength() {
  // An unchanged length skips table building, but the rounded value is still written back to the
  // spin below.
  const int length = RoundMlsLength(mls_length_->RealValue());
  if (length != settings_.mls_length) {
    settings_.mls_length = length;
    // Without the hook, no tables are built and the new length stands. If building fails, the user
    // is told and the shortest length replaces it.
    if (hooks_.build_mls_tables && !hooks_.build_mls_tables(SetMLSOrder(length).order)) {
      hooks_.show_message(this, kMlsTablesMessage);
      settings_.mls_length = kMinMlsLength;
    }
  }
  // Done on every path, so a value the user typed always shows as the rounded or fallback length
  // that was stored.
  mls_length_->SetRealValue(settings_.mls_length);
  Changed();
}

void TCfgStimForm::LoadWaveFile() {
  FileQuestion question;
  question.title = "Load Wave File";
  question.filter = kWavFilter;
  question.default_extension = "wav";
  // The current file is offered as the starting choice.
  question.proposed = std::filesystem::path(settings_.wav_file_name);
  const auto file = hooks_.choose_file(this, question);
  if (!file) return;
  // The label is updated before the hook hears of the change.
  settings_.wav_file_name = file->string();
  ShowWaveFile();
  Changed();
}

// The chirp as the acquisition would play it, at the play rate; the options window gives the
// resolution and the number of samples.
void TCfgStimForm::SaveChirpAsWav() {
  WavSaveQuestion question;
  // The options window starts from the play rate and play resolution of the current selection.
  question.sample_rate = selection_.play_rate;
  question.recorded_bits = selection_.play_bits;
  question.generating = true;
  const auto choice = hooks_.ask_wav_options(this, question);
  if (!choice) return;
  FileQuestion file_question;
  file_question.save = true;
  file_question.title = "Save as WAV file";
  file_question.filter = kWavFilter;
  file_question.default_extension = "wav";
  const auto file = hooks_.choose_file(this, file_question);
  if (!file) return;
  // The record is computed only after both questions have been answered, with the sample count
  // taken from the options window.
  const TDataMeas record = ChirpRecord(settings_.chirp, selection_.acq_type, selection_.play_rate,
                                       selection_.record_rate, choice->samples);
  CollectedMessages ignored;  // the one message for every failure follows
  // Gain 1.0 from column 0; the stereo choice comes from the options window.
  if (!SaveWavData(*file, record, choice->bits, 1.0, WavChannelChoice::kColumn0, choice->stereo,
                   ignored)) {
    hooks_.show_message(this, kSaveError);
  }
}

void TCfgStimForm::OpenWaveletForm() {
  // Made once, as a child tool window sharing settings_.wavelet; later clicks show the same form
  // again and bring it to the front.
  if (wavelet_form_ == nullptr) {
    wavelet_form_ = new TWaveletBurstForm(
        settings_.wavelet, [this] { Changed(); }, this);
  }
  wavelet_form_->show();
  wavelet_form_->raise();
}

void TCfgStimForm::ShowWaveFile() {
  // The file is described afresh on each call, so the labels reflect the file as it is now.
  const WavFileLines lines = DescribeWavStimulus(std::filesystem::path(settings_.wav_file_name));
  wave_name_->setText(ToQString(lines.name));
  wave_format_->setText(ToQString(lines.format));
}

// The impulse and frequency response acquisitions sweep the whole band: their limits are shown,
// not edited.
void TCfgStimForm::ShowChirpLimits() {
  const bool fixed = HasFixedChirpLimits(selection_.acq_type);
  chirp_start_->setVisible(!fixed);
  chirp_stop_->setVisible(!fixed);
  chirp_start_fixed_->setVisible(fixed);
  chirp_stop_fixed_->setVisible(fixed);
  // The tooltip goes on the whole chirp panel, not only the hidden spins.
  panels_[Index(StimulusPanel::kChirpParameters)]->setToolTip(fixed ? kFixedLimitsHint : "");
  // The stop maximum is reset even while the limits are fixed, so it already fits the rates when
  // they become editable.
  chirp_stop_->SetMaxValue(ChirpStopLimit(selection_.play_rate, selection_.record_rate));
}

void TCfgStimForm::Changed() {
  // Every edit path ends here; without a hook the settings still change, but nobody is notified.
  if (hooks_.changed) hooks_.changed();
}

}  // namespace vireon
