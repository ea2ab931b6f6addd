// Start-up of the program's look: the resource packs with their texts and
// images, and the program's text renderer for the kit's canvas.
#pragma once

#include <string>

namespace orvelle {

// Loads the common packs and the locale pack of |locale| from the folder of
// the main library; answers the locale loaded ("" when its pack is missing).
std::string LoadProgramResources(const std::string& locale);

}  // namespace orvelle
