/*
 * Turns a SpinSpec into a TEditRealSpin. A positive step_factor selects logarithmic stepping by
 * that factor; otherwise an int_only spec rounds to whole steps, and any other spec steps by the
 * real increment step.
 */
#include "stimulus/ui/StimFormWidgets.h"

#include "widgets/TEditRealSpin.h"

namespace vireon {

TEditRealSpin* NewSpin(const SpinSpec& spec, QWidget* parent) {
  SpinRule rule{.min = spec.min,
                .max = spec.max,
                .int_only = spec.int_only,
                .eng_units = spec.eng_units,
                .units = spec.units,
                .digits = spec.digits};
  if (spec.step_factor > 0) {
    rule.step = StepModeT::smLog;
    rule.step_size = spec.step_factor;
  } else {
    rule.step = spec.int_only ? StepModeT::smIntRound : StepModeT::smReal;
    rule.step_size = spec.step;
  }
  return NewEditRealSpin(parent, spec.name, rule);
}

}  // namespace vireon
