/*
 * Derives one flag from two stored dwords: Warning 1 with VantorqRunning 0 gives false, Warning 1
 * alone true.
 */
#include "app/secure_mode.h"

#include "platform/user_store.h"

bool ReadSecureMode(const platform::CStore& store) {
  auto warning = store.ReadDword(kPreferencesKey, "Warning");
  if (!warning) return false;
  bool secure = *warning != 0;
  if (auto running = store.ReadDword(kPreferencesKey, "VantorqRunning")) secure = secure && *running != 0;
  return secure;
}
