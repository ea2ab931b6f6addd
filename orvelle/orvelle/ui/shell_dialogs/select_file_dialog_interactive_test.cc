// The pickers on the test display, answered through the responder the way
// a user would: choosing files in the real chooser, or cancelling.
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "orvelle/common/program_language.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/widget/widget_test_util.h"

namespace {

const wchar_t* const kImageExtensions[] = {L"png", L"jpg", nullptr};

class SelectFileDialogTest : public views::test::WidgetTest {
 protected:
  // As the program does when it starts, before GTK and any thread.
  static void SetUpTestSuite() {
    orvelle::SetProgramLanguage();
    views::test::WidgetTest::SetUpTestSuite();
  }

  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    for (const char* name : {"a.png", "b.PNG", "c.txt"})
      ASSERT_TRUE(base::WriteFile(temp_.path().Append(name), "x", 1) == 1);
  }
  void TearDown() override { SelectFileDialog::SetResponderForTesting(nullptr); }

  base::FilePath Path(const char* name) { return temp_.path().Append(name); }

  // Answers the next dialog by selecting |name| in it (or, when empty,
  // everything the filter shows) and confirming.
  void ChooseFiles(const std::string& name) {
    SelectFileDialog::SetResponderForTesting([this, name](GtkDialog* dialog) {
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
      WaitForFolder(chooser);
      // The chooser may still be filling its list and move the selection to
      // its first row: select again until the selection is the one asked for.
      RunUntil([&] {
        if (name.empty())
          gtk_file_chooser_select_all(chooser);
        else
          gtk_file_chooser_select_filename(chooser, Path(name.c_str()).value().c_str());
        GSList* selected = gtk_file_chooser_get_filenames(chooser);
        const guint count = g_slist_length(selected);
        const bool wanted = name.empty() ? count == 2
                                         : count == 1 && Path(name.c_str()).value() ==
                                                             static_cast<const char*>(selected->data);
        g_slist_free_full(selected, g_free);
        return wanted;
      }, 10000);
      gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
    });
  }

  // The chooser reads its folder asynchronously: wait until it shows ours.
  void WaitForFolder(GtkFileChooser* chooser) {
    ASSERT_TRUE(RunUntil([&] {
      gchar* folder = gtk_file_chooser_get_current_folder(chooser);
      bool ours = folder && temp_.path().value() == folder;
      g_free(folder);
      return ours;
    }));
    RunFor(100);
  }

  void Respond(int response) {
    SelectFileDialog::SetResponderForTesting(
        [response](GtkDialog* dialog) { gtk_dialog_response(dialog, response); });
  }

  base::ScopedTempDir temp_;
};

TEST_F(SelectFileDialogTest, FilterText) {
  EXPECT_EQ(u"图片 (*.png,*.jpg)", SelectFileDialog::BuildFilterString(u"图片", kImageExtensions));
}

// The file chooser speaks the program's language from the first one the
// process opens, before any colour chooser: it was English until a colour
// chooser had set the language.
TEST_F(SelectFileDialogTest, AFileChooserSpeaksChineseBeforeAnyColourChooser) {
  std::vector<std::string> texts;
  std::function<void(GtkWidget*)> collect = [&](GtkWidget* widget) {
    if (GTK_IS_LABEL(widget))
      texts.push_back(gtk_label_get_label(GTK_LABEL(widget)));
    if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)))
      texts.push_back(gtk_button_get_label(GTK_BUTTON(widget)));
    if (!GTK_IS_CONTAINER(widget))
      return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next)
      collect(GTK_WIDGET(child->data));
    g_list_free(children);
  };
  SelectFileDialog::SetResponderForTesting([&collect](GtkDialog* d) {
    collect(GTK_WIDGET(d));
    gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
  });
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(nullptr);
  dialog->SetInitialPath(temp_.path());
  // Without the program's packs the buttons are GTK's own, in Chinese too.
  EXPECT_FALSE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE));
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
  ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
  EXPECT_FALSE(dialog->RunDialog(SelectFileDialog::SELECT_FOLDER));
  ui::ResourceBundle::CleanupSharedInstance();
  for (const char* chinese : {"取消(_C)", "打开(_O)", "取消", "选择"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), chinese), texts.end()) << chinese << testing::PrintToString(texts);
  for (const char* english : {"_Cancel", "_Open", "_Select", "Recent", "Home", "Other Locations"})
    EXPECT_EQ(std::find(texts.begin(), texts.end(), english), texts.end()) << english;
}

TEST_F(SelectFileDialogTest, OpenOneAndSeveralFiles) {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(nullptr);
  dialog->AddFilter(SelectFileDialog::BuildFilterString(u"图片", kImageExtensions),
                    kImageExtensions);
  dialog->SetInitialPath(temp_.path());

  ChooseFiles("a.png");
  ASSERT_TRUE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE));
  EXPECT_EQ(Path("a.png"), dialog->GetSelectedPath());

  // Several files allowed, one chosen: one full path.
  ChooseFiles("b.PNG");
  ASSERT_TRUE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_MULTI_FILE));
  EXPECT_EQ(std::vector<base::FilePath>{Path("b.PNG")}, dialog->GetSelectedPaths());

  // Everything the image filter shows, whatever the extension's case.
  ChooseFiles("");
  ASSERT_TRUE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_MULTI_FILE));
  std::vector<base::FilePath> paths = dialog->GetSelectedPaths();
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ((std::vector<base::FilePath>{Path("a.png"), Path("b.PNG")}), paths);
}

TEST_F(SelectFileDialogTest, CancelKeepsSelectionAndNoError) {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(nullptr);
  dialog->SetInitialPath(temp_.path());
  ChooseFiles("c.txt");
  ASSERT_TRUE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE));

  Respond(GTK_RESPONSE_CANCEL);
  EXPECT_FALSE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE));
  EXPECT_TRUE(dialog->GetErrorMessage().empty());
  EXPECT_EQ(Path("c.txt"), dialog->GetSelectedPath());

  // A dialog that ends without an answer of the user's is an error.
  Respond(GTK_RESPONSE_NONE);
  EXPECT_FALSE(dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE));
  EXPECT_EQ(u"选择文件时发生错误 -1", dialog->GetErrorMessage());
}

TEST_F(SelectFileDialogTest, Folder) {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(nullptr);
  dialog->SetInitialPath(temp_.path());
  SelectFileDialog::SetResponderForTesting([this](GtkDialog* dialog) {
    WaitForFolder(GTK_FILE_CHOOSER(dialog));
    gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
  });
  ASSERT_TRUE(dialog->RunDialog(SelectFileDialog::SELECT_FOLDER));
  EXPECT_EQ(temp_.path(), dialog->GetSelectedPath());
}

TEST_F(SelectFileDialogTest, Colour) {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(nullptr);
  dialog->set_color(0x80102030);
  SkColor offered = 0;
  SelectFileDialog::SetResponderForTesting([&offered](GtkDialog* d) {
    GdkRGBA rgba;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(d), &rgba);
    offered = SkColorSetARGB(static_cast<unsigned>(rgba.alpha * 255 + 0.5),
                             static_cast<unsigned>(rgba.red * 255 + 0.5),
                             static_cast<unsigned>(rgba.green * 255 + 0.5),
                             static_cast<unsigned>(rgba.blue * 255 + 0.5));
    GdkRGBA red = {1, 0, 0, 1};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(d), &red);
    gtk_dialog_response(d, GTK_RESPONSE_OK);
  });
  EXPECT_EQ(0, dialog->ChooseColor(nullptr));
  // The alpha is not offered; the chosen colour comes back opaque.
  EXPECT_EQ(0xFF102030u, offered);
  EXPECT_EQ(0xFFFF0000u, dialog->color());

  Respond(GTK_RESPONSE_CANCEL);
  EXPECT_EQ(1, dialog->ChooseColor(nullptr));
  EXPECT_EQ(0xFFFF0000u, dialog->color());
}

// Every widget under |widget|, depth first.
void ForEachWidget(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit) {
  visit(widget);
  if (!GTK_IS_CONTAINER(widget))
    return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child; child = child->next)
    ForEachWidget(GTK_WIDGET(child->data), visit);
  g_list_free(children);
}

struct ChooserLook {
  std::string title;
  int swatches = 0;
  std::vector<std::string> texts;
};

ChooserLook LookAt(GtkDialog* dialog) {
  ChooserLook look;
  look.title = gtk_window_get_title(GTK_WINDOW(dialog)) ? gtk_window_get_title(GTK_WINDOW(dialog)) : "";
  ForEachWidget(GTK_WIDGET(dialog), [&look](GtkWidget* widget) {
    if (std::string(G_OBJECT_TYPE_NAME(widget)) == "GtkColorSwatch")
      ++look.swatches;
    if (GTK_IS_LABEL(widget))
      look.texts.push_back(gtk_label_get_label(GTK_LABEL(widget)));
  });
  return look;
}

// The chooser with the program's packs: its title and GTK's own texts in
// the program's language, and GTK's palette beside the colours made before,
// in every chooser of the process.
TEST_F(SelectFileDialogTest, EveryColourChooserKeepsGtksPaletteAndSpeaksChinese) {
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
  ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
  std::vector<ChooserLook> looks;
  const GdkRGBA made[] = {{0.1, 0.7, 0.3, 1}, {0.9, 0.2, 0.6, 1}};
  for (const GdkRGBA& colour : made) {
    std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(nullptr);
    SelectFileDialog::SetResponderForTesting([&looks, colour](GtkDialog* d) {
      looks.push_back(LookAt(d));
      gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(d), &colour);
      gtk_dialog_response(d, GTK_RESPONSE_OK);
    });
    EXPECT_EQ(0, dialog->ChooseColor(nullptr));
  }
  ui::ResourceBundle::CleanupSharedInstance();
  ASSERT_EQ(looks.size(), 2u);
  for (const ChooserLook& look : looks) {
    EXPECT_EQ(look.title, "选择颜色");
    for (const std::string& text : look.texts) {
      for (const char* english : {"Custom", "_Select", "_Cancel", "Select", "Cancel"})
        EXPECT_NE(text, english);
    }
  }
  EXPECT_NE(std::find(looks[0].texts.begin(), looks[0].texts.end(), "自定义"), looks[0].texts.end());
  // GTK's palette has dozens of colours; the second chooser has them all
  // and the colour made in the first.
  EXPECT_GT(looks[0].swatches, 30);
  EXPECT_EQ(looks[1].swatches, looks[0].swatches + 1);
}

}  // namespace
