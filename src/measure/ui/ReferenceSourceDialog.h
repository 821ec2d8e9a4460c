#pragma once

#include <optional>

class QWidget;

namespace vireon {

// "Select The Input Source for Normalized Response Measurements": the source a synchronous
// impedance's reference pass measures on input 1 (an index of kReferenceSources, "Probe2"
// offered first). Modal; none when cancelled.
std::optional<int> AskReferenceSource(QWidget* parent);

}  // namespace vireon
