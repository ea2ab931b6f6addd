// The owner of a native edit: hears its text changes and may keep any of
// its window's messages from the control.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/native_edit_message.h"

class TarkamiNativeEditView;

class TarkamiNativeEditController {
 public:
  // After every change of the control's text, with the text it holds.
  virtual void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) {}

  // Every message the edit did not consume itself. False keeps a key,
  // character, paste or button message from the control; focus and
  // pointer-motion messages are notices and go on regardless.
  virtual bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) {
    return true;
  }

 protected:
  virtual ~TarkamiNativeEditController() = default;
};
