#pragma once

#include <array>
#include <string>

#include "config/ConfigBindings.h"
#include "config/ProgramPreferences.h"
#include "files/NormalizingWeighting.h"
#include "plot/format/PlotOptions.h"
#include "record/DataObj.h"

namespace vireon {

constexpr std::array<PlotColor, 8> OverlayColorsOf(const OverlayStyles& styles) {
  std::array<PlotColor, 8> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = styles[i].Color;
  return colors;
}

// What every plot window starts from, as the configuration files keep it: the plot colours, the
// overlay colour table, the trace width, the grid's pen, how distortion reads, where secondary
// windows open, the background picture and the size of generated weighting files.
struct PlotDefaults {
  PlotColor back_color = kDefaultPlotColors[kBackgroundColorIndex];  // "PlotBackColor"
  PlotColor grid_color = kDefaultPlotColors[kGridColorIndex];        // "PlotGridColor"
  PlotColor curve_color1 = kDefaultPlotColors[kTraceAColorIndex];    // "PlotCurveColor1"
  PlotColor curve_color2 = kDefaultPlotColors[kTraceBColorIndex];    // "PlotCurveColor2"
  PlotColor marker_color = kDefaultPlotColors[kMarkerColorIndex];    // "PlotMarkerColor"
  // "MPTraceColor1" .. "MPTraceColor8"
  std::array<PlotColor, 8> overlay_colors = OverlayColorsOf(kDefaultOverlayStyles);
  int trace_width = 1;                // "TraceWidth", pixels
  bool dashed_grid = false;           // "UseDashed"
  bool distortion_as_percent = true;  // "DistortionAsPercent"
  // The main form's "suppress display of delay comp.": a choice of the session, not kept in the
  // configuration files, which have no key for it.
  bool suppress_delay_compensation = false;
  WindowPlace secondary_plot;            // "SDLeft", "SDTop", "SDHeight", "SDWidth"
  bool custom_bitmap_stretched = false;  // hardware "CustomBitmapStretched"
  bool use_custom_bitmap = true;         // hardware "UseCustomBitmap"
  std::string custom_bitmap_name;        // hardware "CustomBitmapName"
  // The "Weights" tab's "Normalize": frequencies of a generated weighting file.
  int normalize_weight_points = kDefaultNormalizePoints;  // "NormalizeWeightNumPoints"
};

// The options a plot window draws with: `options` with the defaults' trace widths, grid pen,
// distortion reading, delay compensation note and background picture flags.
PlotOptions WithPlotDefaults(PlotOptions options, const PlotDefaults& defaults);
// A record's colours and overlay table with the defaults' colours (overlay symbols unchanged).
void TakePlotColors(TDataMeas& record, const PlotDefaults& defaults);
// The defaults as a shown record and its options have them, for a save.
void KeepPlotColors(PlotDefaults& defaults, const TDataMeas& record, const PlotOptions& options);

void BindPlotDefaults(ConfigBindings& software, ConfigBindings& hardware, PlotDefaults& defaults);

}  // namespace vireon
