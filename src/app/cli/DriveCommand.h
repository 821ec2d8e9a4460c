#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace vireon::cli {

// `drive --level D --unit Vrms|Watt|SPL [--impedance OHMS] [--gain DB] [--peak VPK]
// [--sensitivity DBS] [--output 1|2]`: the drive calculator's output level setting for the
// current output calibration.
std::function<int()> AddDriveCommand(CLI::App& app);

}  // namespace vireon::cli
