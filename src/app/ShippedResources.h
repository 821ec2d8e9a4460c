#pragma once

#include <filesystem>

namespace vireon {

// The folder of the files shipped with the program: "share/vireon" beside the installed
// program's folder, else the source tree's resources (a program run from its build tree).
std::filesystem::path ShippedResources();

}  // namespace vireon
