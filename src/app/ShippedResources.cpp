#include "app/ShippedResources.h"

#include <system_error>

namespace vireon {

std::filesystem::path ShippedResources() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed =
        program.parent_path().parent_path() / "share" / "vireon";
    if (std::filesystem::is_directory(installed, error)) return installed;
  }
  return VIREON_SOURCE_RESOURCES;
}

}  // namespace vireon
