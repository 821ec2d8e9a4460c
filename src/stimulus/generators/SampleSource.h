#pragma once

#include "stimulus/StimulusSelection.h"

namespace vireon {

// The two output values of one frame, in sample counts before rounding.
struct StereoValue {
  double left = 0.0;
  double right = 0.0;
};

// One stimulus generator: produces frame after frame, keeping its running state between blocks.
// Called on the engine's service thread, so Next never allocates.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // A new stimulus period begins (synchronous engine, and once at start).
  virtual void StartPeriod() {}
  // The next frame; `inverted` negates the signal (the play device inverts, or alternate periods).
  virtual StereoValue Next(bool inverted) = 0;

  // The gains the next frames play with: those of the start, then whatever level the user sets
  // while the stimulus plays.
  void SetGains(const OutputGains& gains) {
    scale1_ = gains.output1 * unit1_;
    scale2_ = gains.output2 * unit2_;
  }

 protected:
  SampleSource() = default;  // silent on both outputs
  // `unit1`, `unit2`: each output's sample count for a signal value of 1 at gain 1.
  SampleSource(double unit1, double unit2, const OutputGains& gains)
      : unit1_(unit1), unit2_(unit2) {
    SetGains(gains);
  }
  double Scale1() const { return scale1_; }  // gain × unit: counts per signal value
  double Scale2() const { return scale2_; }

 private:
  double unit1_ = 0.0;
  double unit2_ = 0.0;
  double scale1_ = 0.0;
  double scale2_ = 0.0;
};

}  // namespace vireon
