// Loading speed and memory against bare zlib.
//
//   bench_loader gen GAME SIZE_MB   writes a game whose sprites inflate to
//                                   SIZE_MB megabytes, and GAME.blocks with
//                                   the same compressed blocks side by side
//   bench_loader load GAME          loads the game as the runner does
//   bench_loader inflate GAME       inflates GAME.blocks with bare zlib
//
// load and inflate print the wall time and the peak resident memory; run.sh
// runs them in separate processes and prints the ratios.
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "base/byte_stream.h"
#include "gamedata/game_loader.h"
#include "platform/files.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Pixels like a game's art: runs of colour with some noise, compressing
// to roughly a quarter.
void Paint(TBitmap32& img, std::mt19937& rng) {
  uint32_t c = rng();
  for (auto& p : img.PixelVector()) {
    if ((rng() & 15) == 0) c = rng() | 0xFF000000u;
    p = (rng() & 7) ? c : (c ^ (rng() & 0x0F0F0F));
  }
}

int Gen(const std::string& path, int megabytes) {
  std::mt19937 rng(12345);
  CGameData d;
  d.roomOrder = {0};
  d.rooms.Add(std::make_unique<CRoom>(), "room");
  const int side = 512;  // 1 MiB per image
  int images = megabytes, perSprite = 8;
  for (int i = 0; i < images; i += perSprite) {
    auto s = std::make_unique<CSprite>();
    for (int k = 0; k < perSprite && i + k < images; ++k) {
      s->images.emplace_back(side, side);
      Paint(s->images.back(), rng);
    }
    s->masks.emplace_back();  // one empty mask record
    d.sprites.Add(std::move(s), "spr" + std::to_string(i));
  }
  CStream block;
  WriteGameBlock(block, d, rng);
  std::vector<uint8_t> file(NextSearchPosition(0), 0);
  file.insert(file.end(), block.Buffer().begin(), block.Buffer().end());
  if (!platform::WriteWholeFile(path, file)) return 1;

  // The same compressed entries, for the bare-zlib reference.
  CStream blocks;
  for (size_t i = 0; i < d.sprites.Count(); ++i) {
    CStream entry;
    entry.WriteBool(true);
    entry.WriteString(d.sprites.RawName(i));
    d.sprites.Get(int64_t(i))->Save(entry);
    blocks.WriteCompressed(entry);
  }
  if (!platform::WriteWholeFile(path + ".blocks", blocks.Buffer())) return 1;
  std::printf("game %s: %.1f MB on disk\n", path.c_str(), file.size() / 1e6);
  return 0;
}

int Load(const std::string& path) {
  auto dir = std::filesystem::temp_directory_path() / "vq_bench_loader";
  std::filesystem::create_directories(dir);
  auto t0 = std::chrono::steady_clock::now();
  CGameData d;
  LoadHooks hooks;
  hooks.tempFolder = dir.string();
  LoadResult r = LoadGameFile(path, d, hooks);
  double t = Seconds(t0);
  if (!r.ok) { std::fprintf(stderr, "%s\n", r.message.c_str()); return 1; }
  size_t bytes = 0;
  for (size_t i = 0; i < d.sprites.Count(); ++i)
    for (auto& img : d.sprites.Get(int64_t(i))->images) bytes += img.PixelVector().size() * 4;
  std::printf("load %.3f s peak %ld KiB inflated %.1f MB\n", t, PeakKiB(), bytes / 1e6);
  return 0;
}

int Inflate(const std::string& path) {
  auto t0 = std::chrono::steady_clock::now();
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path + ".blocks", bytes)) return 1;
  CStream s(std::move(bytes));
  size_t total = 0;
  std::vector<std::vector<uint8_t>> kept;  // keep the results, as a loader must
  while (s.Remaining() >= 4) {
    int32_t n = s.ReadInt();
    const uint8_t* src = s.Data() + s.Position();
    // Bare zlib with an exactly sized buffer: the best a loader could do.
    std::vector<uint8_t> out(1 << 20);
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = const_cast<Bytef*>(src);
    zs.avail_in = uInt(n);
    size_t got = 0;
    int rc;
    do {
      if (got == out.size()) out.resize(out.size() * 2);
      zs.next_out = out.data() + got;
      zs.avail_out = uInt(out.size() - got);
      rc = inflate(&zs, Z_NO_FLUSH);
      got = out.size() - zs.avail_out;
    } while (rc == Z_OK || (rc == Z_BUF_ERROR && zs.avail_out == 0));
    inflateEnd(&zs);
    out.resize(got);
    total += got;
    kept.push_back(std::move(out));
    s.Seek(s.Position() + size_t(n));
  }
  std::printf("inflate %.3f s peak %ld KiB inflated %.1f MB\n", Seconds(t0), PeakKiB(), total / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && !std::strcmp(argv[1], "gen")) return Gen(argv[2], std::atoi(argv[3]));
  if (argc >= 3 && !std::strcmp(argv[1], "load")) return Load(argv[2]);
  if (argc >= 3 && !std::strcmp(argv[1], "inflate")) return Inflate(argv[2]);
  std::fprintf(stderr, "usage: bench_loader gen GAME SIZE_MB | load GAME | inflate GAME\n");
  return 2;
}
