// "h264_qp_meter": a video-only output that shares an H.264 encoder with
// the output that really sends its packets, reads each frame's QP from its
// slice headers, and raises "encoded_qp" (string "frame_type": "I", "P" or
// "B"; float "qp": the mean slice QP) on its own signal handler. Our libobs
// encoders tell nothing about their quantiser, and the packets are the one
// place it shows. It never holds a packet beyond the call that hands it.
#include <obs-module.h>

#include <memory>

#include "obs/plugins/h264_slice_qp.h"
#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

struct QpMeter {
  obs_output_t* output = nullptr;
  std::unique_ptr<H264SliceQpParser> parser;
};

const char* FrameTypeName(H264FrameType type) {
  switch (type) {
    case H264FrameType::kI:
      return "I";
    case H264FrameType::kB:
      return "B";
    case H264FrameType::kP:
      break;
  }
  return "P";
}

const char* GetName(void*) {
  return "H.264 QP meter";
}

void* Create(obs_data_t*, obs_output_t* output) {
  signal_handler_add(obs_output_get_signal_handler(output), "void encoded_qp(string frame_type, float qp)");
  auto* meter = new QpMeter;
  meter->output = output;
  return meter;
}

void Destroy(void* data) {
  delete static_cast<QpMeter*>(data);
}

bool Start(void* data) {
  auto* meter = static_cast<QpMeter*>(data);
  if (!obs_output_can_begin_data_capture(meter->output, 0) || !obs_output_initialize_encoders(meter->output, 0))
    return false;
  // Packets arrive only once the capture has begun, so the parser is not
  // shared with the encoder's thread yet.
  meter->parser = std::make_unique<H264SliceQpParser>();
  uint8_t* headers = nullptr;
  size_t size = 0;
  if (obs_encoder_get_extra_data(obs_output_get_video_encoder(meter->output), &headers, &size))
    meter->parser->SetCodecHeaders(headers, size);
  return obs_output_begin_data_capture(meter->output, 0);
}

void Stop(void* data, uint64_t) {
  obs_output_end_data_capture(static_cast<QpMeter*>(data)->output);
}

// The encoder's thread, once per frame.
void EncodedPacket(void* data, encoder_packet* packet) {
  auto* meter = static_cast<QpMeter*>(data);
  if (!packet || packet->type != OBS_ENCODER_VIDEO || !meter->parser)
    return;
  std::optional<H264FrameQp> frame = meter->parser->ParseFrame(packet->data, packet->size);
  if (!frame)
    return;
  uint8_t stack[128];
  calldata_t params;
  calldata_init_fixed(&params, stack, sizeof(stack));
  calldata_set_string(&params, "frame_type", FrameTypeName(frame->type));
  calldata_set_float(&params, "qp", frame->qp);
  signal_handler_signal(obs_output_get_signal_handler(meter->output), "encoded_qp", &params);
}

}  // namespace

void RegisterQpMeterOutput() {
  obs_output_info info = {};
  info.id = "h264_qp_meter";
  info.flags = OBS_OUTPUT_VIDEO | OBS_OUTPUT_ENCODED;
  info.encoded_video_codecs = "h264";
  info.get_name = GetName;
  info.create = Create;
  info.destroy = Destroy;
  info.start = Start;
  info.stop = Stop;
  info.encoded_packet = EncodedPacket;
  obs_register_output(&info);
}

}  // namespace orvelle_sources
