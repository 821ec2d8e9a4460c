#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace vireon::cli {

// `calibrate`: the level calibration of one target on the chosen devices (or its invalidation),
// and `--show`: every target's state.
std::function<int()> AddCalibrateCommand(CLI::App& app);

}  // namespace vireon::cli
