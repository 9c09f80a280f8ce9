/*
 * Reads and writes the game body as a fixed sequence: fillers, a short header, then sixteen
 * sections, each led by a version number. ReadGameBody stops at the first section that fails and
 * leaves what it has already read in the CGameData. WriteGameBody must emit the same fields in the
 * same order. WriteGameBlock puts the block header in front and scrambles the finished body. The
 * pointer to the running game's data is kept here too.
 */
#include "gamedata/game_data.h"

#include "base/byte_stream.h"
#include "gamedata/scrambling.h"

namespace {

struct SectionInfo {
  int percent;
  const char* text;
};

// Indexed by the step number in ReadGameBody, so an entry's place must match the order of the
// reads there. The percentage is reported before its section is read.
constexpr SectionInfo kSections[16] = {
    {0, "Loading extension packages"}, {5, "Loading triggers"},     {6, "Loading constants"},
    {7, "Loading sounds"},             {10, "Loading sprites"},     {23, "Loading backgrounds"},
    {30, "Loading paths"},             {32, "Loading scripts"},     {34, "Loading fonts"},
    {36, "Loading time lines"},        {38, "Loading objects"},     {40, "Loading rooms"},
    {43, "Loading included files"},    {45, "Loading help"},        {47, "Loading library init code"},
    {49, "Loading room order"},
};

constexpr int32_t kVersion = 800;
constexpr int32_t kExtensionsVersion = 700;
constexpr int32_t kLibraryInitVersion = 500;
constexpr int32_t kRoomOrderVersion = 700;

// A count read from the data. Negative counts fail the section; a count that
// the remaining bytes cannot possibly hold (each entry takes at least
// `minBytes`) is a cut-off stream, raised at once instead of after
// reserving room for it.
bool ReadCount(CStream& s, int32_t& n, size_t minBytes) {
  n = s.ReadInt();
  if (n < 0) return false;
  // Multiplied in 64 bits, since 0x40000000 entries of 4 bytes would come to 0 in 32. With 100
  // bytes left and 4-byte entries, a count of 25 passes and 26 throws.
  if (uint64_t(n) * minBytes > s.Remaining()) throw StreamError("Stream read error");
  return true;
}

// List framing: version, count, then one compressed block per entry holding
// an exists flag, the name and the record.
template <class T, class LoadFn>
bool ReadList(CStream& s, ResourceList<T>& list, LoadFn load) {
  list.Clear();
  if (s.ReadInt() != kVersion) return false;
  int32_t n;
  if (!ReadCount(s, n, 4)) return false;
  list.Reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    auto block = s.ReadCompressed();
    // An absent entry still takes up its index, because other records refer to resources by index
    // and later entries must not move down.
    if (!block->ReadBool()) { list.AddEmpty(); continue; }
    std::string name = block->ReadString();
    auto item = std::make_unique<T>();
    if (!load(*item, *block)) return false;
    list.Add(std::move(item), std::move(name));
  }
  return true;
}

// Mirrors ReadList: a missing item becomes a block holding only a false flag, so the count and the
// indices survive a round trip.
template <class T, class SaveFn>
void WriteList(CStream& s, const ResourceList<T>& list, SaveFn save) {
  s.WriteInt(kVersion);
  s.WriteInt(int32_t(list.Count()));
  for (size_t i = 0; i < list.Count(); ++i) {
    CStream b;
    T* item = list.Get(int64_t(i));
    b.WriteBool(item != nullptr);
    if (item) {
      b.WriteString(list.RawName(i));
      save(*item, b);
    }
    s.WriteCompressed(b);
  }
}

// Unlike the lists, packages are read straight from the section stream, with no block around each
// one and no exists flag.
bool ReadExtensions(CStream& s, CGameData& d) {
  d.extensions.clear();
  if (s.ReadInt() != kExtensionsVersion) return false;
  int32_t n;
  if (!ReadCount(s, n, 4)) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!d.extensions.emplace_back().Load(s)) return false;
  return true;
}

bool ReadTriggers(CStream& s, CGameData& d) {
  d.triggers.clear();
  if (s.ReadInt() != kVersion) return false;
  int32_t n;
  if (!ReadCount(s, n, 4)) return false;
  for (int32_t i = 0; i < n; ++i) {
    auto block = s.ReadCompressed();
    // The null pointer keeps the numbering of the triggers behind it.
    if (!block->ReadBool()) { d.triggers.emplace_back(); continue; }
    auto t = std::make_unique<CTrigger>();
    if (!t->Load(*block)) return false;
    d.triggers.push_back(std::move(t));
  }
  return true;
}

bool ReadConstants(CStream& s, CGameData& d) {
  d.constants.clear();
  if (s.ReadInt() != kVersion) return false;
  int32_t n;
  // The minimum is 8 because an entry is two strings, each counted as at least 4 bytes.
  if (!ReadCount(s, n, 8)) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string name = s.ReadString();
    std::string value = s.ReadString();
    d.constants.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

bool ReadRooms(CStream& s, CGameData& d) {
  // Lets a room ask for a background's size while it loads, so the backgrounds must already be in
  // d. False tells it that there is no background at the index.
  auto backgroundSize = [&d](int32_t index, int& w, int& h) {
    CBackground* b = d.backgrounds.Get(index);
    if (!b) return false;
    w = b->image.Width();
    h = b->image.Height();
    return true;
  };
  if (!ReadList(s, d.rooms, [&](CRoom& r, CStream& b) { return r.Load(b, backgroundSize); })) return false;
  d.lastInstanceId = s.ReadInt();
  d.lastTileId = s.ReadInt();
  return true;
}

bool ReadIncludedFiles(CStream& s, CGameData& d) {
  d.includedFiles.clear();
  if (s.ReadInt() != kVersion) return false;
  int32_t n;
  if (!ReadCount(s, n, 4)) return false;
  for (int32_t i = 0; i < n; ++i) {
    auto block = s.ReadCompressed();
    // No exists flag here: every block holds a file record.
    if (!d.includedFiles.emplace_back().Load(*block)) return false;
  }
  return true;
}

bool ReadGameInfo(CStream& s, CGameData& d) {
  if (s.ReadInt() != kVersion) return false;
  auto block = s.ReadCompressed();
  d.gameInfo.Load(*block);
  return true;
}

bool ReadLibraryInit(CStream& s, CGameData& d) {
  d.libraryInitCode.clear();
  if (s.ReadInt() != kLibraryInitVersion) return false;
  int32_t n;
  if (!ReadCount(s, n, 4)) return false;
  for (int32_t i = 0; i < n; ++i) d.libraryInitCode.push_back(s.ReadString());
  return true;
}

bool ReadRoomOrder(CStream& s, CGameData& d) {
  d.roomOrder.clear();
  if (s.ReadInt() != kRoomOrderVersion) return false;
  int32_t n;
  // At least one room is required: a count of 0 fails this section, while the other readers accept
  // it.
  if (!ReadCount(s, n, 4) || n < 1) return false;
  for (int32_t i = 0; i < n; ++i) d.roomOrder.push_back(s.ReadInt());
  return true;
}

}  // namespace

bool ReadGameBody(CStream& s, CGameData& d, const ProgressFn& progress) {
  int32_t fillers;
  if (!ReadCount(s, fillers, 4)) fillers = 0;  // a negative count means no filler
  // ReadCount has checked that fillers * 4 bytes remain, so the seek cannot pass the end. With 3
  // fillers it skips 12 bytes without looking at them.
  s.Seek(s.Position() + size_t(fillers) * 4);
  d.reservedFlag = s.ReadBool();
  d.gameId = s.ReadInt();
  s.ReadBytes(d.gameIdentifier.data(), 16);

  auto step = [&](int i) {
    if (progress) progress(kSections[i].percent, kSections[i].text);
  };
  step(0);
  if (!ReadExtensions(s, d)) return false;
  step(1);
  if (!ReadTriggers(s, d)) return false;
  step(2);
  if (!ReadConstants(s, d)) return false;
  step(3);
  if (!ReadList(s, d.sounds, [](CSound& x, CStream& b) { return x.Load(b); })) return false;
  step(4);
  if (!ReadList(s, d.sprites, [](CSprite& x, CStream& b) { return x.Load(b); })) return false;
  step(5);
  if (!ReadList(s, d.backgrounds, [](CBackground& x, CStream& b) { return x.Load(b); })) return false;
  step(6);
  if (!ReadList(s, d.paths, [](CPath& x, CStream& b) { return x.Load(b); })) return false;
  step(7);
  if (!ReadList(s, d.scripts, [](CScript& x, CStream& b) { return x.Load(b); })) return false;
  step(8);
  if (!ReadList(s, d.fonts, [](CFont& x, CStream& b) { return x.Load(b); })) return false;
  step(9);
  if (!ReadList(s, d.timeLines, [](CTimeLine& x, CStream& b) { return x.Load(b); })) return false;
  step(10);
  if (!ReadList(s, d.objects, [](CObject& x, CStream& b) { return x.Load(b); })) return false;
  step(11);
  if (!ReadRooms(s, d)) return false;
  step(12);
  if (!ReadIncludedFiles(s, d)) return false;
  step(13);
  if (!ReadGameInfo(s, d)) return false;
  step(14);
  if (!ReadLibraryInit(s, d)) return false;
  step(15);
  if (!ReadRoomOrder(s, d)) return false;
  return true;
}

// Draws from rng in a fixed order: the filler count, the fillers, then one seed per package.
// Changing this order changes the bytes written for a given generator state.
void WriteGameBody(CStream& s, const CGameData& d, std::mt19937& rng) {
  // Between 0 and 100 fillers, so the header starts 4 to 404 bytes into the body.
  std::uniform_int_distribution<int32_t> count(0, 100), any(INT32_MIN, INT32_MAX), seed(0, INT32_MAX);
  int32_t fillers = count(rng);
  s.WriteInt(fillers);
  for (int32_t i = 0; i < fillers; ++i) s.WriteInt(any(rng));
  s.WriteBool(d.reservedFlag);
  s.WriteInt(d.gameId);
  s.WriteBytes(d.gameIdentifier.data(), 16);

  s.WriteInt(kExtensionsVersion);
  s.WriteInt(int32_t(d.extensions.size()));
  for (const auto& p : d.extensions) p.Save(s, seed(rng));

  s.WriteInt(kVersion);
  s.WriteInt(int32_t(d.triggers.size()));
  for (const auto& t : d.triggers) {
    CStream b;
    b.WriteBool(t != nullptr);
    if (t) t->Save(b);
    s.WriteCompressed(b);
  }

  s.WriteInt(kVersion);
  s.WriteInt(int32_t(d.constants.size()));
  for (const auto& [name, value] : d.constants) {
    s.WriteString(name);
    s.WriteString(value);
  }

  auto save = [](const auto& x, CStream& b) { x.Save(b); };
  WriteList(s, d.sounds, save);
  WriteList(s, d.sprites, save);
  WriteList(s, d.backgrounds, save);
  WriteList(s, d.paths, save);
  WriteList(s, d.scripts, save);
  WriteList(s, d.fonts, save);
  WriteList(s, d.timeLines, save);
  WriteList(s, d.objects, save);
  WriteList(s, d.rooms, save);
  s.WriteInt(d.lastInstanceId);
  s.WriteInt(d.lastTileId);

  s.WriteInt(kVersion);
  s.WriteInt(int32_t(d.includedFiles.size()));
  // Each file gets a block of its own, without a flag, as ReadIncludedFiles expects.
  for (const auto& f : d.includedFiles) {
    CStream b;
    f.Save(b);
    s.WriteCompressed(b);
  }

  s.WriteInt(kVersion);
  {
    CStream b;
    d.gameInfo.Save(b);
    s.WriteCompressed(b);
  }

  s.WriteInt(kLibraryInitVersion);
  s.WriteInt(int32_t(d.libraryInitCode.size()));
  for (const auto& c : d.libraryInitCode) s.WriteString(c);

  s.WriteInt(kRoomOrderVersion);
  s.WriteInt(int32_t(d.roomOrder.size()));
  for (int32_t r : d.roomOrder) s.WriteInt(r);
}

// LoadFromStream reads these fields in the same order, after FindGameBlock has stepped past the
// magic number. It rejects a version other than kFormatVersion, so formatVersion must hold that
// value for the block to load.
void WriteGameBlockHeader(CStream& out, const CGameData& d) {
  out.WriteInt(kGameMagic);
  out.WriteInt(d.formatVersion);
  out.WriteBool(d.debugMode);
  d.settings.Save(out);
  out.WriteString(d.d3dxFileName);
  CStream d3dx(d.d3dxFile);
  out.WriteCompressed(d3dx);
}

void WriteGameBlock(CStream& out, const CGameData& d, std::mt19937& rng) {
  WriteGameBlockHeader(out, d);
  // The body is built in memory first, because the scrambler takes it as one finished buffer.
  CStream body;
  WriteGameBody(body, d, rng);
  WriteScrambledBody(out, body.Buffer(), rng);
}

// Rounds up to the grid on which WalkGameGrid looks for the magic number. A size of 697345 gives
// 707344, and 707344 gives itself. The early return also keeps the unsigned subtraction from
// wrapping for smaller sizes.
size_t NextSearchPosition(size_t size) {
  if (size <= kSearchStart) return kSearchStart;
  return kSearchStart + ((size - kSearchStart + kSearchStep - 1) / kSearchStep) * kSearchStep;
}

namespace {
// Not owned: SetGameData only swaps the pointer, so the caller must keep the data alive until it
// sets another or null.
CGameData* g_gameData = nullptr;
}  // namespace

CGameData* GameData() { return g_gameData; }
void SetGameData(CGameData* data) { g_gameData = data; }
