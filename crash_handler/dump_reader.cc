/*
 * Parses a dump front to back through a view that shrinks as bytes are taken. ReadDump checks the
 * file header, then cuts out one section at a time and has ReadSection fill the matching part of
 * the result. One bad section rejects the whole dump.
 */
#include "crash_handler/dump_reader.h"

#include <cstring>

namespace crash_handler {

namespace {

// Copies instead of casting, because a record may start at an unaligned address. On failure
// neither argument changes.
template <typename T>
bool Take(std::string_view& bytes, T* out) {
  if (bytes.size() < sizeof(T))
    return false;
  memcpy(out, bytes.data(), sizeof(T));
  bytes.remove_prefix(sizeof(T));
  return true;
}

bool ReadSection(DumpSection type, std::string_view body, ParsedDump* dump) {
  switch (type) {
    case DumpSection::kCrash:
      dump->has_crash = Take(body, &dump->crash);
      return dump->has_crash;
    case DumpSection::kRegisters:
      if (body.size() != kRegisterCount * sizeof(uint64_t))
        return false;
      dump->registers.resize(kRegisterCount);
      memcpy(dump->registers.data(), body.data(), body.size());
      return true;
    case DumpSection::kStack:
      if (!Take(body, &dump->stack_start))
        return false;
      dump->stack.assign(body);
      return true;
    case DumpSection::kThreads:
      // Records are 20 bytes: 40 give two threads, 7 are refused, and the Take below cannot fail.
      if (body.size() % sizeof(DumpThreadRecord) != 0)
        return false;
      while (!body.empty()) {
        DumpThreadRecord record;
        Take(body, &record);
        // A name that fills all 16 bytes has no terminator, so the length is bounded.
        dump->threads.push_back({record.tid, std::string(record.name, strnlen(record.name, sizeof(record.name)))});
      }
      return true;
    case DumpSection::kModules:
      dump->modules.assign(body);
      return true;
    case DumpSection::kMemory: {
      uint64_t address;
      if (!Take(body, &address))
        return false;
      ++dump->memory_regions;
      return true;
    }
  }
  return true;  // A section of a later writer: skipped.
}

}  // namespace

std::optional<ParsedDump> ReadDump(std::string_view bytes) {
  DumpFileHeader header;
  if (!Take(bytes, &header) || memcmp(header.magic, kDumpMagic, sizeof(kDumpMagic)) != 0 ||
      header.version != kDumpVersion)
    return std::nullopt;
  ParsedDump dump;
  dump.flags = header.flags;
  while (!bytes.empty()) {
    DumpSectionHeader section;
    // Take has already removed the section header, so the length is compared with the bytes after
    // it.
    if (!Take(bytes, &section) || section.length > bytes.size())
      return std::nullopt;
    std::string_view body = bytes.substr(0, section.length);
    bytes.remove_prefix(section.length);
    if (!ReadSection(static_cast<DumpSection>(section.type), body, &dump))
      return std::nullopt;
  }
  if (!dump.has_crash)
    return std::nullopt;
  return dump;
}

}  // namespace crash_handler
