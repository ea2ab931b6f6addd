// Mutes the desktop sound ("Desktop Audio") while a co-streaming session
// runs, so the viewers do not hear it twice, and gives back the state it
// had before; the desktop volume strip is told of both (notifications 51
// and 52). The session's mute is never saved: until the session ends,
// every save of the scene collection writes the earlier state, so a kill,
// a restart or an update in the middle keeps the streamer's own choice.
// UI thread only.
#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_DESKTOP_AUDIO_MUTE_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_DESKTOP_AUDIO_MUTE_H_

#include <memory>

#include "base/callback.h"

class AudioDevicesHelper;

namespace obs_proxy {
class SceneCollection;
}

namespace orvelle {

class ColiveDesktopAudioMute {
 public:
  using CollectionGetter = base::Callback<obs_proxy::SceneCollection*()>;

  // The program's own collection and audio helper.
  ColiveDesktopAudioMute();
  ColiveDesktopAudioMute(std::unique_ptr<AudioDevicesHelper> helper, const CollectionGetter& collection);
  // A session still running is ended: its mute goes with it.
  ~ColiveDesktopAudioMute();
  ColiveDesktopAudioMute(const ColiveDesktopAudioMute&) = delete;
  ColiveDesktopAudioMute& operator=(const ColiveDesktopAudioMute&) = delete;

  // The session starts: remembers whether the desktop sound was on and
  // mutes it. A second start while one runs changes nothing.
  void Begin();
  // The session ended: the remembered state is back. Nothing without a
  // Begin.
  void End();

  bool active() const { return active_; }
  // Whether the desktop sound was on when the session started.
  bool was_unmuted() const { return was_unmuted_; }

 private:
  std::unique_ptr<AudioDevicesHelper> helper_;
  CollectionGetter collection_;
  bool active_ = false;
  // The device was there at Begin and is muted for the session.
  bool held_ = false;
  bool was_unmuted_ = true;
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_DESKTOP_AUDIO_MUTE_H_
