// Test support: reads a QR code image back with a real decoder (zbarimg),
// framed with the quiet zone that the views leave around it on screen.
#pragma once

#include <string>

class SkBitmap;

// The text of the code in |code| (modules of |module_size| pixels), or ""
// when the decoder finds none.
std::string DecodeQRCodeImage(const SkBitmap& code, int module_size);
