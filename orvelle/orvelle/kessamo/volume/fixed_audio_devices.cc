/*
 * Defines the two device names and maps a UTF-16 name to one of them by exact comparison, case and
 * spaces included.
 */
#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"

#include "base/strings/utf_string_conversions.h"

const char kDesktopAudioName[] = "Desktop Audio";
const char kMicAuxName[] = "Mic/Aux";

std::string FixedAudioDeviceName(const base::string16& name) {
  for (const char* fixed : {kDesktopAudioName, kMicAuxName}) {
    if (name == base::UTF8ToUTF16(fixed))
      return fixed;
  }
  return std::string();
}
