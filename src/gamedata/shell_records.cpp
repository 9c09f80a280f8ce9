/*
 * Reads and writes included files and the game information as untagged fields, so each Load and
 * its Save must agree on order and types. An included file starts with a version that Load checks;
 * the game information has none and is read straight away.
 */
#include "gamedata/shell_records.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kIncludedFileVersion = 800;
}

bool CIncludedFile::Load(CStream& s) {
  *this = CIncludedFile{};
  // The reset has already happened, so a refused record leaves the defaults, not the earlier file.
  if (s.ReadInt() != kIncludedFileVersion) return false;
  fileName = s.ReadString();
  sourcePath = s.ReadString();
  hasData = s.ReadBool();
  size = s.ReadInt();
  stored = s.ReadBool();
  // The block exists in the record only when both flags are set. Save tests the same condition; if
  // the two differed, the fields after it would be read from the wrong place.
  if (hasData && stored) contents = s.ReadBlockBytes();
  exportKind = s.ReadInt();
  exportFolder = s.ReadString();
  overwrite = s.ReadBool();
  freeAfterExport = s.ReadBool();
  removeAtEnd = s.ReadBool();
  return true;
}

void CIncludedFile::Save(CStream& s) const {
  s.WriteInt(kIncludedFileVersion);
  s.WriteString(fileName);
  s.WriteString(sourcePath);
  s.WriteBool(hasData);
  s.WriteInt(size);
  s.WriteBool(stored);
  if (hasData && stored) s.WriteBlockBytes(contents.data(), contents.size());
  s.WriteInt(exportKind);
  s.WriteString(exportFolder);
  s.WriteBool(overwrite);
  s.WriteBool(freeAfterExport);
  s.WriteBool(removeAtEnd);
}

void RGameInfo::Load(CStream& s) {
  color = s.ReadInt();
  inGameWindow = s.ReadBool();
  caption = s.ReadString();
  left = s.ReadInt();
  top = s.ReadInt();
  width = s.ReadInt();
  height = s.ReadInt();
  border = s.ReadBool();
  sizeable = s.ReadBool();
  onTop = s.ReadBool();
  freeze = s.ReadBool();
  // The text is stored as a block of raw bytes and copied by length, so zero bytes in it survive.
  auto block = s.ReadBlockBytes();
  text.assign(block.begin(), block.end());
}

void RGameInfo::Save(CStream& s) const {
  s.WriteInt(color);
  s.WriteBool(inGameWindow);
  s.WriteString(caption);
  s.WriteInt(left);
  s.WriteInt(top);
  s.WriteInt(width);
  s.WriteInt(height);
  s.WriteBool(border);
  s.WriteBool(sizeable);
  s.WriteBool(onTop);
  s.WriteBool(freeze);
  s.WriteBlockBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
