/*
 * Composes and checks the text of a stepped-tone list file for the editor. StepListText writes an
 * optional "#format" line and then the step lines, each ended by CR LF. SplitStepListText takes
 * that text apart again and drops every CR. CheckStepList reads the text through StepListFile to
 * count the steps it would play, and counts the non-blank step lines on its own. When the step
 * count is below the line count, it shows where reading stopped.
 */
#include "stimulus/tones/StepListEditing.h"

#include <algorithm>

#include "stimulus/tones/StepListFile.h"

namespace vireon {

namespace {

void AppendLines(std::string& text, std::string_view lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(start, end - start);
    // A CR left over from a CR LF line is dropped here, so CR LF input is not written back as CR
    // CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.append(line).append("\r\n");
    start = end + 1;
  }
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

std::string StepListText(std::string_view format, std::string_view step_lines) {
  std::string text;
  if (!IsBlankLine(format)) text.append("#").append(format).append("\r\n");
  AppendLines(text, step_lines);
  return text;
}

StepListParts SplitStepListText(std::string_view text) {
  StepListParts parts;
  if (text.starts_with('#')) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    std::string_view format = text.substr(1, end - 1);
    if (!format.empty() && format.back() == '\r') format.remove_suffix(1);
    parts.format = std::string(format);
    // With no newline after the format line, end equals the size, and end + 1 would overrun
    // remove_prefix, so the minimum leaves an empty rest.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  for (const char c : text) {
    if (c != '\r') parts.step_lines += c;
  }
  return parts;
}

StepListCheck CheckStepList(std::string_view text) {
  StepListCheck check;
  StepListFile file(text);
  check.format = file.Format();
  constexpr int kAnyRate = 48000;  // the rate changes only Omega, not whether a line reads
  while (file.NextLine(kAnyRate)) ++check.steps;
  const StepListParts parts = SplitStepListText(text);
  const std::string_view lines = parts.step_lines;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    // A line of only spaces, tabs or CR is not counted, as StepListFile also skips such lines, so
    // both counts run over the same lines.
    if (!IsBlankLine(lines.substr(start, end - start))) ++check.lines;
    start = end + 1;
  }
  return check;
}

}  // namespace vireon
