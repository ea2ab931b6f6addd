// base::Pickle: a small binary record, written field by field and read
// back in the same order with a PickleIterator.
//
// Layout (little-endian, as files and peers store it): a uint32 header
// holding the payload size, then the payload, each field padded to 4 bytes.
// Strings and data are a length (int32) followed by their bytes. A pickle
// of two int32 fields is therefore 12 bytes: 8, a, b.
//
//   base::Pickle pickle;
//   pickle.WriteInt(date);
//   pickle.WriteInt(count);
//   base::PickleIterator it(pickle);
//   int d, c;
//   if (!it.ReadInt(&d) || !it.ReadInt(&c)) ...  // short or corrupt data
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/strings/string16.h"

namespace base {

class Pickle;

// Reads fields in order; each Read returns false (and reads nothing) when
// the data is too short, so truncated input never reads out of bounds.
class PickleIterator {
 public:
  PickleIterator() = default;
  explicit PickleIterator(const Pickle& pickle);

  bool ReadBool(bool* result);
  bool ReadInt(int* result);
  bool ReadUInt16(uint16_t* result);
  bool ReadUInt32(uint32_t* result);
  bool ReadInt64(int64_t* result);
  bool ReadUInt64(uint64_t* result);
  bool ReadFloat(float* result);
  bool ReadDouble(double* result);
  bool ReadString(std::string* result);
  bool ReadString16(string16* result);
  // Points into the pickle's memory; valid while the pickle lives.
  bool ReadData(const char** data, int* length);
  bool ReadBytes(const char** data, int length);
  bool SkipBytes(int num_bytes);

 private:
  const char* GetReadPointerAndAdvance(size_t num_bytes);

  const char* read_ptr_ = nullptr;
  const char* read_end_ptr_ = nullptr;
};

class Pickle {
 public:
  Pickle();
  // A copy of serialized data. When the header's payload size does not fit
  // the data, the pickle is empty (size 4, nothing to read).
  Pickle(const char* data, int data_len);

  // The whole serialized form (header and payload).
  const void* data() const { return buffer_.data(); }
  size_t size() const { return buffer_.size(); }
  const char* payload() const { return buffer_.data() + kHeaderSize; }
  size_t payload_size() const { return buffer_.size() - kHeaderSize; }

  bool WriteBool(bool value) { return WriteInt(value ? 1 : 0); }
  bool WriteInt(int value) { return WritePOD(value); }
  bool WriteUInt16(uint16_t value) { return WritePOD(value); }
  bool WriteUInt32(uint32_t value) { return WritePOD(value); }
  bool WriteInt64(int64_t value) { return WritePOD(value); }
  bool WriteUInt64(uint64_t value) { return WritePOD(value); }
  bool WriteFloat(float value) { return WritePOD(value); }
  bool WriteDouble(double value) { return WritePOD(value); }
  bool WriteString(const std::string& value);
  bool WriteString16(const string16& value);
  // A length, then the bytes.
  bool WriteData(const char* data, int length);
  // The bytes alone.
  bool WriteBytes(const void* data, int length);

  static const size_t kHeaderSize = 4;

 private:
  friend class PickleIterator;

  template <typename T>
  bool WritePOD(T value) {
    return WriteBytes(&value, sizeof(value));
  }
  void UpdateHeader();

  std::vector<char> buffer_;
};

}  // namespace base
