// Reads arbitrary bytes as a re-map frequency list: nothing may crash or hang, and the list is
// finite, strictly ascending and within its cap.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzRequire.h"
#include "files/FrequencyListFile.h"

using vireon::fuzzing::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<double> list = vireon::ReadFrequencyList(text);
  Require(list.size() <= vireon::kMaxListFrequencies);
  for (std::size_t i = 0; i < list.size(); ++i) {
    Require(std::isfinite(list[i]));
    Require(i == 0 || list[i] > list[i - 1]);
  }
  return 0;
}
