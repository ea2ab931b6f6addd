// The pictures the site hands out under /static/files/ (area pictures,
// the lucky-gift icon, rank and star icons) when its data folder holds no
// file of that name: a PNG badge in a colour taken from the name, so each
// one is distinct and stable.
#pragma once

#include <string>

namespace site {

// Whether the site's replies name |name| as one of its own pictures.
bool IsBuiltInStaticImage(const std::string& name);
// The PNG of |name| (IsBuiltInStaticImage), |size| pixels square.
std::string BuiltInStaticImagePng(const std::string& name, int size = 48);

}  // namespace site
