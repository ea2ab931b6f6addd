// Encodes the default avatar of an account: a JPEG disc in a colour taken
// from the uid, so every account has a distinct, stable picture.
#pragma once

#include <cstdint>
#include <string>

namespace site {

std::string DefaultAvatarJpeg(int64_t uid, int size = 96);

}  // namespace site
