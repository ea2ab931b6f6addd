/*
 * Looks for each required library in a list of folders and test-loads the file it finds. The
 * folder list and library list are plain arguments to the probe, so it can be run on other sets as
 * well. An empty library list gives OK.
 */
#include "orvelle/orvelle/graphics_probe.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace orvelle {

namespace {

// The first folder of |folders| that holds |library|, or empty.
std::string FindLibrary(const std::vector<std::string>& folders, const std::string& library) {
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + library;
    // The first readable file decides; if it fails to load, later folders are not tried.
    if (access(path.c_str(), R_OK) == 0)
      return path;
  }
  return std::string();
}

bool Loads(const std::string& path) {
  // RTLD_NOW resolves all symbols at once, so an unresolved one fails here and not at a later
  // call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return false;
  dlclose(handle);
  return true;
}

}  // namespace

const std::vector<std::string>& RequiredGraphicsLibraries() {
  static const std::vector<std::string> kLibraries = {"libEGL.so.1", "libGL.so.1"};
  return kLibraries;
}

std::vector<std::string> GraphicsLibraryFolders() {
  std::vector<std::string> folders;
  if (const char* env = std::getenv("LD_LIBRARY_PATH")) {
    std::stringstream paths(env);
    std::string folder;
    while (std::getline(paths, folder, ':')) {
      if (!folder.empty())
        folders.push_back(folder);
    }
  }
  for (const char* folder : {"/usr/local/lib/x86_64-linux-gnu", "/usr/local/lib",
                             "/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib", "/lib"})
    folders.push_back(folder);
  return folders;
}

GraphicsProbeResult ProbeGraphicsLibraries(const std::vector<std::string>& folders,
                                           const std::vector<std::string>& libraries) {
  GraphicsProbeResult result = GRAPHICS_PROBE_OK;
  for (const std::string& library : libraries) {
    const std::string path = FindLibrary(folders, library);
    // A missing library ends the probe and outranks an earlier load failure: if libEGL.so.1 does
    // not load and libGL.so.1 is missing, the result is NOT_FOUND.
    if (path.empty())
      return GRAPHICS_PROBE_NOT_FOUND;
    if (!Loads(path))
      result = GRAPHICS_PROBE_NOT_LOADED;
  }
  return result;
}

}  // namespace orvelle
