// The system clipboard through SDL, for the game library.
#pragma once

#include "platform/clipboard.h"

namespace platform {

class CSDLClipboard : public IClipboard {
 public:
  bool HasText() override;
  std::string GetText() override;
  void SetText(const std::string& text) override;
};

}  // namespace platform
