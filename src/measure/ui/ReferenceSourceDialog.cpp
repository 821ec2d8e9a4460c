/*
 * Offers the names of kReferenceSources in a list that cannot be edited, preselects
 * kUsualReferenceSource, and maps the chosen name back to its index through ReferenceSourceOf.
 * Cancelling gives no value.
 */
#include "measure/ui/ReferenceSourceDialog.h"

#include <QInputDialog>
#include <QStringList>

#include "measure/ImpedanceReference.h"

namespace vireon {

std::optional<int> AskReferenceSource(QWidget* parent) {
  QStringList sources;
  for (const std::string_view source : kReferenceSources) {
    // Converted with an explicit size because a string_view need not end in a null character.
    sources << QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size()));
  }
  bool chosen = false;
  const QString source = QInputDialog::getItem(
      parent, "Select The Input Source for Normalized Response Measurements", "Source", sources,
      kUsualReferenceSource, false, &chosen);
  if (!chosen) return std::nullopt;
  return ReferenceSourceOf(source.toStdString());
}

}  // namespace vireon
