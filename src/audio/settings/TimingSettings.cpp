/*
 * Holds the fixed tables of the nine timing editors: the order the menu lists them in, and each
 * editor's caption, help, range, step, menu item and whether it takes only whole numbers. Specs
 * are found by the enumerator's value, so the spec table's entries must follow the TimingEditor
 * declaration order.
 */
#include "audio/settings/TimingSettings.h"

#include <array>

namespace vireon {

namespace {

// Menu order. It equals the enum order here but is kept as its own list.
constexpr std::array<TimingEditor, 9> kEditors = {
    TimingEditor::kStabilizingTime, TimingEditor::kDacLatency,        TimingEditor::kAdcLatency,
    TimingEditor::kAdcLpfDelay,     TimingEditor::kRecordPlayLatency, TimingEditor::kBufferLength,
    TimingEditor::kDriverMaxBuffer, TimingEditor::kSyncOutputLevel,   TimingEditor::kSyncInputGain,
};

// Ranges the menu items leave open are kept wide enough for any card, yet finite.
constexpr std::array<NumericEditorSpec, 9> kSpecs = {{
    {"DAC Stabilization",
     "This time is used to allow the DAC output to recover from any startup transients that may "
     "occur when a new acquisition is started.  Typical values range from 0.1 to 1.0 seconds.",
     0.1, 1.5, 0.01, "Stabilizing Time...", false},
    {"DAC Latency",
     "Used only in Asynchronous measurements.  This is the minimum number of samples delay "
     "anticipated between when digital data is provided by the operating system and when it can "
     "appear at the analog output.  Typical value: 100.",
     0, 100000, 1, "DAC Latency...", true},
    {"ADC Latency",
     "Used only in Asynchronous measurements.  This is the minimum number of samples delay "
     "anticipated between when an analog signal is input and when digital data is provided to "
     "the operating system.  Typical value: 100.",
     0, 100000, 1, "ADC Latency...", true},
    {"ADC LPF delay", "", 10, 10000, 1, "ADC LPF delay", true},
    {"R/P Latency of soundcard",
     "Use to determine optimum synchronization parameters for synch type stimuli.\r"
     "Typical = 50m[sec]",
     0.0, 0.2, 0.001, "R/P 48kHz Latency", false},
    {"BufferLength for MME drivers", "", 0.01, 10.0, 0.01, "BufferLength(MME)", false},
    {"Maximum buffer size allwed by Windows drivers",
     "Buffer size limit tolerated by the MME buffer (for Win2k+).\r"
     "Older (or low grade soundcard) drivers may freeze Windows audio if\r"
     "values above 32767 are used.  But operation is more reliable at 65535.",
     1024, 131072, 1, "DriverMaxBuffer", true},
    {"Output level adjustment for SyncPulse Channel",
     "Too high a value can cause noise or interference, too low can cause unreliable synch "
     "operation.  Typical value is -9dB",
     -48, 0, 3, "OutLevel...", true},
    {"Input adjustment for SyncPulse Channel",
     "Can be adjusted in cases where synch seems unreliable.  Typical value is -36dB", -76, 0, 1,
     "InputGain..", true},
}};

}  // namespace

// The enumerator's value is the index into kSpecs, so kSpecs entry i must describe enumerator i.
// kSyncOutputLevel (7), for instance, gets -48..0 dB in steps of 3. Adding an enumerator needs an
// entry in both kSpecs and kEditors, with both array sizes raised. Entries are filled by position;
// units is left empty in all nine.
const NumericEditorSpec& EditorSpec(TimingEditor editor) {
  return kSpecs[static_cast<std::size_t>(editor)];
}

// A view of a static array, valid for the program's whole run.
std::span<const TimingEditor> TimingEditors() { return kEditors; }

}  // namespace vireon
