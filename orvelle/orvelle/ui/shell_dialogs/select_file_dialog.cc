// Stands on GtkFileChooserDialog and GtkColorChooserDialog, run modal in
// their own nested loop over the owner's window.
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"

#include <gtk/gtk.h>
#include <limits.h>

#include <algorithm>
#include <cctype>

#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"

namespace {

// The longest path the program hands on (the size of the name buffer the
// dialogs always had).
constexpr size_t kMaxSelectedPathLength = 266240;

// Empty until SetResponderForTesting() fills it; RunModal() then leaves the dialog to the user.
SelectFileDialog::Responder& TestResponder() {
  static SelectFileDialog::Responder responder;
  return responder;
}

// The program's own text, or GTK's (in the process's language) where the
// program's packs are not loaded.
std::string ButtonText(int text_id, const char* gtk_text) {
  if (!ui::ResourceBundle::HasSharedInstance())
    return g_dgettext("gtk30", gtk_text);
  return base::UTF16ToUTF8(ui::ResourceBundle::GetSharedInstance().GetLocalizedString(text_id));
}

// A null owner, or a view not yet in a widget, gives null, and the dialog then opens without a
// parent window.
GtkWindow* OwnerWindow(views::View* owner) {
  views::Widget* widget = owner ? owner->GetWidget() : nullptr;
  return widget ? widget->GetNativeWindow() : nullptr;
}

// "*.png" that also matches "*.PNG": GTK 3's patterns are case sensitive.
std::string CaseInsensitivePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // "mp4" becomes "*.[mM][pP]4": a letter turns into a two-character set, anything else is
    // copied as it is. The casts matter because a UTF-8 byte above 127 can be a negative char,
    // which the character functions do not accept.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      pattern += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// Runs |dialog| modal; a test responder answers it once it is shown.
int RunModal(GtkWidget* dialog) {
  if (TestResponder()) {
    // Queued before gtk_dialog_run() because that call blocks: it shows the dialog and then spins
    // the loop in which this callback fires. G_SOURCE_REMOVE makes it fire once per run.
    g_idle_add(
        [](gpointer data) -> gboolean {
          // Looked up again at the time of the call, since the responder may have been cleared
          // after the callback was queued.
          if (TestResponder())
            TestResponder()(GTK_DIALOG(data));
          return G_SOURCE_REMOVE;
        },
        dialog);
  }
  // Returns GTK's response id and leaves the dialog alive, so callers can still read the choice
  // from it and must destroy it themselves.
  return gtk_dialog_run(GTK_DIALOG(dialog));
}

// GTK wants channels from 0 to 1, hence the division by a double. The colour's own alpha is
// dropped: 0x80102030 gives red 16/255, about 0.063, and alpha 1.
GdkRGBA ToGdkRGBA(SkColor color) {
  return GdkRGBA{SkColorGetR(color) / 255.0, SkColorGetG(color) / 255.0,
                 SkColorGetB(color) / 255.0, 1.0};
}

SkColor FromGdkRGBA(const GdkRGBA& rgba) {
  auto channel = [](double value) {
    // Adding 0.5 rounds to the nearest step, so 16/255 comes back as 16 even if the product lands
    // just below it; plain truncation could give 15. The clamp keeps the result within 0 to 255.
    return static_cast<unsigned>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
  };
  return SkColorSetARGB(0xFF, channel(rgba.red), channel(rgba.green), channel(rgba.blue));
}

}  // namespace

void SelectFileDialog::SetResponderForTesting(Responder responder) {
  TestResponder() = std::move(responder);
}

std::unique_ptr<SelectFileDialog> SelectFileDialog::Create(views::View* owner) {
  return std::unique_ptr<SelectFileDialog>(new SelectFileDialog(owner));
}

base::string16 SelectFileDialog::BuildFilterString(const base::string16& description,
                                                   const wchar_t* const* extensions) {
  base::string16 text = description + u" (";
  for (const wchar_t* const* extension = extensions; extension && *extension; ++extension) {
    // Comparing with the start of the list puts a comma before each entry but the first. A null or
    // empty list yields just the description and " ()".
    if (extension != extensions)
      text += u",";
    text += u"*." + base::WideToUTF16(*extension);
  }
  return text + u")";
}

SelectFileDialog::SelectFileDialog(views::View* owner) : owner_(owner) {}

SelectFileDialog::~SelectFileDialog() = default;

// Patterns are built here once and kept, so the same filters serve each later file dialog until
// ClearFilters().
void SelectFileDialog::AddFilter(const base::string16& description,
                                 const wchar_t* const* extensions) {
  Filter filter{description, {}};
  for (const wchar_t* const* extension = extensions; extension && *extension; ++extension)
    filter.patterns.push_back(CaseInsensitivePattern(base::WideToUTF8(*extension)));
  filters_.push_back(std::move(filter));
}

void SelectFileDialog::ClearFilters() {
  filters_.clear();
}

void SelectFileDialog::SetInitialPath(const base::FilePath& path) {
  initial_path_ = path;
}

base::FilePath SelectFileDialog::GetSelectedPath() const {
  return selected_paths_.empty() ? base::FilePath() : selected_paths_.front();
}

std::vector<base::FilePath> SelectFileDialog::GetSelectedPaths() const {
  return selected_paths_;
}

base::string16 SelectFileDialog::GetErrorMessage() const {
  return error_message_;
}

// SELECT_SAVEAS_FILE has no case of its own and so ends in the default branch, as an unknown
// number does.
bool SelectFileDialog::RunDialog(int type) {
  switch (type) {
    case SELECT_FOLDER:
      return RunFolderDialog();
    case SELECT_OPEN_FILE:
    case SELECT_OPEN_MULTI_FILE:
      return RunFileDialog(type);
    default:
      NOTREACHED() << "unsupported dialog type " << type;
      return false;
  }
}

// Filters play no part here, and the error message is left untouched whatever the outcome.
bool SelectFileDialog::RunFolderDialog() {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      nullptr, OwnerWindow(owner_), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
      ButtonText(IDS_FILE_DIALOG_CANCEL, "_Cancel").c_str(), GTK_RESPONSE_CANCEL,
      ButtonText(IDS_FILE_DIALOG_SELECT, "_Select").c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  if (!initial_path_.empty())
    gtk_file_chooser_set_current_folder(chooser, initial_path_.value().c_str());
  bool chosen = false;
  if (RunModal(dialog) == GTK_RESPONSE_ACCEPT) {
    // GTK returns null when the choice has no local path; that counts as not chosen and the
    // earlier selection stays. Otherwise the string belongs to the caller, hence the g_free()
    // after FilePath has its copy.
    if (gchar* folder = gtk_file_chooser_get_filename(chooser)) {
      selected_paths_ = {base::FilePath(folder)};
      chosen = true;
      g_free(folder);
    }
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

bool SelectFileDialog::RunFileDialog(int type) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      nullptr, OwnerWindow(owner_), GTK_FILE_CHOOSER_ACTION_OPEN, ButtonText(IDS_FILE_DIALOG_CANCEL, "_Cancel").c_str(),
      GTK_RESPONSE_CANCEL, ButtonText(IDS_FILE_DIALOG_OPEN, "_Open").c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, type == SELECT_OPEN_MULTI_FILE);
  for (const Filter& filter : filters_) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, base::UTF16ToUTF8(filter.description).c_str());
    for (const std::string& pattern : filter.patterns)
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  if (!initial_path_.empty()) {
    // A directory is opened as the current folder, while any other path is taken as a file to
    // preselect; setting a directory as the file name would select it within its parent instead.
    if (g_file_test(initial_path_.value().c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(chooser, initial_path_.value().c_str());
    else
      gtk_file_chooser_set_filename(chooser, initial_path_.value().c_str());
  }

  int response = RunModal(dialog);
  // Collected locally, so that selected_paths_ keeps the earlier choice unless this run succeeds.
  std::vector<base::FilePath> paths;
  bool too_long = false;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* name = names; name; name = name->next) {
      std::string path = static_cast<const char*>(name->data);
      // Counted in bytes: 266239 still passes, 266240 does not. One such path makes the whole
      // selection fail, not just its own entry.
      too_long |= path.size() >= kMaxSelectedPathLength;
      paths.push_back(base::FilePath(path));
    }
    // Frees the list and the names in it; |paths| holds copies. This and the reading above must
    // come before the dialog is destroyed.
    g_slist_free_full(names, g_free);
  }
  gtk_widget_destroy(dialog);

  bool chosen = response == GTK_RESPONSE_ACCEPT && !paths.empty() && !too_long;
  // Only the single-file type touches the message. Cancelling or closing the window clears it; the
  // last branch catches other responses, so GTK_RESPONSE_NONE puts -1 in the text.
  if (type == SELECT_OPEN_FILE) {
    if (response == GTK_RESPONSE_CANCEL || response == GTK_RESPONSE_DELETE_EVENT)
      error_message_.clear();
    else if (too_long)
      error_message_ = u"所选择的文件路径过长！";
    else if (response == GTK_RESPONSE_ACCEPT && paths.empty())
      error_message_ = u"无效的文件路径！";
    else if (!chosen)
      error_message_ = base::UTF8ToUTF16(base::StringPrintf("选择文件时发生错误 %d", response));
  }
  if (!chosen)
    return false;
  // |chosen| already guarantees at least one path, so this can only shorten the list, never pad it
  // with an empty path.
  if (type == SELECT_OPEN_FILE)
    paths.resize(1);
  selected_paths_ = std::move(paths);
  return true;
}

// Takes its own owner and does not use the one given to Create(). The title is empty when the
// program's packs are not loaded.
int SelectFileDialog::ChooseColor(views::View* owner) {
  const std::string title =
      ui::ResourceBundle::HasSharedInstance()
          ? base::UTF16ToUTF8(ui::ResourceBundle::GetSharedInstance().GetLocalizedString(IDS_COLOR_DIALOG_TITLE))
          : std::string();
  GtkWidget* dialog = gtk_color_chooser_dialog_new(title.c_str(), OwnerWindow(owner));
  GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_color_chooser_set_use_alpha(chooser, FALSE);
  // The chooser keeps the colours made in it in its own custom row, shared
  // by every later chooser; a palette added here would replace GTK's.
  GdkRGBA initial = ToGdkRGBA(color_);
  gtk_color_chooser_set_rgba(chooser, &initial);
  int result = 1;
  // The colour chooser's select button answers with OK, unlike the file dialogs here, which were
  // given ACCEPT. Any other response, closing the window included, leaves the result at 1 and the
  // held colour unchanged.
  if (RunModal(dialog) == GTK_RESPONSE_OK) {
    GdkRGBA chosen;
    gtk_color_chooser_get_rgba(chooser, &chosen);
    color_ = FromGdkRGBA(chosen);
    result = 0;
  }
  gtk_widget_destroy(dialog);
  return result;
}
