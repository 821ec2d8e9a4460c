/*
 * Keeps one AcquisitionFormat per acquisition-list item and copies between it and the live
 * settings. Store saves the primary group and late EQ, while Apply restores them; the RTA
 * resolution moves only for RTA types. The "_S" spectrum group is neither stored nor applied here.
 * ForceAcquisitionRules then overrides combinations the window forbids, so it must run after
 * Apply.
 */
#include "measure/acquisition/AcquisitionFormats.h"

#include "record/Averaging.h"
#include "stimulus/StimulusTable.h"

namespace vireon {
namespace {

std::size_t RecordIndex(AcqType acq_type) {
  // Records are indexed by the type's position in the acquisition list.
  return static_cast<std::size_t>(ItemOfAcqType(acq_type));
}

bool IsRtaType(AcqType acq_type) { return FactsOf(acq_type).acq_class == AcqClass::kRtaSpectrum; }

}  // namespace

AcquisitionFormat& AcquisitionFormats::Record(AcqType acq_type) {
  return records_[RecordIndex(acq_type)];
}

const AcquisitionFormat& AcquisitionFormats::Record(AcqType acq_type) const {
  return records_[RecordIndex(acq_type)];
}

void AcquisitionFormats::Store(AcqType acq_type, const AcquisitionSettings& settings) {
  AcquisitionFormat& record = Record(acq_type);
  // The braced values follow AcquisitionGroup's field order. avg_type and avg_target are both int,
  // so reordering the fields would swap them without an error.
  record.primary = AcquisitionGroup{settings.avg_type,  settings.avg_target, settings.avg_on,
                                    settings.auto_stop, settings.fft_size,   settings.acq_size};
  // Non-RTA types leave the record's resolution as it was.
  if (IsRtaType(acq_type)) record.rta_resolution = settings.rta_resolution;
  record.use_late_eq = settings.use_late_eq;
  record.late_eq_file = settings.late_eq_file;
}

void AcquisitionFormats::Apply(AcqType acq_type, AcquisitionSettings& settings) const {
  const AcquisitionFormat& record = Record(acq_type);
  settings.avg_type = record.primary.avg_type;
  settings.avg_target = record.primary.avg_target;
  settings.avg_on = record.primary.avg_on;
  settings.auto_stop = record.primary.auto_stop;
  settings.fft_size = record.primary.fft_size;
  settings.acq_size = record.primary.acq_size;
  if (IsRtaType(acq_type)) settings.rta_resolution = record.rta_resolution;
  settings.use_late_eq = record.use_late_eq;
  settings.late_eq_file = record.late_eq_file;
}

void ForceAcquisitionRules(StimCode stim_code, AcqType acq_type, AcquisitionSettings& settings) {
  const bool asynchronous_time_data = FactsOf(acq_type).acq_class == AcqClass::kTime &&
                                      FactsOf(stim_code).engine == EngineKind::kAsynchronous;
  // Here averaging is forced on with a target of 1.
  if (asynchronous_time_data || acq_type == AcqType::DisplacementTime) {
    settings.avg_on = true;
    settings.avg_target = 1;
  }
  if (acq_type == AcqType::DisplacementTime) settings.auto_stop = AutoStopMode::kOff;
  // A decaying average never reaches a count to stop at.
  if (settings.auto_stop == AutoStopMode::kAvgs && settings.avg_type == kAverageDecay) {
    settings.auto_stop = AutoStopMode::kOff;
  }
}

}  // namespace vireon
