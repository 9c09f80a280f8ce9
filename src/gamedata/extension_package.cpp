#include "gamedata/extension_package.h"

#include <algorithm>

#include "base/byte_stream.h"
#include "gamedata/scrambling.h"

namespace {

constexpr int32_t kExtensionVersion = 700;

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

bool CExtensionFunction::Load(CStream& s) {
  if (s.ReadInt() != kExtensionVersion) return false;
  name = Trim(s.ReadString());
  externalName = Trim(s.ReadString());
  if (externalName.empty()) externalName = name;
  callingConvention = s.ReadInt();
  id = s.ReadInt();
  argumentCount = s.ReadInt();
  for (auto& t : argumentTypes) t = s.ReadInt();
  // Calls with more than four arguments pass reals only.
  if (argumentCount > 4) argumentTypes.fill(2);
  resultType = s.ReadInt();
  if (resultType != 1) resultType = 2;
  return true;
}

void CExtensionFunction::Save(CStream& s) const {
  s.WriteInt(kExtensionVersion);
  s.WriteString(name);
  s.WriteString(externalName);
  s.WriteInt(callingConvention);
  s.WriteInt(id);
  s.WriteInt(argumentCount);
  for (int32_t t : argumentTypes) s.WriteInt(t);
  s.WriteInt(resultType);
}

bool CExtensionConstant::Load(CStream& s) {
  if (s.ReadInt() != kExtensionVersion) return false;
  name = s.ReadString();
  value = s.ReadString();
  return true;
}

void CExtensionConstant::Save(CStream& s) const {
  s.WriteInt(kExtensionVersion);
  s.WriteString(name);
  s.WriteString(value);
}

bool CExtensionFile::Load(CStream& s) {
  if (s.ReadInt() != kExtensionVersion) return false;
  fileName = s.ReadString();
  kind = s.ReadInt();
  initFunction = s.ReadString();
  finalFunction = s.ReadString();
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!functions.emplace_back().Load(s)) return false;
  int32_t c = s.ReadInt();
  if (c < 0) return false;
  for (int32_t i = 0; i < c; ++i)
    if (!constants.emplace_back().Load(s)) return false;
  return true;
}

void CExtensionFile::Save(CStream& s) const {
  s.WriteInt(kExtensionVersion);
  s.WriteString(fileName);
  s.WriteInt(kind);
  s.WriteString(initFunction);
  s.WriteString(finalFunction);
  s.WriteInt(int32_t(functions.size()));
  for (const auto& f : functions) f.Save(s);
  s.WriteInt(int32_t(constants.size()));
  for (const auto& c : constants) c.Save(s);
}

void CExtensionFile::SplitScriptFile(const std::vector<uint8_t>& bytes) {
  for (auto& f : functions) f.code.clear();
  // Lines end at a carriage return, a line feed or the pair of them, so that
  // files written on any system split alike; bytes after the last line end
  // belong to no line.
  std::vector<std::string> lines;
  std::string cur;
  uint8_t previous = 0;
  for (uint8_t b : bytes) {
    if (b == '\r' || (b == '\n' && previous != '\r')) {
      lines.push_back(std::move(cur));
      cur.clear();
    } else if (b != '\n') {
      cur.push_back(char(b));
    }
    previous = b;
  }
  std::string section;
  bool open = false;
  std::string text;
  auto close = [&] {
    if (!open) return;
    for (auto& f : functions)
      if (f.externalName == section) f.code = text;
  };
  for (const auto& line : lines) {
    if (line.rfind("#define", 0) == 0) {
      close();
      open = true;
      section = Trim(line.size() > 7 ? line.substr(7) : std::string());
      text.clear();
    } else if (open) {
      // Empty lines before the first text are dropped with it: the separator
      // goes in front of a line only once the text is not empty.
      if (!text.empty()) text += "\r\n";
      text += line;
    }
  }
  close();
}

bool CExtensionPackage::Load(CStream& s) {
  files.clear();
  if (s.ReadInt() != kExtensionVersion) return false;
  name = s.ReadString();
  folder = s.ReadString();
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!files.emplace_back().Load(s)) return false;
  auto packed = s.ReadStream();
  // The seed comes first; the contents follow it, and every byte after the
  // first byte of the contents is substituted.
  int32_t seed = packed->ReadInt();
  Unsubstitute(*packed, seed, 5, 0);
  for (auto& f : files) {
    if (f.kind == CExtensionFile::kNoContents) continue;
    auto block = packed->ReadCompressed();
    f.contents = block->TakeBuffer();
    if (f.kind == CExtensionFile::kScriptFile) f.SplitScriptFile(f.contents);
  }
  return true;
}

void CExtensionPackage::Save(CStream& s, int32_t seed) const {
  s.WriteInt(kExtensionVersion);
  s.WriteString(name);
  s.WriteString(folder);
  s.WriteInt(int32_t(files.size()));
  for (const auto& f : files) f.Save(s);
  CStream packed;
  packed.WriteInt(seed);
  for (const auto& f : files) {
    if (f.kind == CExtensionFile::kNoContents) continue;
    CStream contents(f.contents);
    packed.WriteCompressed(contents);
  }
  Substitute(packed, seed, 5, 0);
  s.WriteStream(packed);
}
