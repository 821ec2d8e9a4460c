#pragma once

#include <optional>

#include "record/AcqType.h"
#include "stimulus/StimCode.h"

namespace vireon {

// Which acquisition types the main window lets the user pick with a stimulus.
bool IsAcquisitionCompatible(StimCode stim_code, AcqType acq_type);

// The first compatible acquisition type in list order; nullopt when none is.
std::optional<AcqType> FirstCompatibleAcquisition(StimCode stim_code);

// A stimulus with an acquisition type that the rule lets the user pick with it. Only the rule
// makes one, so whoever is handed a pair measures it without asking the rule again.
class CompatiblePair {
 public:
  static std::optional<CompatiblePair> Of(StimCode stim_code, AcqType acq_type);
  // The stimulus with its first compatible type; nullopt when none is.
  static std::optional<CompatiblePair> First(StimCode stim_code);

  StimCode Stimulus() const { return stim_code_; }
  AcqType Acquisition() const { return acq_type_; }

 private:
  CompatiblePair(StimCode stim_code, AcqType acq_type)
      : stim_code_(stim_code), acq_type_(acq_type) {}

  StimCode stim_code_;
  AcqType acq_type_;
};

}  // namespace vireon
