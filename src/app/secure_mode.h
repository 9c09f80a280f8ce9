// Secure mode, from the per-user store.
#pragma once

namespace platform { class CStore; }

inline constexpr const char* kPreferencesKey = "\\Software\\Vantorq\\Version 8\\Preferences";

// Off unless the preferences key holds the boolean "Warning" (a dword, true
// when not 0): then its value; when "VantorqRunning" is there as well, on
// only if both are true.
bool ReadSecureMode(const platform::CStore& store);
