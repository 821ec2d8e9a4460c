/*
 * Registers getter and setter pairs with ConfigBindings so the software and hardware files read
 * into and write from the live acquisition structures. Each binding captures references to the
 * settings, extras and formats fields, so these must outlive the bindings. Helpers adapt the
 * file's shapes: limit functions give ranges, two auto-stop flags share one mode, and two
 * hidden-tone flags pack into bits. Per-type sections are bound by looping over the acquisition
 * items.
 */
#include "measure/acquisition/AcquisitionConfig.h"

#include <array>
#include <limits>
#include <string>

#include "config/ConfigKeys.h"
#include "record/AcqTypeTable.h"
#include "record/Averaging.h"
#include "stimulus/StimulusTable.h"

namespace vireon {
namespace {

constexpr std::string_view kSystem = "VireonSystem";
// This is the highest window code a file may hold; kNoWindow is the lowest.
constexpr int kLastWindowCode = 15;

// A value limited by one of the acquisition window's limit functions; the binding's range is
// what the function makes of the extremes, so a `--set` outside the window's range is refused.
template <typename Limit>
void BindLimited(ConfigBindings& software, std::string_view section, std::string_view key,
                 int& value, Limit limit) {
  // The setter passes the read value through the limit again, so whatever is stored satisfies it.
  // For example, a limit clamping to 1..100 gives the range 1..100.
  software.BindInteger(
      section, key, [&value] { return value; },
      [&value, limit](int read) { value = static_cast<int>(limit(read)); },
      static_cast<int>(limit(std::numeric_limits<int>::min())),
      static_cast<int>(limit(std::numeric_limits<int>::max())));
}

void BindLimited(ConfigBindings& software, std::string_view section, std::string_view key,
                 double& value, double (*limit)(double)) {
  // Lowest, not min, is the most negative double, so the range's low end is the limit applied to
  // the true extreme.
  software.BindFloat(
      section, key, [&value] { return value; },
      [&value, limit](double read) { value = limit(read); },
      limit(std::numeric_limits<double>::lowest()), limit(std::numeric_limits<double>::max()));
}

// One flag of an auto-stop mode. Setting it selects the mode; clearing it turns the mode off
// only while that mode is selected, so the two flags written for any mode read back to that mode
// in either order.
void BindAutoStopFlag(ConfigBindings& software, std::string_view section, std::string_view key,
                      AutoStopMode& mode, AutoStopMode flagged) {
  // When both flags of one section are true, the one read last decides the mode.
  software.BindBool(
      section, key, [&mode, flagged] { return mode == flagged; },
      [&mode, flagged](bool on) {
        if (on) {
          mode = flagged;
        } else if (mode == flagged) {
          mode = AutoStopMode::kOff;
        }
      });
}

template <typename Enum>
void BindEnum(ConfigBindings& software, std::string_view key, Enum& value, Enum last) {
  // The range 0..last relies on the enum's values running from 0 without gaps, as TriggerPolarity
  // (0..3) and TriggerSlope (0..2) do.
  software.BindInteger(
      kSystem, key, [&value] { return static_cast<int>(value); },
      [&value](int read) { value = static_cast<Enum>(read); }, 0, static_cast<int>(last));
}

// "Acq Ch<n>: Hide tones from" "stim Ch1" and "stim Ch2", kept as bits 0 and 1 of one number.
void BindHiddenTones(ConfigBindings& software, std::string_view key, std::array<bool, 2>& from) {
  // For example, {true, false} writes 1 and {false, true} writes 2; reading 3 sets both.
  software.BindInteger(
      "V2 Parameters", key, [&from] { return (from[0] ? 1 : 0) | (from[1] ? 2 : 0); },
      [&from](int bits) {
        from[0] = (bits & 1) != 0;
        from[1] = (bits & 2) != 0;
      },
      0, 3);
}

void BindWindowCode(ConfigBindings& software, std::string_view key, std::uint8_t& code) {
  software.BindInteger(
      kSystem, key, [&code] { return static_cast<int>(code); },
      [&code](int read) { code = static_cast<std::uint8_t>(read); }, kNoWindow, kLastWindowCode);
}

// One group of a per-acquisition section; `suffix` is "" or "_S", and the flags "UseAvg" and
// "AutoStopOnTime" carry the section's number after it.
void BindGroup(ConfigBindings& software, const std::string& section, const std::string& suffix,
               int section_number, AcquisitionGroup& group) {
  // For section 3 the keys become "UseAvg3" for the primary group and "UseAvg_S3" for the spectrum
  // group.
  const std::string number = std::to_string(section_number);
  software.Bind(section, "AverageType" + suffix, group.avg_type, kAverageLog, kAverageDecay);
  BindLimited(software, section, "FftSize" + suffix, group.fft_size, LimitFftSize);
  BindLimited(software, section, "AcqSize" + suffix, group.acq_size, LimitAcqSize);
  BindLimited(software, section, "AvgMax" + suffix, group.avg_target, LimitAvgTarget);
  // Both flags write the same group.auto_stop, so the rules of BindAutoStopFlag decide the mode
  // they leave.
  BindAutoStopFlag(software, section, "AutoStop" + suffix, group.auto_stop, AutoStopMode::kAvgs);
  software.Bind(section, "UseAvg" + suffix + number, group.avg_on);
  BindAutoStopFlag(software, section, "AutoStopOnTime" + suffix + number, group.auto_stop,
                   AutoStopMode::kTimer);
}

void BindFormats(ConfigBindings& software, AcquisitionFormats& formats) {
  for (int n = 0; n < kAcqSectionCount; ++n) {
    // Section "AcqMode<n>" is named by the list item n, and its record is chosen by that item's
    // type.
    AcquisitionFormat& record = formats.Record(*AcqTypeOfItem(n));
    const std::string section = "AcqMode" + std::to_string(n);
    BindGroup(software, section, "", n, record.primary);
    // Every section binds an RTA resolution, although Store and Apply only use it for RTA types.
    BindLimited(software, section, "AverageLimit", record.rta_resolution, LimitRtaResolution);
    BindGroup(software, section, "_S", n, record.spectrum);
    software.Bind(section, "UseLateEQ", record.use_late_eq);
    software.Bind(section, "LateEQfilename", record.late_eq_file);
  }
}

void BindTrigger(ConfigBindings& software, AcquisitionTrigger& trigger) {
  BindEnum(software, "TrigPolarity", trigger.polarity, TriggerPolarity::kBoth);
  software.Bind(kSystem, "TrigChannel", trigger.channel, 0, 1);
  software.Bind(kSystem, "TrigPosPercent", trigger.position_percent, 1.0, 100.0);
  software.Bind(kSystem, "TrigThreshold", trigger.threshold, 1e-06, 1000.0);
  BindEnum(software, "TrigSlope", trigger.slope, TriggerSlope::kAny);
  software.Bind(kSystem, "FreeRunAfterTrig", trigger.free_run_after_trigger);
}

}  // namespace

void BindAcquisitionSettings(ConfigBindings& software, AcquisitionSettings& settings,
                             AcquisitionExtras& extras, AcquisitionFormats& formats) {
  const int last_stimulus_item = static_cast<int>(StimulusTypes().size()) - 1;
  // The stimulus index range follows the size of the stimulus table, so it grows with it.
  software.Bind(kSystem, "Stimulus_Index", extras.stimulus_item, 0, last_stimulus_item);
  software.Bind(kSystem, "Acquisition_Index", extras.acquisition_item, 0,
                kAcquisitionItemCount - 1);
  software.Bind(kSystem, "UseFlexWindow", settings.flex_window);
  software.Bind(kSystem, "UseMaxHold", settings.max_hold);
  software.Bind(kSystem, "UseMinHold", settings.min_hold);
  software.Bind(kSystem, "SpectrumNormalize", settings.normalize);
  software.Bind(kSystem, "FindWinEdgesEachAcq", settings.find_edges_each);
  BindTrigger(software, extras.trigger);
  BindLimited(software, kSystem, "AutoStopTime", settings.auto_stop_seconds, LimitAutoStopSeconds);
  // Both flags share settings.auto_stop, as the per-type groups do.
  BindAutoStopFlag(software, kSystem, "UseAutoStopTime", settings.auto_stop, AutoStopMode::kTimer);
  BindAutoStopFlag(software, kSystem, "UseAutoStopAvg", settings.auto_stop, AutoStopMode::kAvgs);
  software.Bind(kSystem, "ShouldCalcTotal1", extras.totals.channel1);
  software.Bind(kSystem, "ShouldCalcTotal2", extras.totals.channel2);
  software.Bind(kSystem, "CalcDisplayedFreqsOnly", extras.totals.displayed_freqs_only);
  software.Bind(kSystem, "ReferenceResistor", settings.reference_resistor, 0.1, 1000000.0);
  // There is one key per acquisition channel, each holding the two stimulus-channel bits.
  BindHiddenTones(software, "SpectrumHideStimulus1", settings.hide_tones[0]);
  BindHiddenTones(software, "SpectrumHideStimulus2", settings.hide_tones[1]);
  software.Bind("V2 Parameters", "HideLineBW", settings.hide_bandwidth_bins, 1, 100);
  BindWindowCode(software, "WndKindSync", extras.window_sync);
  BindWindowCode(software, "WndKindAsync", extras.window_async);
  // The per-type sections bind last, after every "VireonSystem" key.
  BindFormats(software, formats);
}

void BindImpedanceHardware(ConfigBindings& hardware, AcquisitionSettings& settings) {
  // 0 and 1 are the only wirings accepted.
  hardware.Bind("MicsAndProbes", "ImpedanceConnection", settings.impedance_connection, 0, 1);
  BindProbeImpedances(hardware, settings.probes);
}

}  // namespace vireon
