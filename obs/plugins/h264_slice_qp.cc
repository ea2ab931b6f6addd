/*
 * Finds the type and average quantiser of an H.264 frame from its slice headers, without decoding
 * any picture. SetCodecHeaders picks the framing that ParseFrame uses and stores the SPS and PPS
 * units; ParseFrame splits the frame with ForEachNal, takes in parameter sets it meets and hands
 * slices to ParseSliceHeader. A slice names a PPS, which names an SPS, and both must be known,
 * since they decide which fields are present and how wide they are. Fields ahead of the QP are
 * skipped in bitstream order, as one miscounted bit shifts everything after it.
 */
#include "obs/plugins/h264_slice_qp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvelle_sources {
namespace {

constexpr int kNalSlice = 1;
constexpr int kNalIdrSlice = 5;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;

constexpr int kSliceP = 0;
constexpr int kSliceB = 1;
constexpr int kSliceI = 2;
constexpr int kSliceSp = 3;
constexpr int kSliceSi = 4;

// A slice header, weight tables and reference marking included, fits well
// within this many bytes; the slice data after it is never read.
constexpr size_t kSliceHeaderBytes = 512;

// The payload of a NAL unit with its emulation-prevention bytes removed,
// up to |limit| bytes of it.
class Rbsp {
 public:
  Rbsp(const uint8_t* nal, size_t size, size_t limit) {
    bytes_.reserve(std::min(size, limit));
    int zeros = 0;
    for (size_t i = 0; i < size && bytes_.size() < limit; ++i) {
      // An encoder puts 03 after two zeros so that payload never looks like a start code: 00 00 03
      // 01 stands for 00 00 01. The limit counts the bytes kept, not those read.
      if (zeros >= 2 && nal[i] == 0x03) {
        zeros = 0;
        continue;
      }
      zeros = nal[i] == 0 ? zeros + 1 : 0;
      bytes_.push_back(nal[i]);
    }
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Exp-Golomb and fixed-width reads; a read past the end leaves ok() false
// and yields zeros.
class BitReader {
 public:
  // Keeps a reference, so the Rbsp that owns the bytes must outlive the reader.
  explicit BitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
      value = (value << 1) | Bit();
    return value;
  }
  bool Flag() { return Bit() != 0; }
  // Does not check the end itself; the next read past it clears ok(), so callers test ok() after a
  // later read.
  void Skip(int count) { position_ += count; }

  // Counts leading zeros, then reads that many bits after the 1: 00101 has two zeros, giving 4 - 1
  // + 1 = 4. More than 31 zeros would not fit the shift and fails the reader.
  uint32_t Ue() {
    int zeros = 0;
    while (ok_ && Bit() == 0) {
      if (++zeros > 31) {
        ok_ = false;
        return 0;
      }
    }
    return ok_ ? (1u << zeros) - 1 + Bits(zeros) : 0;
  }
  // Codes alternate in sign: 1, 2, 3, 4 become 1, -1, 2, -2.
  int32_t Se() {
    uint32_t code = Ue();
    return code & 1 ? static_cast<int32_t>((code + 1) / 2) : -static_cast<int32_t>(code / 2);
  }

 private:
  uint32_t Bit() {
    if (position_ >= bytes_.size() * 8) {
      ok_ = false;
      return 0;
    }
    uint32_t bit = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1;
    ++position_;
    return bit;
  }

  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

// The SPS of these profiles carries chroma format, bit depths and scaling lists, which the SPS of
// other profiles leaves out.
bool IsHighProfile(uint32_t profile_idc) {
  static const uint32_t kHigh[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
  return std::find(std::begin(kHigh), std::end(kHigh), profile_idc) != std::end(kHigh);
}

// Each entry is coded as a difference from the last one, and a value of 0 ends the coded part
// early. A first difference of -8 gives (8 - 8 + 256) % 256 = 0, so nothing more is read. The
// values have to be tracked just to know where the list stops.
void SkipScalingList(BitReader& reader, int size) {
  int last = 8, next = 8;
  for (int j = 0; j < size && next != 0; ++j) {
    next = (last + reader.Se() + 256) % 256;
    last = next == 0 ? last : next;
  }
}

// ref_pic_list_modification() for one list.
void SkipRefPicListModification(BitReader& reader) {
  if (!reader.Flag())
    return;
  // The ok() test is what ends the loop on truncated data: a failed read yields 0, never the
  // closing 3.
  for (uint32_t idc = reader.Ue(); reader.ok() && idc != 3; idc = reader.Ue())
    reader.Ue();
}

void SkipWeightsForList(BitReader& reader, int refs, bool chroma) {
  for (int i = 0; i < refs && reader.ok(); ++i) {
    if (reader.Flag()) {
      reader.Se();
      reader.Se();
    }
    if (chroma && reader.Flag()) {
      for (int j = 0; j < 4; ++j)
        reader.Se();
    }
  }
}

void SkipDecRefPicMarking(BitReader& reader, bool idr) {
  if (idr) {
    reader.Skip(2);
    return;
  }
  if (!reader.Flag())
    return;
  for (uint32_t op = reader.Ue(); reader.ok() && op != 0; op = reader.Ue()) {
    // Operation 5 takes no number, 3 takes two, the others one.
    if (op != 5)
      reader.Ue();
    if (op == 3)
      reader.Ue();
  }
}

bool HasStartCode(const uint8_t* data, size_t size) {
  return (size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1) ||
         (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1);
}

// The offset of the next 00 00 01 at or after |from|, or |size|.
size_t FindStartCode(const uint8_t* data, size_t size, size_t from) {
  for (size_t i = from; i + 2 < size; ++i) {
    // memchr jumps to the next zero byte, and the search stops two bytes short of the end so that
    // i + 1 and i + 2 stay in range.
    const void* zero = std::memchr(data + i, 0, size - i - 2);
    if (!zero)
      return size;
    i = static_cast<const uint8_t*>(zero) - data;
    if (data[i + 1] == 0 && data[i + 2] == 1)
      return i;
  }
  return size;
}

}  // namespace

H264SliceQpParser::H264SliceQpParser() = default;

// Calls |on_nal| for each unit, header byte included and framing removed. The callback never gets
// an empty unit, so it may read nal[0] without a check.
template <typename OnNal>
void H264SliceQpParser::ForEachNal(const uint8_t* data, size_t size, bool length_prefixed, OnNal on_nal) const {
  if (length_prefixed) {
    size_t offset = 0;
    while (offset + length_size_ <= size) {
      size_t length = 0;
      for (int i = 0; i < length_size_; ++i)
        length = (length << 8) | data[offset + i];
      offset += length_size_;
      // A length of 0 or one past the end means the framing is lost, so the rest is dropped; units
      // already reported stand. Comparing with size - offset avoids the overflow that offset +
      // length could have.
      if (length == 0 || length > size - offset)
        return;
      on_nal(data + offset, length);
      offset += length;
    }
    return;
  }
  size_t start = FindStartCode(data, size, 0);
  while (start < size) {
    const size_t begin = start + 3;
    const size_t next = FindStartCode(data, size, begin);
    size_t end = next;
    // Trailing zeros belong to the next start code (00 00 00 01).
    while (end > begin && data[end - 1] == 0)
      --end;
    if (end > begin)
      on_nal(data + begin, end - begin);
    start = next;
  }
}

void H264SliceQpParser::SetCodecHeaders(const uint8_t* data, size_t size) {
  // An avcC record opens with version byte 1, while start-code data opens with 0.
  if (size > 0 && data[0] == 1 && !HasStartCode(data, size)) {
    ParseAvcC(data, size);
    return;
  }
  length_prefixed_ = false;
  ForEachNal(data, size, false, [this](const uint8_t* nal, size_t nal_size) { OnParameterSet(nal, nal_size); });
}

// AVCDecoderConfigurationRecord: version, profile, compatibility, level,
// the length size, then the counted SPS and PPS units.
void H264SliceQpParser::ParseAvcC(const uint8_t* data, size_t size) {
  if (size < 7)
    return;
  length_prefixed_ = true;
  // The low two bits hold the size minus one, so 0xFF means 4-byte lengths. ForEachNal uses this
  // for later frames, even if the parameter sets below turn out to be cut short.
  length_size_ = (data[4] & 0x03) + 1;
  size_t offset = 5;
  for (int kind = 0; kind < 2; ++kind) {
    if (offset >= size)
      return;
    // The SPS count shares its byte with three reserved bits, so 0xE1 means one SPS; the PPS count
    // has the whole byte.
    int count = kind == 0 ? data[offset] & 0x1F : data[offset];
    ++offset;
    for (int i = 0; i < count; ++i) {
      if (offset + 2 > size)
        return;
      size_t length = (size_t{data[offset]} << 8) | data[offset + 1];
      offset += 2;
      if (length > size - offset)
        return;
      OnParameterSet(data + offset, length);
      offset += length;
    }
  }
}

void H264SliceQpParser::OnParameterSet(const uint8_t* nal, size_t size) {
  if (size < 2)
    return;
  const int type = nal[0] & 0x1F;
  if (type == kNalSps)
    ParseSps(nal + 1, size - 1);
  else if (type == kNalPps)
    ParsePps(nal + 1, size - 1);
}

// Reads only as far as frame_mbs_only and stores the result under its id at the very end, so a
// broken or truncated SPS leaves the earlier entry in place.
void H264SliceQpParser::ParseSps(const uint8_t* payload, size_t size) {
  Rbsp rbsp(payload, size, size);
  BitReader reader(rbsp.bytes());
  const uint32_t profile_idc = reader.Bits(8);
  reader.Skip(16);  // constraint flags, level_idc
  const uint32_t id = reader.Ue();
  if (!reader.ok() || id >= sps_.size())
    return;
  Sps sps;
  if (IsHighProfile(profile_idc)) {
    sps.chroma_format_idc = static_cast<int>(reader.Ue());
    if (sps.chroma_format_idc == 3)
      sps.separate_colour_plane = reader.Flag();
    reader.Ue();       // bit_depth_luma_minus8
    reader.Ue();       // bit_depth_chroma_minus8
    reader.Skip(1);    // qpprime_y_zero_transform_bypass_flag
    if (reader.Flag()) {
      // Chroma format 3 (4:4:4) has 12 lists, the others 8. The first six are 4x4 with 16 entries,
      // the rest 8x8 with 64.
      const int lists = sps.chroma_format_idc != 3 ? 8 : 12;
      for (int i = 0; i < lists && reader.ok(); ++i) {
        if (reader.Flag())
          SkipScalingList(reader, i < 6 ? 16 : 64);
      }
    }
  }
  sps.log2_max_frame_num = static_cast<int>(reader.Ue()) + 4;
  sps.pic_order_cnt_type = static_cast<int>(reader.Ue());
  if (sps.pic_order_cnt_type == 0) {
    sps.log2_max_poc_lsb = static_cast<int>(reader.Ue()) + 4;
  } else if (sps.pic_order_cnt_type == 1) {
    sps.delta_pic_order_always_zero = reader.Flag();
    reader.Se();  // offset_for_non_ref_pic
    reader.Se();  // offset_for_top_to_bottom_field
    const uint32_t cycle = reader.Ue();
    for (uint32_t i = 0; i < cycle && reader.ok(); ++i)
      reader.Se();
  }
  reader.Ue();     // max_num_ref_frames
  reader.Skip(1);  // gaps_in_frame_num_value_allowed_flag
  reader.Ue();     // pic_width_in_mbs_minus1
  reader.Ue();     // pic_height_in_map_units_minus1
  sps.frame_mbs_only = reader.Flag();
  if (!reader.ok() || sps.log2_max_frame_num > 16 || sps.log2_max_poc_lsb > 16 || sps.pic_order_cnt_type > 2)
    return;
  sps.known = true;
  sps_[id] = sps;
}

// Stores the SPS by id rather than by content, so a PPS may arrive before its SPS, and a later SPS
// with the same id applies to it too. Whether that SPS is known is checked per slice.
void H264SliceQpParser::ParsePps(const uint8_t* payload, size_t size) {
  Rbsp rbsp(payload, size, size);
  BitReader reader(rbsp.bytes());
  const uint32_t id = reader.Ue();
  Pps pps;
  const uint32_t sps_id = reader.Ue();
  if (!reader.ok() || id >= pps_.size() || sps_id >= sps_.size())
    return;
  pps.sps_id = static_cast<int>(sps_id);
  pps.cabac = reader.Flag();
  pps.bottom_field_pic_order_present = reader.Flag();
  const uint32_t slice_groups = reader.Ue() + 1;
  if (slice_groups > 8)
    return;
  if (slice_groups > 1) {
    // Slice group maps matter only for their length. Map type 1 carries no further fields, so it
    // has no branch.
    const uint32_t map_type = reader.Ue();
    if (map_type == 0) {
      for (uint32_t i = 0; i < slice_groups; ++i)
        reader.Ue();
    } else if (map_type == 2) {
      for (uint32_t i = 0; i + 1 < slice_groups; ++i) {
        reader.Ue();
        reader.Ue();
      }
    } else if (map_type >= 3 && map_type <= 5) {
      reader.Skip(1);
      reader.Ue();
    } else if (map_type == 6) {
      const uint32_t units = reader.Ue() + 1;
      int bits = 0;
      // The smallest width that can number the groups: 3 groups need 2 bits, 4 also need 2, 5 need
      // 3.
      while ((1u << bits) < slice_groups)
        ++bits;
      for (uint32_t i = 0; i < units && reader.ok(); ++i)
        reader.Skip(bits);
    }
  }
  pps.num_ref_idx_l0_default = static_cast<int>(reader.Ue()) + 1;
  pps.num_ref_idx_l1_default = static_cast<int>(reader.Ue()) + 1;
  pps.weighted_pred = reader.Flag();
  pps.weighted_bipred_idc = static_cast<int>(reader.Bits(2));
  // The PPS codes the starting QP as a difference from 26; each slice adds its own difference to
  // it.
  pps.pic_init_qp = 26 + reader.Se();
  reader.Se();     // pic_init_qs_minus26
  reader.Se();     // chroma_qp_index_offset
  reader.Skip(2);  // deblocking_filter_control_present_flag, constrained_intra_pred_flag
  pps.redundant_pic_cnt_present = reader.Flag();
  if (!reader.ok())
    return;
  pps.known = true;
  pps_[id] = pps;
}

// Walks the header up to slice_qp_delta and gives nothing if a parameter set is unknown or the
// data runs out. It reads nal[0] and passes size - 1 on, so ParseFrame filters out units shorter
// than 2 bytes first.
std::optional<H264SliceQpParser::Slice> H264SliceQpParser::ParseSliceHeader(const uint8_t* nal, size_t size) const {
  const int nal_ref_idc = (nal[0] >> 5) & 0x03;
  const bool idr = (nal[0] & 0x1F) == kNalIdrSlice;
  Rbsp rbsp(nal + 1, size - 1, kSliceHeaderBytes);
  BitReader reader(rbsp.bytes());
  reader.Ue();  // first_mb_in_slice
  const int type = static_cast<int>(reader.Ue() % 5);
  const uint32_t pps_id = reader.Ue();
  if (!reader.ok() || pps_id >= pps_.size() || !pps_[pps_id].known)
    return std::nullopt;
  const Pps& pps = pps_[pps_id];
  const Sps& sps = sps_[pps.sps_id];
  if (!sps.known)
    return std::nullopt;

  if (sps.separate_colour_plane)
    reader.Skip(2);
  reader.Skip(sps.log2_max_frame_num);
  bool field = false;
  // Only streams that allow interlacing carry the field flag, and a field slice adds one bit for
  // top or bottom. A field also has no bottom-field order difference, hence the !field tests
  // below.
  if (!sps.frame_mbs_only) {
    field = reader.Flag();
    if (field)
      reader.Skip(1);
  }
  if (idr)
    reader.Ue();
  if (sps.pic_order_cnt_type == 0) {
    reader.Skip(sps.log2_max_poc_lsb);
    if (pps.bottom_field_pic_order_present && !field)
      reader.Se();
  }
  if (sps.pic_order_cnt_type == 1 && !sps.delta_pic_order_always_zero) {
    reader.Se();
    if (pps.bottom_field_pic_order_present && !field)
      reader.Se();
  }
  if (pps.redundant_pic_cnt_present)
    reader.Ue();
  const bool b = type == kSliceB;
  const bool p = type == kSliceP || type == kSliceSp;
  if (b)
    reader.Skip(1);  // direct_spatial_mv_pred_flag
  int refs_l0 = pps.num_ref_idx_l0_default;
  int refs_l1 = pps.num_ref_idx_l1_default;
  // The PPS gives default reference counts and a slice may override them. They matter here because
  // the weight tables below hold one entry per reference.
  if ((p || b) && reader.Flag()) {
    refs_l0 = static_cast<int>(reader.Ue()) + 1;
    if (b)
      refs_l1 = static_cast<int>(reader.Ue()) + 1;
  }
  if (refs_l0 > 32 || refs_l1 > 32)
    return std::nullopt;
  if (type != kSliceI && type != kSliceSi) {
    SkipRefPicListModification(reader);
    if (b)
      SkipRefPicListModification(reader);
  }
  // Explicit weights are present for P and SP slices under weighted_pred, but for B slices only
  // when weighted_bipred_idc is 1; other values send no table.
  if ((pps.weighted_pred && p) || (pps.weighted_bipred_idc == 1 && b)) {
    const bool chroma = !sps.separate_colour_plane && sps.chroma_format_idc != 0;
    reader.Ue();  // luma_log2_weight_denom
    if (chroma)
      reader.Ue();  // chroma_log2_weight_denom
    SkipWeightsForList(reader, refs_l0, chroma);
    if (b)
      SkipWeightsForList(reader, refs_l1, chroma);
  }
  if (nal_ref_idc != 0)
    SkipDecRefPicMarking(reader, idr);
  if (pps.cabac && type != kSliceI && type != kSliceSi)
    reader.Ue();  // cabac_init_idc
  // With an initial QP of 26, the code 00101 reads as 4, meaning -2, so the slice QP is 24.
  const int qp = pps.pic_init_qp + reader.Se();
  // Deeper samples than 8 bits allow QPs below 0, down to -6 per extra bit.
  if (!reader.ok() || qp < -48 || qp > 51)
    return std::nullopt;
  return Slice{type, qp};
}

// Parameter sets inside the frame are stored as they are met, so they apply to the slices after
// them and to later frames. Slices that cannot be read are left out of the average, and a frame
// with none readable gives nothing.
std::optional<H264FrameQp> H264SliceQpParser::ParseFrame(const uint8_t* data, size_t size) {
  int slices = 0;
  int qp_sum = 0;
  int first_type = -1;
  ForEachNal(data, size, length_prefixed_, [&](const uint8_t* nal, size_t nal_size) {
    const int type = nal[0] & 0x1F;
    if (type == kNalSps || type == kNalPps) {
      OnParameterSet(nal, nal_size);
      return;
    }
    if ((type != kNalSlice && type != kNalIdrSlice) || nal_size < 2)
      return;
    std::optional<Slice> slice = ParseSliceHeader(nal, nal_size);
    if (!slice)
      return;
    // The first readable slice decides the type of the whole frame; SI counts as I, and P and SP
    // both end up as P.
    if (first_type < 0)
      first_type = slice->type;
    qp_sum += slice->qp;
    ++slices;
  });
  if (slices == 0)
    return std::nullopt;
  H264FrameQp frame;
  frame.type = first_type == kSliceB                            ? H264FrameType::kB
               : first_type == kSliceI || first_type == kSliceSi ? H264FrameType::kI
                                                                 : H264FrameType::kP;
  // A plain mean per slice, not weighted by slice size: QPs of 26 and 29 give 27.5.
  frame.qp = static_cast<double>(qp_sum) / slices;
  frame.slices = slices;
  return frame;
}

}  // namespace orvelle_sources
