/*
 * Resizes a bitmap by filtering rows first and columns second. Contributions works out, for each
 * output position on one axis, which source pixels count and by how much; Resize runs it once per
 * axis. The horizontal pass writes floats to a buffer of destination width and source height, and
 * the vertical pass reads that buffer and rounds once, in Pack.
 */
#include "ui/gfx/skia/image_operations.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skia {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) {
  // The limit at 0, where the division would be 0 / 0.
  if (x == 0)
    return 1;
  x *= kPi;
  return std::sin(x) / x;
}

struct Filter {
  double radius;
  double (*eval)(double x);
};

// Half-open, so a source pixel exactly on the border between two outputs counts once.
double EvalBox(double x) { return (x >= -0.5 && x < 0.5) ? 1 : 0; }
double EvalHamming1(double x) {
  if (x <= -1 || x >= 1)
    return 0;
  return Sinc(x) * (0.54 + 0.46 * std::cos(kPi * x));
}
double EvalLanczos2(double x) {
  return (x <= -2 || x >= 2) ? 0 : Sinc(x) * Sinc(x / 2);
}
double EvalLanczos3(double x) {
  return (x <= -3 || x >= 3) ? 0 : Sinc(x) * Sinc(x / 3);
}

// RESIZE_BETTER, RESIZE_BEST and any value not listed share the widest filter.
Filter FilterFor(ImageOperations::ResizeMethod method) {
  switch (method) {
    case ImageOperations::RESIZE_BOX:
      return {0.5, EvalBox};
    case ImageOperations::RESIZE_GOOD:
    case ImageOperations::RESIZE_HAMMING1:
      return {1, EvalHamming1};
    case ImageOperations::RESIZE_LANCZOS2:
      return {2, EvalLanczos2};
    case ImageOperations::RESIZE_BETTER:
    case ImageOperations::RESIZE_BEST:
    case ImageOperations::RESIZE_LANCZOS3:
      break;
  }
  return {3, EvalLanczos3};
}

// For each destination pixel: the first source pixel and the normalised
// weights of the source pixels it draws from.
struct Contribution {
  int first = 0;
  std::vector<float> weights;
};

// Worked case, 4 pixels to 2 with the box filter: scale 0.5, stretch 2, support 1. Output 0 has
// centre 1, so pixels 0 to 2 are tried and weigh 1, 1, 0, which normalise to 0.5, 0.5, 0. Both
// sizes must be positive.
std::vector<Contribution> Contributions(int src, int dst, const Filter& filter) {
  std::vector<Contribution> out(dst);
  double scale = static_cast<double>(dst) / src;
  // When shrinking, the filter widens so that every source pixel counts.
  double stretch = scale < 1 ? 1 / scale : 1;
  double support = filter.radius * stretch;
  for (int i = 0; i < dst; ++i) {
    double center = (i + 0.5) / scale;
    int first = std::max(0, static_cast<int>(std::floor(center - support)));
    int last = std::min(src - 1, static_cast<int>(std::ceil(center + support)));
    Contribution& c = out[i];
    c.first = first;
    double sum = 0;
    for (int s = first; s <= last; ++s) {
      double w = filter.eval((s + 0.5 - center) / stretch);
      c.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    // No usable weight: take the source pixel under the centre instead of dividing by zero.
    if (sum == 0) {
      c.first = std::clamp(static_cast<int>(center), 0, src - 1);
      c.weights.assign(1, 1.0f);
      continue;
    }
    // Makes the weights add up to 1, so flat areas keep their value even where the window is cut
    // off at an edge of the image.
    for (float& w : c.weights)
      w = static_cast<float>(w / sum);
  }
  return out;
}

uint32_t Pack(const float ch[4]) {
  // Premultiplied: no colour channel may exceed alpha.
  float a = std::clamp(ch[3], 0.0f, 255.0f);
  auto chan = [a](float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, a) + 0.5f);
  };
  return (static_cast<uint32_t>(a + 0.5f) << 24) | (chan(ch[2]) << 16) |
         (chan(ch[1]) << 8) | chan(ch[0]);
}

}  // namespace

SkBitmap ImageOperations::Resize(const SkBitmap& source, ResizeMethod method,
                                 int dest_width, int dest_height) {
  SkBitmap result;
  if (source.isNull() || source.empty() || dest_width <= 0 || dest_height <= 0)
    return result;
  if (!result.allocN32Pixels(dest_width, dest_height, source.isOpaque()))
    return SkBitmap();
  const int sw = source.width(), sh = source.height();
  Filter filter = FilterFor(method);
  std::vector<Contribution> horizontal = Contributions(sw, dest_width, filter);
  std::vector<Contribution> vertical = Contributions(sh, dest_height, filter);

  // Horizontal pass into a float buffer (b, g, r, a per pixel).
  std::vector<float> temp(static_cast<size_t>(dest_width) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const uint32_t* row = source.getAddr32(0, y);
    for (int x = 0; x < dest_width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const Contribution& c = horizontal[x];
      for (size_t k = 0; k < c.weights.size(); ++k) {
        uint32_t p = row[c.first + k];
        float w = c.weights[k];
        // Averaging premultiplied channels makes each pixel's colour count in proportion to its
        // alpha, so transparent neighbours do not bleed in.
        acc[0] += w * (p & 0xFF);
        acc[1] += w * ((p >> 8) & 0xFF);
        acc[2] += w * ((p >> 16) & 0xFF);
        acc[3] += w * (p >> 24);
      }
      std::copy(acc, acc + 4, &temp[(static_cast<size_t>(y) * dest_width + x) * 4]);
    }
  }
  for (int y = 0; y < dest_height; ++y) {
    uint32_t* out = result.getAddr32(0, y);
    const Contribution& c = vertical[y];
    for (int x = 0; x < dest_width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < c.weights.size(); ++k) {
        const float* p = &temp[(static_cast<size_t>(c.first + k) * dest_width + x) * 4];
        float w = c.weights[k];
        for (int ch = 0; ch < 4; ++ch)
          acc[ch] += w * p[ch];
      }
      out[x] = Pack(acc);
    }
  }
  result.notifyPixelsChanged();
  return result;
}

}  // namespace skia
