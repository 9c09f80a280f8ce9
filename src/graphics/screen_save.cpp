/*
 * Grabs part of the drawing area and writes it to an image file once the write is permitted.
 */
#include "graphics/screen_save.h"

#include <optional>

#include "base/bitmap32.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "library/game_writes.h"
#include "script/error_report.h"

void SaveScreenPart(const std::string& fileName, int x, int y, int w, int h) {
  if (fileName.empty()) {
    ReportError("Trying to save screen to empty image file name.", false);
    return;
  }
  // The permit is obtained before grabbing and handed to SaveImageFile, so a refused name costs no
  // grab and writes nothing.
  auto permit = PermitWrite("In secure mode you cannot save screen to file " + fileName, {fileName});
  if (!permit) return;
  if (std::optional<TBitmap32> b = GrabScreen(x, y, w, h)) SaveImageFile(*permit, *b, fileName);
}

void SaveScreen(const std::string& fileName) { SaveScreenPart(fileName, 0, 0, DrawingWidth(), DrawingHeight()); }
