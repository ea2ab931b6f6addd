/*
 * Checks what a preview drop turns into, using real files in a temporary directory and drag data
 * built as a file manager would send it. The file cases ask both CanDropOnPreview and
 * MakeDropRequest, so that the offer made during the drag and the result of the drop cannot drift
 * apart unnoticed.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_drop.h"

#include <gtest/gtest.h>
#include <glib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/base/dragdrop/os_exchange_data.h"

namespace main_view {
namespace {

class MainViewDropTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.CreateUniqueTempDir());
    // All four hold the same single byte, so only the name can tell their kinds apart; the capital
    // MP4 also checks that the extension's case does not matter.
    for (const char* name : {"clip.MP4", "logo.png", "notes.log", "data.xyz"})
      std::ofstream(Path(name)) << "x";
    // A folder whose name alone would pass as an image.
    ASSERT_EQ(mkdir(Path("folder.png").c_str(), 0700), 0);
  }

  std::string Path(const std::string& name) const { return dir_.path().value() + "/" + name; }

  // What a file manager's drag carries: a "text/uri-list" body.
  ui::OSExchangeData Files(const std::vector<std::string>& names) const {
    std::string uris;
    for (const std::string& name : names) {
      // Escapes the path as a file URI; GLib allocates the result, which is freed below once
      // copied.
      gchar* uri = g_filename_to_uri(Path(name).c_str(), nullptr, nullptr);
      uris += std::string(uri) + "\r\n";
      g_free(uri);
    }
    ui::OSExchangeData data;
    data.SetFilenamesFromUriList(uris);
    return data;
  }

  base::ScopedTempDir dir_;
};

TEST_F(MainViewDropTest, OneFileOfAKnownKindBecomesASourceShowingIt) {
  struct Case {
    const char* file;
    SourceItemId kind;
  } cases[] = {{"clip.MP4", SourceItemId::Media}, {"logo.png", SourceItemId::Image}, {"notes.log", SourceItemId::Text}};
  for (const Case& c : cases) {
    const ui::OSExchangeData data = Files({c.file});
    EXPECT_TRUE(CanDropOnPreview(data)) << c.file;
    std::unique_ptr<DropRequest> request = MakeDropRequest(data);
    ASSERT_TRUE(request) << c.file;
    EXPECT_EQ(request->params.item_id, c.kind) << c.file;
    // The pointer must lead to the request's own data, not to the object it was built from.
    ASSERT_EQ(request->params.data, &request->data);
    EXPECT_EQ(request->data.kind, SourceCreationData::kFile);
    EXPECT_EQ(request->data.content, base::UTF8ToUTF16(Path(c.file)));
    EXPECT_TRUE(request->data.skip_property_dialog) << "a drop needs no property dialog";
  }
}

// The first case pairs two files that would each be accepted alone, so their number is what
// refuses them. In the folder case the extension is a known one, so the directory check has to do
// it.
TEST_F(MainViewDropTest, SeveralFilesAFolderAMissingOrUnknownFileAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
  } cases[] = {
      {"two files", {"logo.png", "clip.MP4"}},
      {"a folder with a picture's name", {"folder.png"}},
      {"a file that is gone", {"gone.png"}},
      {"an unknown kind", {"data.xyz"}},
  };
  for (const Case& c : cases) {
    const ui::OSExchangeData data = Files(c.files);
    EXPECT_FALSE(CanDropOnPreview(data)) << c.name;
    EXPECT_FALSE(MakeDropRequest(data)) << c.name;
  }
}

TEST_F(MainViewDropTest, DroppedTextBecomesATextSource) {
  ui::OSExchangeData text;
  text.SetString(u"今晚八点开播");
  EXPECT_TRUE(CanDropOnPreview(text));
  std::unique_ptr<DropRequest> request = MakeDropRequest(text);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->params.item_id, SourceItemId::Text);
  EXPECT_EQ(request->data.kind, SourceCreationData::kText);
  EXPECT_EQ(request->data.content, u"今晚八点开播");
  EXPECT_TRUE(request->data.skip_property_dialog);

  // An empty string and data with nothing set at all are both refused.
  ui::OSExchangeData empty;
  empty.SetString(u"");
  EXPECT_FALSE(CanDropOnPreview(empty));
  EXPECT_FALSE(MakeDropRequest(empty));
  EXPECT_FALSE(CanDropOnPreview(ui::OSExchangeData()));
}

}  // namespace
}  // namespace main_view
