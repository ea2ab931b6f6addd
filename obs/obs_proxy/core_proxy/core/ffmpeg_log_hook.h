// Routes the FFmpeg libraries' log lines into the program's log. The
// engine's encoders, decoders and muxers log through them, and their own
// logger prints on the terminal ("[aac @ 0x…] Qavg: …" each time a stream
// stops), which the program otherwise keeps quiet.
#ifndef OBS_OBS_PROXY_CORE_PROXY_CORE_FFMPEG_LOG_HOOK_H_
#define OBS_OBS_PROXY_CORE_PROXY_CORE_FFMPEG_LOG_HOOK_H_

namespace obs_proxy {

// Call before the engine starts; installing again changes nothing. The
// libraries' own level still decides what is logged (information and
// worse, by default).
void InstallFFmpegLogHook();

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_CORE_FFMPEG_LOG_HOOK_H_
