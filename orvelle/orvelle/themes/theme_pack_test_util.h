// Theme data packs for tests: the resources of a whole, valid pack that a
// test changes or cuts before writing it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ui/gfx/skia/SkColor.h"

namespace theme_pack_test {

// Its first 16 characters are the pack's theme id.
inline constexpr char kThemeId[] = "abcdefghijklmnopqrstuvwxyzabcdef";
inline constexpr int kFrameImage = 5676;
inline constexpr int kToolbarImage = 5757;
// The frame image at 200 %: the only image of the pack, 33 x 21 blue.
inline constexpr uint16_t kFrame200 = 41;

void Append32(std::string* out, uint32_t value);
std::string Png(int width, int height, SkColor color);
// Colours id i -> 0xFF00000i for 0-16 (17 repeats 3), tints 0-5, display
// properties 24-26 of ten times their id.
std::map<uint16_t, std::string> GoodPack();

}  // namespace theme_pack_test
