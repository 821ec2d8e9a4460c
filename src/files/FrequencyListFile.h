#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <vector>

namespace vireon {

// Frequency list files (".qfl"), the frequencies a record can be re-mapped onto: an optional
// first line starting with "#", then one frequency per line, the number before the line's first
// blank or comma. Blank lines are skipped; the list ends at the first line that does not start
// with a number.

// More frequencies than any re-map grid takes: what lies beyond is not read, so a hostile file
// cannot exhaust memory.
inline constexpr std::size_t kMaxListFrequencies = std::size_t{1} << 20;

// The frequencies, ascending without duplicates; empty when the text holds no valid number.
std::vector<double> ReadFrequencyList(std::istream& text);

// None when the file cannot be opened.
std::optional<std::vector<double>> LoadFrequencyList(const std::filesystem::path& file);

}  // namespace vireon
