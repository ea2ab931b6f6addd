// Anti-aliasing coverage of a quarter circle's edge, per whole-pixel
// radius, so that 1x rounded corners can be set pixel by pixel: crisp and
// cheap. Each radius is computed once per process.
#pragma once

#include <vector>

namespace orvelle {

// (radius + 2) rows of (radius + 2) coverage values in 0..1; row index is
// the distance from the corner's centre along one axis, column index along
// the other. Safe on any thread; the table lives until the process ends.
using CircleEdgeTable = std::vector<std::vector<double>>;
const CircleEdgeTable& GetCircleEdgeTable(int radius);

}  // namespace orvelle
