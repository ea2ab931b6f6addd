/*
 * Packs values into one flat buffer, a header holding the payload size followed by the fields, and
 * reads them back in order. Each field is padded to a multiple of 4 bytes. No types are stored, so
 * reads must follow the same sequence as the writes. The reads all go through
 * GetReadPointerAndAdvance, which checks the bounds, and report failure by returning false.
 */
#include "base/pickle.h"

#include <cstring>
#include <limits>

namespace base {

namespace {

// Rounds up to a multiple of 4: 5 gives 8, while 8 stays 8.
size_t AlignInt(size_t i) { return (i + 3) & ~static_cast<size_t>(3); }

}  // namespace

// Points into the pickle's own buffer, so the pickle must outlive the iterator and not be written
// to meanwhile.
PickleIterator::PickleIterator(const Pickle& pickle)
    : read_ptr_(pickle.payload()), read_end_ptr_(pickle.payload() + pickle.payload_size()) {}

const char* PickleIterator::GetReadPointerAndAdvance(size_t num_bytes) {
  size_t left = static_cast<size_t>(read_end_ptr_ - read_ptr_);
  // Comparing with what is left avoids forming a pointer past the end. A failed read does not move
  // the position.
  if (!read_ptr_ || num_bytes > left) return nullptr;
  const char* current = read_ptr_;
  // The last field may lack its padding: reading 5 bytes with 6 left would advance 8, so the step
  // is cut to 6.
  read_ptr_ += std::min(AlignInt(num_bytes), left);
  return current;
}

template <typename T>
static bool ReadPOD(T* result, const char* ptr) {
  if (!ptr) return false;
  // Fields start at multiples of 4, which may not suit an 8-byte type, so the value is copied
  // rather than read through a cast pointer.
  memcpy(result, ptr, sizeof(T));
  return true;
}

bool PickleIterator::ReadBool(bool* result) {
  // A bool takes up a whole int, and any value but zero reads as true.
  int value = 0;
  if (!ReadInt(&value)) return false;
  *result = value != 0;
  return true;
}
bool PickleIterator::ReadInt(int* result) { return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result))); }
bool PickleIterator::ReadUInt16(uint16_t* result) {
  return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result)));
}
bool PickleIterator::ReadUInt32(uint32_t* result) {
  return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result)));
}
bool PickleIterator::ReadInt64(int64_t* result) {
  return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result)));
}
bool PickleIterator::ReadUInt64(uint64_t* result) {
  return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result)));
}
bool PickleIterator::ReadFloat(float* result) {
  return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result)));
}
bool PickleIterator::ReadDouble(double* result) {
  return ReadPOD(result, GetReadPointerAndAdvance(sizeof(*result)));
}

bool PickleIterator::ReadString(std::string* result) {
  const char* data;
  int length;
  // If the length reads well but the bytes don't fit, the length stays consumed.
  if (!ReadData(&data, &length)) return false;
  result->assign(data, static_cast<size_t>(length));
  return true;
}

bool PickleIterator::ReadString16(string16* result) {
  int length;
  // The length counts char16 units, not bytes; the limit keeps the multiplication below from
  // wrapping.
  if (!ReadInt(&length) || length < 0 ||
      static_cast<size_t>(length) > std::numeric_limits<size_t>::max() / sizeof(char16))
    return false;
  const char* data = GetReadPointerAndAdvance(static_cast<size_t>(length) * sizeof(char16));
  // Checked before the resize, so an oversized length in the data fails without allocating memory
  // for it.
  if (!data) return false;
  result->resize(static_cast<size_t>(length));
  memcpy(result->data(), data, static_cast<size_t>(length) * sizeof(char16));
  return true;
}

bool PickleIterator::ReadData(const char** data, int* length) {
  int size;
  if (!ReadInt(&size) || size < 0) return false;
  // The caller gets a pointer into the pickle's buffer, not a copy.
  if (!ReadBytes(data, size)) return false;
  *length = size;
  return true;
}

bool PickleIterator::ReadBytes(const char** data, int length) {
  if (length < 0) return false;
  const char* ptr = GetReadPointerAndAdvance(static_cast<size_t>(length));
  if (!ptr) return false;
  *data = ptr;
  return true;
}

bool PickleIterator::SkipBytes(int num_bytes) {
  const char* data;
  return ReadBytes(&data, num_bytes);
}

Pickle::Pickle() : buffer_(kHeaderSize, 0) { UpdateHeader(); }

Pickle::Pickle(const char* data, int data_len) : Pickle() {
  // Input that is rejected here or below leaves the empty pickle made by the delegated
  // constructor.
  if (!data || data_len < static_cast<int>(kHeaderSize)) return;
  uint32_t payload_size;
  memcpy(&payload_size, data, sizeof(payload_size));
  // data_len is known to cover the header, so the subtraction cannot wrap, whereas adding to
  // payload_size could.
  if (payload_size > static_cast<uint32_t>(data_len) - kHeaderSize) return;
  // Bytes beyond the stated payload are dropped.
  buffer_.assign(data, data + kHeaderSize + payload_size);
}

bool Pickle::WriteString(const std::string& value) {
  return WriteData(value.data(), static_cast<int>(value.size()));
}

bool Pickle::WriteString16(const string16& value) {
  if (!WriteInt(static_cast<int>(value.size()))) return false;
  // The prefix holds units but this takes bytes: 3 characters write a 3 and then 6 bytes, padded
  // to 8.
  return WriteBytes(value.data(), static_cast<int>(value.size() * sizeof(char16)));
}

bool Pickle::WriteData(const char* data, int length) {
  // A negative length is refused before anything is written.
  return length >= 0 && WriteInt(length) && WriteBytes(data, length);
}

bool Pickle::WriteBytes(const void* data, int length) {
  if (length < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  buffer_.insert(buffer_.end(), bytes, bytes + length);
  // The rounding leaves out the header: 5 bytes in an empty payload grow to 8, the extra three
  // being zeros.
  buffer_.resize(kHeaderSize + AlignInt(buffer_.size() - kHeaderSize), 0);
  UpdateHeader();
  return true;
}

// Has to follow each change of size, because the reading constructor relies on the stored value.
void Pickle::UpdateHeader() {
  uint32_t payload = static_cast<uint32_t>(buffer_.size() - kHeaderSize);
  memcpy(buffer_.data(), &payload, sizeof(payload));
}

}  // namespace base
