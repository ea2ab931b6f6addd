// Reads the quantiser an H.264 encoder chose for each frame from the
// frame's slice headers: the parameter sets are kept as they arrive (in
// the encoder's header data or inline), and each slice's QP is the
// picture's initial QP plus the slice's delta. Only headers are read, a few
// dozen bytes per slice, so it can run on every packet of a live stream.
// Packets come as Annex B byte streams or as length-prefixed NAL units
// (the form an "avcC" header record announces).
#ifndef OBS_PLUGINS_H264_SLICE_QP_H_
#define OBS_PLUGINS_H264_SLICE_QP_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvelle_sources {

enum class H264FrameType { kI, kP, kB };

struct H264FrameQp {
  H264FrameType type = H264FrameType::kP;
  // The mean of the frame's slice QPs.
  double qp = 0;
  int slices = 0;
};

// Single-threaded; one per stream.
class H264SliceQpParser {
 public:
  H264SliceQpParser();

  // Takes the encoder's header data: Annex B parameter sets or an "avcC"
  // record, which also switches packets to its length-prefixed form.
  void SetCodecHeaders(const uint8_t* data, size_t size);

  // The QP of the frame in |data|, or nothing when it holds no slice whose
  // parameter sets are known.
  std::optional<H264FrameQp> ParseFrame(const uint8_t* data, size_t size);

 private:
  struct Sps {
    bool known = false;
    int chroma_format_idc = 1;
    bool separate_colour_plane = false;
    int log2_max_frame_num = 4;
    int pic_order_cnt_type = 0;
    int log2_max_poc_lsb = 4;
    bool delta_pic_order_always_zero = false;
    bool frame_mbs_only = true;
  };
  struct Pps {
    bool known = false;
    int sps_id = 0;
    bool cabac = false;
    bool bottom_field_pic_order_present = false;
    int num_ref_idx_l0_default = 1;
    int num_ref_idx_l1_default = 1;
    bool weighted_pred = false;
    int weighted_bipred_idc = 0;
    int pic_init_qp = 26;
    bool redundant_pic_cnt_present = false;
  };
  struct Slice {
    int type = 0;  // slice_type % 5
    int qp = 0;
  };

  // Calls |on_nal| with each NAL unit of |data| in the current packet form.
  template <typename OnNal>
  void ForEachNal(const uint8_t* data, size_t size, bool length_prefixed, OnNal on_nal) const;
  void ParseAvcC(const uint8_t* data, size_t size);
  void OnParameterSet(const uint8_t* nal, size_t size);
  void ParseSps(const uint8_t* nal, size_t size);
  void ParsePps(const uint8_t* nal, size_t size);
  std::optional<Slice> ParseSliceHeader(const uint8_t* nal, size_t size) const;

  std::array<Sps, 32> sps_;
  std::array<Pps, 256> pps_;
  bool length_prefixed_ = false;
  int length_size_ = 4;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_H264_SLICE_QP_H_
