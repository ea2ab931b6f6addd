#ifndef UI_BASE_DRAGDROP_OS_EXCHANGE_DATA_H_
#define UI_BASE_DRAGDROP_OS_EXCHANGE_DATA_H_

#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/strings/string16.h"

typedef struct _GtkSelectionData GtkSelectionData;

namespace ui {

// A dropped file: its path and the name to show for it.
struct FileInfo {
  FileInfo(const base::FilePath& path, const base::FilePath& display_name)
      : path(path), display_name(display_name) {}
  base::FilePath path;
  base::FilePath display_name;
};

// What a drag carries: text and local files. Drops arrive as GTK selection
// data ("text/uri-list" for files, any text target for strings).
class OSExchangeData {
 public:
  enum Format {
    STRING = 1 << 0,
    URL = 1 << 1,
    FILE_NAME = 1 << 2,
  };

  OSExchangeData();
  ~OSExchangeData();

  void SetString(const base::string16& data);
  void SetFilename(const base::FilePath& path);
  void SetFilenames(const std::vector<FileInfo>& file_names);

  bool GetString(base::string16* data) const;
  bool GetFilename(base::FilePath* path) const;
  bool GetFilenames(std::vector<FileInfo>* file_names) const;

  bool HasString() const { return has_string_; }
  bool HasFile() const { return !files_.empty(); }
  bool HasAnyFormat(int formats) const;

  // Reads a drop: local file URIs of a "text/uri-list" become files (other
  // schemes are ignored); other text becomes the string.
  void ReadFromSelection(GtkSelectionData* selection);
  // Parses a "text/uri-list" body into local files.
  void SetFilenamesFromUriList(const std::string& uri_list);

 private:
  base::string16 string_;
  bool has_string_ = false;
  std::vector<FileInfo> files_;
};

}  // namespace ui

#endif  // UI_BASE_DRAGDROP_OS_EXCHANGE_DATA_H_
