// The stored video archives (the descriptions that go with uploaded
// videos), read once when the upload mode starts.
#pragma once

#include <vector>

#include "orvelle/orvelle/database/video_records.h"

class OrvelleDatabase;

class VideoArchiveList : public std::vector<VideoArchiveInfo> {
 public:
  explicit VideoArchiveList(OrvelleDatabase* database);
};
