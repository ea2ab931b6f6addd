// Build step: reads the resource table and writes the program's packs and
// the header of resource ids. Texts go into the locale pack (UTF-8); each
// image goes into the 100 % and the 200 % pack from the PNGs that the build
// rendered from its SVG beside each other as <name>.100.png and <name>.200.png.
//
//   pack_resources --table resource_ids.txt --png-dir DIR --out-100 PAK
//                  --out-200 PAK --out-locale PAK --header FILE
//
// Any malformed line, duplicate id or name, or missing PNG fails the step
// with the table's line number, so a bad table never produces packs.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/base/resource/data_pack_index.h"

namespace {

struct Entry {
  int line = 0;
  int id = 0;
  std::string name;
  std::string kind;
  std::string value;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "pack_resources: %s\n", message.c_str());
  std::exit(1);
}

bool IsValidName(const std::string& name) {
  if (name.empty())
    return false;
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return name[0] >= 'A' && name[0] <= 'Z';
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

std::vector<Entry> ReadTable(const std::string& path) {
  std::ifstream file(path);
  if (!file)
    Fail("cannot read " + path);
  std::vector<Entry> entries;
  std::set<int> ids;
  std::set<std::string> names;
  std::string text;
  for (int line = 1; std::getline(file, text); ++line) {
    std::string where = path + ":" + std::to_string(line) + ": ";
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#')
      continue;
    std::istringstream fields(text);
    Entry entry;
    entry.line = line;
    std::string id;
    fields >> id >> entry.name >> entry.kind;
    std::getline(fields >> std::ws, entry.value);
    while (!entry.value.empty() && (entry.value.back() == '\r' || entry.value.back() == ' '))
      entry.value.pop_back();
    char* end = nullptr;
    long number = std::strtol(id.c_str(), &end, 10);
    if (id.empty() || *end != '\0' || number < 1 || number > 0xFFFF)
      Fail(where + "the id must be a number from 1 to 65535");
    entry.id = static_cast<int>(number);
    if (!IsValidName(entry.name))
      Fail(where + "the name must be upper case letters, digits and _");
    if (entry.kind != "text" && entry.kind != "svg")
      Fail(where + "the kind must be text or svg");
    if (entry.value.empty())
      Fail(where + "a text or an SVG file is missing");
    if (entry.kind == "svg" && !entry.value.ends_with(".svg"))
      Fail(where + "an SVG file name must end in .svg");
    if (!ids.insert(entry.id).second)
      Fail(where + "id " + id + " is used twice");
    if (!names.insert(entry.name).second)
      Fail(where + "name " + entry.name + " is used twice");
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ReadFile(const std::filesystem::path& path, const std::string& where) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    Fail(where + "missing " + path.string());
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Writes next to the target and renames, so a failed step never leaves a
// half-written pack behind for the program to load.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::path target(path);
  if (target.has_parent_path())
    std::filesystem::create_directories(target.parent_path());
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
      Fail("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, target);
}

std::string Header(const std::vector<Entry>& entries) {
  std::string out =
      "// Generated from resources/resource_ids.txt by pack_resources; edit the table.\n"
      "#pragma once\n\n";
  for (const Entry& entry : entries)
    out += "inline constexpr int " + entry.name + " = " + std::to_string(entry.id) + ";\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2)
    args[argv[i]] = argv[i + 1];
  for (const char* key :
       {"--table", "--png-dir", "--out-100", "--out-200", "--out-locale", "--header"}) {
    if (!args.count(key))
      Fail(std::string("missing argument ") + key);
  }
  std::vector<Entry> entries = ReadTable(args["--table"]);
  std::map<uint16_t, std::string> texts, images_100, images_200;
  std::filesystem::path png_dir(args["--png-dir"]);
  for (const Entry& entry : entries) {
    uint16_t id = static_cast<uint16_t>(entry.id);
    if (entry.kind == "text") {
      texts[id] = Unescape(entry.value);
      continue;
    }
    std::string where = args["--table"] + ":" + std::to_string(entry.line) + ": ";
    std::string stem = entry.value.substr(0, entry.value.size() - 4);
    images_100[id] = ReadFile(png_dir / (stem + ".100.png"), where);
    images_200[id] = ReadFile(png_dir / (stem + ".200.png"), where);
  }
  WriteFile(args["--out-locale"], ui::DataPackIndex::Build(texts, ui::DataPackIndex::UTF8));
  WriteFile(args["--out-100"], ui::DataPackIndex::Build(images_100, ui::DataPackIndex::BINARY));
  WriteFile(args["--out-200"], ui::DataPackIndex::Build(images_200, ui::DataPackIndex::BINARY));
  // Rewritten only when an id changed, so new images rebuild no code.
  std::string header = Header(entries);
  std::ifstream old(args["--header"], std::ios::binary);
  std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  if (previous != header)
    WriteFile(args["--header"], header);
  return 0;
}
