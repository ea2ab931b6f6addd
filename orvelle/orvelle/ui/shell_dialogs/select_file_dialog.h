// Modal pickers for files, folders and colours, owned by a view's window:
// the property editors and the settings use them. Each Run blocks in a
// nested loop until the user answers, like the system dialogs they stand
// for. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/strings/string16.h"
#include "ui/gfx/skia/SkColor.h"

typedef struct _GtkDialog GtkDialog;

namespace views {
class View;
}

class SelectFileDialog {
 public:
  enum Type {
    SELECT_FOLDER = 1,
    SELECT_SAVEAS_FILE = 2,  // not offered
    SELECT_OPEN_FILE = 4,
    SELECT_OPEN_MULTI_FILE = 5,
  };

  // What answers a shown dialog in place of the user (tests). It gets the
  // real dialog once it is on screen and must end it with a response.
  using Responder = std::function<void(GtkDialog* dialog)>;
  static void SetResponderForTesting(Responder responder);

  // |owner| may be null; its window owns the dialogs.
  static std::unique_ptr<SelectFileDialog> Create(views::View* owner);

  // "Images (*.png,*.jpg)" for the description "Images" and png, jpg.
  // |extensions| ends with a null entry.
  static base::string16 BuildFilterString(const base::string16& description,
                                          const wchar_t* const* extensions);

  virtual ~SelectFileDialog();

  // Filters are offered in the order added; the first is selected.
  virtual void AddFilter(const base::string16& description, const wchar_t* const* extensions);
  virtual void ClearFilters();
  virtual void SetInitialPath(const base::FilePath& path);
  // The first selected path, or an empty one.
  virtual base::FilePath GetSelectedPath() const;
  virtual std::vector<base::FilePath> GetSelectedPaths() const;
  // True when the user confirmed; the selection is then replaced.
  virtual bool RunDialog(int type);
  // Why the last open of one file failed; empty after a cancel.
  virtual base::string16 GetErrorMessage() const;

  // The colour picker, on the held colour (alpha is not offered). 0 when a
  // colour was chosen (the held colour becomes it, opaque), 1 on cancel.
  // Colours chosen before are offered again by every later picker.
  int ChooseColor(views::View* owner);
  SkColor color() const { return color_; }
  void set_color(SkColor color) { color_ = color; }

 protected:
  explicit SelectFileDialog(views::View* owner);

 private:
  struct Filter {
    base::string16 description;
    std::vector<std::string> patterns;
  };

  bool RunFileDialog(int type);
  bool RunFolderDialog();

  views::View* owner_;
  std::vector<Filter> filters_;
  base::FilePath initial_path_;
  std::vector<base::FilePath> selected_paths_;
  base::string16 error_message_;
  SkColor color_ = 0xFF000000;
};
