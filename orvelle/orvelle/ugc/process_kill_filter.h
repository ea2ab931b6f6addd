// Chooses the encoder processes that must end with the program: a process
// is included only when it is a child of this process and runs the encoder
// program, so another user's (or another program's) encoder is never hit.
#pragma once

#include <sys/types.h>

#include "base/files/file_path.h"

class ProcessKillFilter {
 public:
  // The encoder the upload mode starts.
  static base::FilePath EncoderPath();

  ProcessKillFilter();
  explicit ProcessKillFilter(const base::FilePath& encoder_path);

  bool Includes(pid_t pid) const;

  const base::FilePath& encoder_path() const { return encoder_path_; }

 private:
  base::FilePath encoder_path_;
};
