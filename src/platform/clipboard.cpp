/*
 * Sends clipboard access to the installed object, which is never deleted here, or to the in-memory
 * one.
 */
#include "platform/clipboard.h"

namespace {
CMemoryClipboard g_memoryClipboard;
IClipboard* g_clipboard = nullptr;
}  // namespace

IClipboard& Clipboard() { return g_clipboard ? *g_clipboard : g_memoryClipboard; }

void SetClipboard(IClipboard* clipboard) {
  g_clipboard = clipboard;
  if (!clipboard) g_memoryClipboard = CMemoryClipboard();
}
