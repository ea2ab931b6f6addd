// Rows of the table VideoUpload written into a real database file, as an
// earlier run of the upload mode would have left them, and read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "orvelle/orvelle/database/video_records.h"

namespace orvelle_test {

// Creates the database of |profile_dir| when missing and inserts |rows|.
bool InsertUploadRows(const std::filesystem::path& profile_dir, const std::vector<VideoUploadTaskInfo>& rows,
                      std::string* error);
// Writes |size| pseudo-random bytes (seeded by the size) to |path| and
// answers their MD5 as lower-case hex.
std::string WriteRandomVideo(const std::filesystem::path& path, size_t size);

// Every row, read straight from the file.
std::vector<VideoUploadTaskInfo> ReadUploadRows(const std::filesystem::path& profile_dir);

}  // namespace orvelle_test
