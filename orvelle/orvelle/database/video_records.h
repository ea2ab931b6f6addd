#ifndef ORVELLE_ORVELLE_DATABASE_VIDEO_RECORDS_H_
#define ORVELLE_ORVELLE_DATABASE_VIDEO_RECORDS_H_

#include <cstdint>
#include <string>

#include "base/files/file_path.h"
#include "base/strings/string16.h"

// One row of the table VideoArchive: a video the upload mode submits.
struct VideoArchiveInfo {
  int64_t ID = 0;
  base::string16 Title;
  std::string CoverURL;
  base::string16 Description;
  int32_t Type = 0;
  int32_t EventID = 0;
  int32_t ChannelID = 0;
  base::string16 ReproductionRemark;
  base::string16 Tags;
  bool AutoSubmit = false;
  int32_t CommercialPartnerID = 0;
  bool CopyRestricted = false;
  bool TimingSubmit = false;
  int64_t SubmitTimestamp = 0;
};

// One row of the table VideoUpload: the upload of one video file in chunks.
// The two URLs are kept as the text the site gave.
struct VideoUploadTaskInfo {
  int32_t TaskID = 0;
  int64_t ArchiveID = 0;
  int32_t DisplayIndex = 0;
  base::FilePath VideoPath;
  std::string UploadURL;
  std::string CompleteURL;
  std::string Filename;
  int64_t TransmittedChunks = 0;
  int64_t TotalChunks = 0;
  bool Completed = false;
  base::string16 Title;
  base::string16 Desc;
  bool RequirePreview = false;
};

#endif  // ORVELLE_ORVELLE_DATABASE_VIDEO_RECORDS_H_
