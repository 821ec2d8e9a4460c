/*
 * Turns a plot window's role and record into the strings and defaults the windows need: PlotRole
 * maps its kind to a name, a caption and a component name, MarkedCaption adds post-process marks,
 * DefaultPlotRecord builds the record a new window shows, OpenedPlotTitle picks a title from the
 * data type, and SaveName with ProposedSaveName shape save-dialog names.
 */
#include "plot/PlotWindowRules.h"

#include <cstdint>

#include "record/DataTypes.h"

namespace vireon {

std::string PlotRole::Name() const {
  switch (kind) {
    case PlotRoleKind::Primary:
      return "Primary";
    case PlotRoleKind::Secondary:
      return "Plot" + std::to_string(number);
    case PlotRoleKind::LiveTime:
      return "LiveTime";
    case PlotRoleKind::LiveIR:
      return "LiveIR";
    case PlotRoleKind::AuxPlot:
      return "AuxPlot";
    case PlotRoleKind::Mic:
      break;
  }
  // Mic, and any value outside the enumeration, falls out of the switch to "mic".
  return "mic";
}

std::string PlotRole::Caption() const {
  switch (kind) {
    case PlotRoleKind::Primary:
      return "(Primary Plot) -vireon-";
    case PlotRoleKind::Secondary:
      return "(plot" + std::to_string(number) + ") -vireon-";
    case PlotRoleKind::LiveTime:
      return "Live Time Data -vireon-";
    case PlotRoleKind::LiveIR:
      return "Live IR Data -vireon-";
    case PlotRoleKind::AuxPlot:
      return "Auxiliary Data -vireon-";
    case PlotRoleKind::Mic:
      break;
  }
  return {};  // the caller sets it
}

std::string MarkedCaption(const std::string& caption, bool source, bool target) {
  // The source mark comes first, so a plot that is both ends in "-->>><<<--".
  return caption + (source ? "-->>>" : "") + (target ? "<<<--" : "");
}

std::string PlotRole::ComponentName() const {
  switch (kind) {
    case PlotRoleKind::Primary:
      return "PlotForm";
    case PlotRoleKind::Secondary:
      // Secondary windows use their name as component name: number 3 gives "Plot3".
      return Name();
    case PlotRoleKind::LiveTime:
      return "LiveTimeDP";
    case PlotRoleKind::LiveIR:
      return "LiveIRDP";
    case PlotRoleKind::AuxPlot:
      return "AuxDP";
    case PlotRoleKind::Mic:
      break;
  }
  return {};
}

TDataMeas DefaultPlotRecord(const RecordDefaults& defaults) {
  constexpr std::int32_t kPoints = 4096;
  TDataMeas record(defaults);
  // The record is cleared with the defaults first, and its columns must exist (AllocColumns)
  // before column 0 is filled.
  record.MakeNull(defaults);
  record.FNumPoints = kPoints;
  record.AllocColumns();
  record.FFields[0].Values.assign(kPoints, 0.0);
  // A unit impulse: sample 0 is 1, the other 4095 are 0.
  record.FFields[0].Values[0] = 1.0;
  record.FSampleRate = 48000;
  record.FSampleBits = 16;
  record.FXUnits = "sec";
  record.FNumDivisions = 8;
  record.FTitle = "Default Time Domain Data";
  // The last sample's time, 4095 / 48000 ≈ 0.0853 s; the view and the analysis window then span
  // the whole record.
  record.FEndX = (kPoints - 1) / static_cast<double>(record.FSampleRate);
  record.FWinEnd = kPoints - 1;
  record.FWindowLen = kPoints;
  record.FViewStop = record.FEndX;
  return record;
}

std::string OpenedPlotTitle(const TDataMeas& record) {
  constexpr std::int32_t kWaterfall = 2;
  switch (record.FDataType) {
    case kTimeDomain:
      return "Time Domain Data";
    case kFrequencyResponse:
      return "Frequency Response";
    case kSpectrum:
    case kComplexSpectrum:
      // Plot kind 2 gives either spectrum type the decay title.
      return record.FPlotKind == kWaterfall ? "Cumulative Spectral Decay" : "Spectrum";
    case kImpedance:
      return "Impedance";
    case kRtaBands:
      return "RTA";
    case kGroupDelay:
      return "Group Delay";
    case kEnergyTimeCurve:
      // Column 2 being phase selects the analytic-signal title.
      return record.IsPhase(2) ? "Analytic Signal" : "Schroeder Curve";
    case kComponentTrack:
      return "Tracked Component Data";
    case kResponseAndImpedance:
      return "Freq Resp and Impedance";
    default:
      break;
  }
  return std::string(DataTypeName(record.FDataType));
}

std::filesystem::path SaveName(std::filesystem::path file, const std::string& default_extension) {
  // extension() keeps the dot, so ".frd" has size 4 and a bare trailing "." has size 1.
  const std::string extension = file.extension().string();
  // No extension or only a dot: "data." with default "txt" becomes "data.txt".
  if (extension.size() <= 1) return file.replace_extension("." + default_extension);
  // Longer ones keep the dot and three characters: ".frdx" becomes ".frd".
  if (extension.size() > 4) file.replace_extension(extension.substr(0, 4));
  return file;
}

std::string ProposedSaveName(const TDataMeas& record) {
  // stem() drops the folder and only the last extension.
  return std::filesystem::path(record.FFileName).stem().string();
}

}  // namespace vireon
