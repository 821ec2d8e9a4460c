#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace vireon::cli {

// `process --op CODE [--target FILE] ... IN OUT`: applies a post-process operation as "Apply"
// does, with IN in the primary plot as the source and the target a secondary plot holding
// --target (else a new plot), and writes the target's record in the format OUT's extension names.
std::function<int()> AddProcessCommand(CLI::App& app);

}  // namespace vireon::cli
