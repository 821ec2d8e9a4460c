/*
 * Turns overlay symbol codes into display items and places symbols at evenly spaced columns along
 * an overlay's pixel polyline. AppendSymbol draws one symbol centred on a point, using the full
 * and diagonal half-sizes. SymbolPositions picks the columns, staggered per overlay, and reads the
 * line's height at each through HeightAt, which walks forward over the segments.
 * AppendSymbolsAlong combines the two for one overlay.
 */
#include "plot/overlays/OverlaySymbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "plot/axes/PlotAxes.h"

namespace vireon {
namespace {

// Enough corners that a 10-pixel circle looks round.
constexpr int kCircleCorners = 16;

// The overlays' symbols are staggered by this fraction of the spacing so that symbols of
// different overlays do not sit on top of each other.
constexpr double kStaggerDivisor = 7.3;

PolygonItem Outline(const Pen& pen, std::vector<PixelPoint> corners) {
  return PolygonItem{pen, false, 0, std::move(corners)};
}

std::vector<PixelPoint> CircleCorners(PixelPoint c, int radius) {
  std::vector<PixelPoint> corners;
  corners.reserve(kCircleCorners);
  for (int i = 0; i < kCircleCorners; ++i) {
    // The corners start at angle 0, right of the centre, and step evenly round the circle.
    const double angle = 2.0 * std::numbers::pi * i / kCircleCorners;
    corners.push_back({c.x + RoundToPixel(radius * std::cos(angle)),
                       c.y + RoundToPixel(radius * std::sin(angle))});
  }
  return corners;
}

// The height of the line where it first reaches column x, if it does.
std::optional<int> HeightAt(std::span<const PixelPoint> line, std::size_t& segment, int x) {
  while (segment + 1 < line.size() && line[segment + 1].x < x) ++segment;
  // The segment index only moves forward, so the line must be non-empty and ordered by x, and
  // callers must ask for non-decreasing x. SymbolPositions meets both conditions.
  const PixelPoint a = line[segment];
  if (segment + 1 == line.size()) {
    // At the last point, only an exact column match counts.
    return a.x == x ? std::optional<int>(a.y) : std::nullopt;
  }
  const PixelPoint b = line[segment + 1];
  // Columns before the line starts, or past the segment that reaches them, have no height.
  if (x < a.x || x > b.x) return std::nullopt;
  // A vertical step gives the height of its first point.
  if (a.x == b.x) return a.y;
  // For example, with a=(10,20), b=(20,40) and x=13, the height is 20 + round(20·3/10) = 26.
  return a.y + RoundToPixel(static_cast<double>(b.y - a.y) * (x - a.x) / (b.x - a.x));
}

}  // namespace

void AppendSymbol(std::vector<DisplayItem>& items, std::uint8_t code, PixelPoint c,
                  const SymbolSize& size, const Pen& pen) {
  // Circle, diamond and plus use the full size, square and cross use the diagonal size on both
  // axes, and the triangles use full for the apex and sides and diagonal for the base.
  const int f = size.full;
  const int d = size.diagonal;
  // A code outside the listed symbols matches no case and adds nothing.
  switch (static_cast<OverlaySymbol>(code)) {
    case OverlaySymbol::Circle:
      items.push_back(Outline(pen, CircleCorners(c, f)));
      break;
    case OverlaySymbol::Square:
      items.push_back(Outline(
          pen, {{c.x - d, c.y - d}, {c.x + d, c.y - d}, {c.x + d, c.y + d}, {c.x - d, c.y + d}}));
      break;
    case OverlaySymbol::Diamond:
      items.push_back(
          Outline(pen, {{c.x, c.y - f}, {c.x + f, c.y}, {c.x, c.y + f}, {c.x - f, c.y}}));
      break;
    case OverlaySymbol::Triangle:
      items.push_back(Outline(pen, {{c.x, c.y - f}, {c.x + f, c.y + d}, {c.x - f, c.y + d}}));
      break;
    case OverlaySymbol::Plus:
      items.push_back(LineItem{pen, {c.x - f, c.y}, {c.x + f, c.y}});
      items.push_back(LineItem{pen, {c.x, c.y - f}, {c.x, c.y + f}});
      break;
    case OverlaySymbol::Cross:
      items.push_back(LineItem{pen, {c.x - d, c.y - d}, {c.x + d, c.y + d}});
      items.push_back(LineItem{pen, {c.x - d, c.y + d}, {c.x + d, c.y - d}});
      break;
    case OverlaySymbol::InvertedTriangle:
      items.push_back(Outline(pen, {{c.x, c.y + f}, {c.x - f, c.y - d}, {c.x + f, c.y - d}}));
      break;
  }
}

std::vector<PixelPoint> SymbolPositions(std::span<const PixelPoint> polyline, int overlay_index,
                                        double spacing) {
  std::vector<PixelPoint> positions;
  // The negated comparison also rejects a NaN spacing.
  if (polyline.empty() || !(spacing >= 1.0)) return positions;
  // For example, overlay 3 with spacing 20 is shifted by 60/7.3 ≈ 8.22 pixels.
  const double shift = overlay_index * spacing / kStaggerDivisor;
  const int first_x = polyline.front().x;
  const double last_x = polyline.back().x;
  // Start at the first column the line can reach instead of counting up from 0.
  std::size_t segment = 0;
  // With first_x 105, shift 8.22 and spacing 20, k starts at floor(96.78/20) = 4. Position 88.22
  // lies before the line and yields none; the next, 108.22, gives column 108. Clamping k at 0
  // keeps every position at or right of the shift.
  for (double k = std::max(0.0, std::floor((first_x - shift) / spacing));; k += 1.0) {
    const double position = k * spacing + shift;
    // A position at or past last_x + 0.5 would land beyond the last column, so the loop ends
    // there.
    if (position >= last_x + 0.5) break;  // rounds past the line's last column
    const int x = RoundToPixel(position);
    // Columns the line does not reach get no symbol.
    if (const auto y = HeightAt(polyline, segment, x)) positions.push_back({x, *y});
  }
  return positions;
}

void AppendSymbolsAlong(std::vector<DisplayItem>& items, std::span<const PixelPoint> polyline,
                        std::uint8_t code, int overlay_index, const SymbolSize& size,
                        const Pen& pen, double spacing) {
  // Every position gets the same code, size and pen.
  for (const PixelPoint at : SymbolPositions(polyline, overlay_index, spacing)) {
    AppendSymbol(items, code, at, size, pen);
  }
}

}  // namespace vireon
