#include "gamedata/game_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/byte_stream.h"
#include "gamedata/helper_library.h"
#include "gamedata/scrambling.h"
#include "platform/files.h"

namespace {

enum class EGridSearch { Found, None, ShortRead };

// Walks the search grid of a file `size` bytes long, reading the four bytes
// at each position through `read4`: where the magic number ends, or why the
// walk stopped.
template <typename ReadFour>
EGridSearch WalkGameGrid(size_t size, ReadFour read4, size_t& behind) {
  for (size_t pos = kSearchStart; pos <= size; pos += kSearchStep) {
    uint8_t b[4];
    if (size - pos < 4 || !read4(pos, b)) return EGridSearch::ShortRead;
    const int32_t v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    if (v == kGameMagic) {
      behind = pos + 4;
      return EGridSearch::Found;
    }
  }
  return EGridSearch::None;
}

}  // namespace

int64_t FindGameBlock(const std::vector<uint8_t>& bytes) {
  size_t behind = 0;
  auto read4 = [&bytes](size_t pos, uint8_t* b) {
    std::copy_n(bytes.begin() + std::ptrdiff_t(pos), 4, b);
    return true;
  };
  switch (WalkGameGrid(bytes.size(), read4, behind)) {
    case EGridSearch::Found: return int64_t(behind);
    case EGridSearch::ShortRead: throw StreamError("Stream read error");
    case EGridSearch::None: break;
  }
  return -1;
}

bool FileHoldsGameBlock(const std::string& path) {
  std::ifstream in;
  in.rdbuf()->pubsetbuf(nullptr, 0);  // four bytes per grid position, nothing more
  in.open(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0) return false;
  size_t behind = 0;
  auto read4 = [&in](size_t pos, uint8_t* b) {
    in.seekg(std::streamoff(pos));
    return bool(in.read(reinterpret_cast<char*>(b), 4));
  };
  return WalkGameGrid(size_t(end), read4, behind) == EGridSearch::Found;
}

namespace {

LoadResult Fail(const char* message) { return LoadResult{false, message}; }

LoadResult LoadFromStream(CStream& file, CGameData& data, const LoadHooks& hooks) {
  int64_t at = FindGameBlock(file.Buffer());
  if (at < 0) return Fail(msg::kNotValid);
  file.Seek(size_t(at));

  data.formatVersion = file.ReadInt();
  if (data.formatVersion != kFormatVersion) return Fail(msg::kWrongVersion);
  data.debugMode = file.ReadBool();
  if (!data.settings.Load(file)) return Fail(msg::kResourceData);
  if (hooks.progress) hooks.progress(1, "Reading data");
  if (hooks.showLoadingWindow) hooks.showLoadingWindow(data.debugMode);

  // The helper library goes into the temporary folder under its stored name;
  // only the name's last part is used so that the data cannot place it elsewhere.
  data.d3dxFileName = file.ReadString();
  {
    auto block = file.ReadCompressed();
    data.d3dxFile = block->TakeBuffer();
  }
  std::string leaf = std::filesystem::path(data.d3dxFileName).filename().string();
  if (!hooks.tempFolder.empty() && !leaf.empty() && leaf != "." && leaf != "..")
    platform::WriteWholeFile(hooks.tempFolder + "/" + leaf, data.d3dxFile);
  if (hooks.tempFolder.empty() || !LoadD3DXLibrary(hooks.tempFolder + "/D3DX8.dll")) return Fail(msg::kD3DX);

  std::unique_ptr<CStream> body = Descramble(file);
  file.Clear();  // the file is not read again; free it before the sections grow
  if (!ReadGameBody(*body, data, hooks.progress)) return Fail(msg::kResourceData);
  return LoadResult{true, {}};
}

}  // namespace

LoadResult LoadGameData(std::vector<uint8_t> fileBytes, CGameData& data, const LoadHooks& hooks) {
  try {
    CStream file(std::move(fileBytes));
    return LoadFromStream(file, data, hooks);
  } catch (const std::exception&) {
    return Fail(msg::kCorrupted);
  }
}

LoadResult LoadGameFile(const std::string& path, CGameData& data, const LoadHooks& hooks) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return Fail(msg::kCannotRead);
  return LoadGameData(std::move(bytes), data, hooks);
}
