#include "postprocess/PlotRegistry.h"

namespace vireon {

std::string PlotListName(PlotId plot) {
  return plot == kPrimaryPlot ? "Primary Plot" : "Plot" + std::to_string(plot);
}

}  // namespace vireon
