// Names of the preferences the application shell registers.
#pragma once

namespace prefs {

// Global profile.
inline constexpr char kWindowCaptureOptimizeForPerformance[] = "obs.window_capture.optimize_for_performance";
inline constexpr char kMainWindowDragFullWindows[] = "application.mainwin.drag_full_windows";
// An integer, registered with default 0.
inline constexpr char kProgramExitMode[] = "application.program_exit_mode";
inline constexpr char kProgramExitStyleRemember[] = "application.program_exit_style_remember";

// User profile.
inline constexpr char kAvatarCacheTag[] = "application.avatar_cache_tag";
// Holds the local date text of the last reported login. It starts empty, which matches no date, so
// a new profile reports at its first start.
inline constexpr char kLastLoginDate[] = "application.last_login_date";
inline constexpr char kControlSpecialTag[] = "application.control.special_tag";

// Global hotkeys: (modifier flags << 16) | virtual-key code, 0 for none.
inline constexpr char kHotkeyMicSwitch[] = "hotkey.mic_switch";
// For example, modifier flags 2 with key code 0x4D are stored as (2 << 16) | 0x4D = 0x2004D; the
// low 16 bits give the key back.
inline constexpr char kHotkeySysVolSwitch[] = "hotkey.sysvol_switch";
inline constexpr char kHotkeyScene1[] = "hotkey.scene_1";
inline constexpr char kHotkeyScene2[] = "hotkey.scene_2";
inline constexpr char kHotkeyScene3[] = "hotkey.scene_3";
inline constexpr char kHotkeyLiveSwitch[] = "hotkey.live_switch";
inline constexpr char kHotkeyRecordSwitch[] = "hotkey.record_switch";
inline constexpr char kHotkeyClearDanmakuTTSQueue[] = "hotkey.clear_danmaku_tts_queue";

// A locale value, not a preference name like the others here.
inline constexpr char kLocaleZhCN[] = "zh-CN";

}  // namespace prefs
