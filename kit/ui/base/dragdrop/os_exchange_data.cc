/*
 * Holds the text and files of a drag and fills them from GTK selection data on a drop.
 * ReadFromSelection() picks the path by the selection's target: a URI list goes to the parser,
 * anything else is tried as text. Text and files are stored apart, so one object can carry both
 * and setting one leaves the other alone. The getters return false and do not touch the output
 * when they have nothing to give.
 */
#include "ui/base/dragdrop/os_exchange_data.h"

#include <gtk/gtk.h>

#include <sstream>

#include "base/strings/utf_string_conversions.h"

namespace ui {

OSExchangeData::OSExchangeData() = default;
OSExchangeData::~OSExchangeData() = default;

void OSExchangeData::SetString(const base::string16& data) {
  string_ = data;
  // Kept apart from the text so that an empty string still counts as data.
  has_string_ = true;
}

void OSExchangeData::SetFilename(const base::FilePath& path) {
  // Replaces all earlier files. The display name is left empty here, while files from a URI list
  // get their base name.
  files_.assign(1, FileInfo(path, base::FilePath()));
}

void OSExchangeData::SetFilenames(const std::vector<FileInfo>& file_names) {
  files_ = file_names;
}

bool OSExchangeData::GetString(base::string16* data) const {
  if (!has_string_)
    return false;
  *data = string_;
  return true;
}

bool OSExchangeData::GetFilename(base::FilePath* path) const {
  if (files_.empty())
    return false;
  *path = files_.front().path;
  return true;
}

bool OSExchangeData::GetFilenames(std::vector<FileInfo>* file_names) const {
  if (files_.empty())
    return false;
  *file_names = files_;
  return true;
}

bool OSExchangeData::HasAnyFormat(int formats) const {
  // One match is enough: STRING | FILE_NAME is true for a drag that carries only text.
  return ((formats & STRING) && HasString()) || ((formats & FILE_NAME) && HasFile());
}

void OSExchangeData::SetFilenamesFromUriList(const std::string& uri_list) {
  // The new list replaces the old files even if it names no local file.
  files_.clear();
  std::istringstream lines(uri_list);
  std::string line;
  while (std::getline(lines, line)) {
    // URI lists end their lines with CRLF and getline removes only the LF; a CR left behind would
    // become part of the URI.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // A leading # marks a comment line in this format.
    if (line.empty() || line[0] == '#')
      continue;
    // Only local files count: a remote URI is not a file to open.
    gchar* path = g_filename_from_uri(line.c_str(), nullptr, nullptr);
    if (!path)
      continue;
    base::FilePath file(path);
    files_.push_back(FileInfo(file, file.BaseName()));
    g_free(path);
  }
}

void OSExchangeData::ReadFromSelection(GtkSelectionData* selection) {
  GdkAtom target = gtk_selection_data_get_target(selection);
  gchar* name = gdk_atom_name(target);
  bool is_uri_list = name && std::string(name) == "text/uri-list";
  g_free(name);
  if (is_uri_list) {
    int length = gtk_selection_data_get_length(selection);
    const guchar* data = gtk_selection_data_get_data(selection);
    // The length is negative when the transfer failed; then, as with an empty body, the files stay
    // as they were.
    if (data && length > 0)
      SetFilenamesFromUriList(std::string(reinterpret_cast<const char*>(data), length));
    return;
  }
  // Gives newly allocated UTF-8, or null when the selection cannot be read as text.
  guchar* text = gtk_selection_data_get_text(selection);
  if (text) {
    SetString(base::UTF8ToUTF16(reinterpret_cast<const char*>(text)));
    g_free(text);
  }
}

}  // namespace ui
