#include "orvelle/orvelle/search_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orvelle/orvelle/pinyin_initials.h"

namespace orvelle {
namespace {

std::string InitialsText(wchar_t c) {
  std::string text;
  for (uint64_t codes = GetPinyinInitials(c); codes; codes >>= 8)
    text.push_back(static_cast<char>(codes & 0xFF));
  std::sort(text.begin(), text.end());
  return text;
}

TEST(PinyinInitialsTest, Table) {
  struct Case {
    wchar_t character;
    const char* initials;
  } cases[] = {
      {L'中', "z"}, {L'国', "g"}, {L'好', "h"},  {L'长', "cz"}, {L'行', "hx"},
      {L'重', "cz"}, {L'乐', "ly"}, {L'a', "Aa"}, {L'Z', "Zz"},  {L'7', "7"},
      {L' ', " "},  {L'亻', ""},   {L'氵', ""},   {L'é', ""},    {L'\0', ""},
      {L'　', ""},  // ideographic space: not a GB2312 hanzi
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.initials, InitialsText(c.character)) << static_cast<int>(c.character);
  // Code points beyond one UTF-16 unit have no entry.
  EXPECT_EQ(0u, GetPinyinInitials(0x20000));
}

TEST(PinyinInitialsTest, CoversTheGb2312Hanzi) {
  int with_initials = 0, polyphones = 0;
  for (uint32_t c = 0x4E00; c <= 0x9FA5; ++c) {
    uint64_t codes = GetPinyinInitials(c);
    if (!codes)
      continue;
    ++with_initials;
    if (codes > 0xFF)
      ++polyphones;
  }
  EXPECT_EQ(6726, with_initials);  // 6,763 hanzi less the 37 radical forms
  EXPECT_GT(polyphones, 300);
  EXPECT_LT(polyphones, 450);
}

struct Area : SearchIndexItem {
  explicit Area(const wchar_t* n, int id) : id(id) { name = n; }
  int id;
};

class SearchIndexTest : public testing::Test {
 protected:
  SearchIndexTest()
      : areas_{Area(L"中国风", 0), Area(L"ZG战队", 1),  Area(L"单机游戏", 2),
               Area(L"我的中国", 3), Area(L"长安", 4),    Area(L"zz", 5),
               Area(L"音乐台", 6),   Area(L"王者荣耀", 7), Area(L"Game 2", 8)} {
    std::vector<const SearchIndexItem*> items;
    for (const Area& area : areas_)
      items.push_back(&area);
    index_ = CreateSearchIndex(std::move(items));
  }

  std::vector<int> Ids(const std::wstring& query) {
    std::vector<int> ids;
    for (const SearchIndexItem* item : index_->Search(query))
      ids.push_back(static_cast<const Area*>(item)->id);
    return ids;
  }

  std::vector<Area> areas_;
  std::unique_ptr<SearchIndex> index_;
};

TEST_F(SearchIndexTest, Queries) {
  struct Case {
    const wchar_t* query;
    std::vector<int> ids;
  } cases[] = {
      {L"", {}},
      {L"zg", {0, 1, 3}},       // 中国 twice, and ZG typed as itself
      {L"ZG", {0, 1, 3}},       // the query's case does not matter
      {L"zgf", {0}},
      {L"gf", {0}},              // a run in the middle of a name
      {L"z", {0, 1, 3, 4, 5, 7}},  // 长 also reads zhang; each name once
      {L"ca", {4}},              // and chang
      {L"yl", {6}},              // 音乐: 乐 reads yue and le
      {L"yy", {6}},
      {L"djyx", {2}},
      {L"djyxx", {}},            // longer than the rest of the name
      {L"zz", {5}},              // two z-characters in a row
      {L"中", {0, 3}},           // a Chinese query is a substring search
      {L"中国风", {0}},
      {L"国中", {}},
      {L"game 2", {8}},
      {L"e 2", {8}},
      {L"z国", {}},             // hanzi after the first letter match nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ids, Ids(c.query)) << "query #" << (&c - cases);
}

TEST(SearchIndexEmptyTest, NoItemsFindNothing) {
  std::unique_ptr<SearchIndex> index = CreateSearchIndex({});
  EXPECT_TRUE(index->Search(L"a").empty());
  EXPECT_TRUE(index->Search(L"中").empty());
}

}  // namespace
}  // namespace orvelle
