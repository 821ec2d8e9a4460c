/*
 * Moves the plot defaults between the configuration files, plot options and records.
 * BindPlotDefaults registers each field, with a getter and a setter, on the software or the
 * hardware binding set. WithPlotDefaults copies the default flags into a copy of the options, and
 * TakePlotColors writes the default colours into a record. KeepPlotColors reads a shown record's
 * colours and trace width back before a save.
 */
#include "plot/format/PlotDefaults.h"

#include <limits>
#include <string>

namespace vireon {

namespace {

// Colours are kept as the signed integers a colour value reads as; system colours are negative.
void BindColor(ConfigBindings& software, std::string_view key, PlotColor& color) {
  // The full int range accepts any stored value, negative system colours included. Both lambdas
  // hold a reference to `color`, so the bound PlotDefaults must outlive the bindings.
  software.BindInteger(
      "Forms", key, [&color] { return static_cast<int>(color); },
      [&color](int value) { color = static_cast<PlotColor>(value); },
      std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace

PlotOptions WithPlotDefaults(PlotOptions options, const PlotDefaults& defaults) {
  options.TraceWidth = defaults.trace_width;
  // One stored width serves both traces; KeepPlotColors reads back only TraceWidth.
  options.TraceWidthB = defaults.trace_width;
  options.DashedGrid = defaults.dashed_grid;
  options.DistortionAsPercent = defaults.distortion_as_percent;
  options.SuppressDelayCompensation = defaults.suppress_delay_compensation;
  options.UseCustomBitmap = defaults.use_custom_bitmap;
  options.CustomBitmapStretched = defaults.custom_bitmap_stretched;
  return options;
}

void TakePlotColors(TDataMeas& record, const PlotDefaults& defaults) {
  record.FColors[kBackgroundColorIndex] = defaults.back_color;
  record.FColors[kGridColorIndex] = defaults.grid_color;
  record.FColors[kMarkerColorIndex] = defaults.marker_color;
  record.FColors[kTraceAColorIndex] = defaults.curve_color1;
  record.FColors[kTraceBColorIndex] = defaults.curve_color2;
  // Only each overlay style's Color is replaced, one default colour per style index.
  for (std::size_t i = 0; i < record.FOverlayStyles.size(); ++i) {
    record.FOverlayStyles[i].Color = defaults.overlay_colors[i];
  }
}

void KeepPlotColors(PlotDefaults& defaults, const TDataMeas& record, const PlotOptions& options) {
  defaults.back_color = record.FColors[kBackgroundColorIndex];
  defaults.grid_color = record.FColors[kGridColorIndex];
  defaults.marker_color = record.FColors[kMarkerColorIndex];
  defaults.curve_color1 = record.FColors[kTraceAColorIndex];
  defaults.curve_color2 = record.FColors[kTraceBColorIndex];
  defaults.overlay_colors = OverlayColorsOf(record.FOverlayStyles);
  // The dashed grid, distortion and picture flags are not read back here; they keep the values the
  // defaults already hold.
  defaults.trace_width = options.TraceWidth;
}

void BindPlotDefaults(ConfigBindings& software, ConfigBindings& hardware, PlotDefaults& defaults) {
  WindowPlace& secondary = defaults.secondary_plot;
  // A secondary window's left and top may be negative; its height and width run from 0 to
  // kMaxCoordinate.
  software.Bind("Forms", "SDLeft", secondary.left, -kMaxCoordinate, kMaxCoordinate);
  software.Bind("Forms", "SDTop", secondary.top, -kMaxCoordinate, kMaxCoordinate);
  software.Bind("Forms", "SDHeight", secondary.height, 0, kMaxCoordinate);
  software.Bind("Forms", "SDWidth", secondary.width, 0, kMaxCoordinate);
  BindColor(software, "PlotBackColor", defaults.back_color);
  BindColor(software, "PlotGridColor", defaults.grid_color);
  BindColor(software, "PlotCurveColor1", defaults.curve_color1);
  BindColor(software, "PlotCurveColor2", defaults.curve_color2);
  BindColor(software, "PlotMarkerColor", defaults.marker_color);
  for (std::size_t i = 0; i < defaults.overlay_colors.size(); ++i) {
    BindColor(software, "MPTraceColor" + std::to_string(i + 1), defaults.overlay_colors[i]);
  }
  software.Bind("Forms", "TraceWidth", defaults.trace_width, 1, kWidestTrace);
  software.Bind("UserPreferences", "UseDashed", defaults.dashed_grid);
  software.Bind("ComponentTracking", "DistortionAsPercent", defaults.distortion_as_percent);
  software.Bind("Misc", "NormalizeWeightNumPoints", defaults.normalize_weight_points,
                kFewestNormalizePoints, kMostNormalizePoints);

  // The background picture keys go to the hardware set under "Graphics", not to the software one.
  hardware.Bind("Graphics", "CustomBitmapStretched", defaults.custom_bitmap_stretched);
  hardware.Bind("Graphics", "UseCustomBitmap", defaults.use_custom_bitmap);
  hardware.Bind("Graphics", "CustomBitmapName", defaults.custom_bitmap_name);
}

}  // namespace vireon
