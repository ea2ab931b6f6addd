// The room title history: the titles the server accepted, newest first,
// without repeats, at most kRoomTitleHistoryMax of them, kept in the user
// preference "kessamo.roominfo.title_history". Plain functions, so the
// rules are checked without a window.
#pragma once

#include <string>
#include <vector>

class PrefService;

inline constexpr char kRoomTitleHistoryPref[] = "kessamo.roominfo.title_history";
inline constexpr size_t kRoomTitleHistoryMax = 5;

// The history after |accepted| was taken: |accepted| first (skipped when
// empty), then |previous| in order, repeats dropped, cut at the maximum.
std::vector<std::wstring> MergeRoomTitleHistory(const std::wstring& accepted,
                                                const std::vector<std::wstring>& previous);

// The title edit's drop-down entries: |title| first (when not empty), then
// the history. A title not in the history keeps one row for itself, so at
// most four history entries follow it; a title in the history is not
// repeated.
std::vector<std::wstring> MakeRoomTitleDropDown(const std::wstring& title,
                                                const std::vector<std::wstring>& history);

// The stored history in order; empty without |prefs| or the preference.
std::vector<std::wstring> ReadRoomTitleHistory(PrefService* prefs);
void WriteRoomTitleHistory(PrefService* prefs, const std::vector<std::wstring>& history);
