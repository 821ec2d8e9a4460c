#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

#include "calibration/CalibrationFileNames.h"
#include "support/BenchStation.h"
#include "support/ConfiguredProgram.h"

namespace vireon {

// A calibration run's own configuration ("Tones1k.ini", "2SecSweep.ini") read over the defaults
// into the bench's station, as the command line reads it: the measurement settings, the
// stimulus with its output levels, and the input designations.
inline void LoadRunConfiguration(BenchStation& bench, const std::filesystem::path& data_directory,
                                 std::string_view name) {
  const char* resources = std::getenv("VIREON_TEST_RESOURCES");
  ASSERT_NE(resources, nullptr);
  ConfiguredProgram program(data_directory);
  program.configuration.SoftwareConfig(RunConfigurationFile(data_directory, resources, name),
                                       WalkDirection::kRead);
  MeasurementController& controller = bench.controller();
  controller.Formats() = program.formats;
  controller.Extras() = program.extras;
  controller.Acquisition() = program.acquisition;
  controller.ApplyConfiguration();
  bench.stimulus() = program.stimulus;
  bench.audio().SetOutputLevels(OutputLevelsOf(program.stimulus));
  bench.audio().SetInputDesignations(program.soundcards.input1_designation,
                                     program.soundcards.input2_designation);
}

}  // namespace vireon
