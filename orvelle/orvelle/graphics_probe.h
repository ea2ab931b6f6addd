// Checks at the first run that the OpenGL/EGL libraries the engine renders
// with are installed and load, since the engine cannot start without them.
#pragma once

#include <string>
#include <vector>

namespace orvelle {

enum GraphicsProbeResult {
  GRAPHICS_PROBE_OK = 0,
  GRAPHICS_PROBE_NOT_FOUND = 1,   // A required library file is missing.
  GRAPHICS_PROBE_NOT_LOADED = 2,  // The files are there, one does not load.
};

// The libraries the engine's OpenGL renderer needs on X11.
const std::vector<std::string>& RequiredGraphicsLibraries();

// The folders the dynamic loader searches: LD_LIBRARY_PATH, then the
// multiarch and plain system library folders.
std::vector<std::string> GraphicsLibraryFolders();

// Looks for every library of |libraries| in |folders| (first hit wins) and
// loads it. A missing one gives NOT_FOUND, one that fails to load (and no
// missing one) NOT_LOADED.
GraphicsProbeResult ProbeGraphicsLibraries(const std::vector<std::string>& folders,
                                           const std::vector<std::string>& libraries);

}  // namespace orvelle
