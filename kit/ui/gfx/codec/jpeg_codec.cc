/*
 * Converts between JPEG data in memory and 32-bit bitmaps with libjpeg. The library reports fatal
 * errors through a callback, and here that callback jumps back to the setjmp point in Decode or
 * Encode, which frees the library's state and returns false. Decode also counts warnings and
 * refuses an image that raised any.
 */
#include "ui/gfx/codec/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "ui/gfx/codec/codec_limits.h"

namespace gfx {
namespace {

// The libjpeg struct must stay the first member, because ErrorExit casts a pointer to it back to
// the whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg does not expect this callback to return, and its default version ends the process.
void ErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void SilenceMessage(j_common_ptr) {}

// Truncated input ends in a fake end-of-image marker that libjpeg would only
// warn about; counting warnings lets Decode refuse such files.
void CountWarning(j_common_ptr cinfo, int level) {
  if (level < 0)
    cinfo->err->num_warnings++;
}

}  // namespace

bool JPEGCodec::Decode(const unsigned char* input, size_t input_size,
                       SkBitmap* bitmap) {
  if (!input || input_size == 0 || !bitmap)
    return false;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilenceMessage;
  err.pub.emit_message = CountWarning;
  SkBitmap decoded;
  // The jump target has to be set before the first library call that can fail.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, input, input_size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      !IsDecodableImageSize(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Rows are written straight into the bitmap in its own byte order. The alpha is opaque, so the
  // colours need no premultiplying.
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (!decoded.allocN32Pixels(cinfo.output_width, cinfo.output_height, true)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(decoded.getAddr32(0, cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  // Read only after finishing, since the last steps can still raise warnings.
  bool truncated = err.pub.num_warnings > 0;
  jpeg_destroy_decompress(&cinfo);
  if (truncated)
    return false;
  decoded.notifyPixelsChanged();
  *bitmap = decoded;
  return true;
}

bool JPEGCodec::Encode(const SkBitmap& input, int quality,
                       std::vector<unsigned char>* output) {
  if (input.isNull() || input.empty() || !output)
    return false;
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilenceMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = input.width();
  cinfo.image_height = input.height();
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  // The defaults depend on the input colour space, so that is set first; the quality comes
  // afterwards because this call would reset it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint32_t> row(input.width());
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* src = input.getAddr32(0, cinfo.next_scanline);
    // JPEG has no alpha, so colours are stored at full strength: half-transparent white is written
    // as white, not grey.
    for (int x = 0; x < input.width(); ++x)
      row[x] = SkUnPreMultiplyColor(src[x]);
    JSAMPROW p = reinterpret_cast<JSAMPROW>(row.data());
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  output->assign(buffer, buffer + size);
  // jpeg_mem_dest leaves the buffer to its caller, so it is freed here once copied.
  free(buffer);
  return true;
}

}  // namespace gfx
