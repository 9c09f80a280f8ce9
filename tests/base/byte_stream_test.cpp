/*
 * Exercises typed reading and writing on a byte stream and the game file formats built on it:
 * image blocks, scrambled bodies, seeded substitution and the search for a game block. Most tests
 * write values, seek back to the start and read in the same order, because reads and writes move
 * one shared position. Several end by reading a further value or checking the position, which
 * shows that the call before consumed exactly its own bytes. Malformed input is checked too, with
 * either an exception or a null or false result expected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/bitmap32.h"
#include "base/byte_stream.h"
#include "gamedata/game_loader.h"
#include "gamedata/scrambling.h"

namespace {

// Rewinds after writing, since the position is then at the end and a first read would throw.
CStream Ints(std::initializer_list<int32_t> v) {
  CStream s;
  for (int32_t x : v) s.WriteInt(x);
  s.Seek(0);
  return s;
}

TEST(Stream, BooleansAreTrueOnlyAboveZero) {
  CStream s = Ints({2, -1, 0, 1});
  EXPECT_TRUE(s.ReadBool());
  EXPECT_FALSE(s.ReadBool());
  EXPECT_FALSE(s.ReadBool());
  EXPECT_TRUE(s.ReadBool());
}

TEST(Stream, EmptyStringsAndBlocksConsumeFourBytes) {
  // Two strings and one block each take just their length, so 3 x 4 = 12 bytes are gone before the
  // 7.
  CStream s = Ints({0, -5, 0, 7});
  EXPECT_EQ(s.ReadString(), "");
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(s.ReadString(), "");  // a negative length is empty too
  auto block = s.ReadStream();
  EXPECT_EQ(block->Size(), 0u);
  EXPECT_EQ(s.Position(), 12u);
  EXPECT_EQ(s.ReadInt(), 7);
}

TEST(Stream, TypedValuesRoundTrip) {
  CStream s;
  s.WriteInt(-123456);
  s.WriteReal(3.25);
  s.WriteBool(true);
  s.WriteString("hello");
  CStream inner;
  inner.WriteString("packed");
  // The inner stream is not rewound first, so its whole buffer must be packed, not what remains
  // after its position.
  s.WriteCompressed(inner);
  s.Seek(0);
  EXPECT_EQ(s.ReadInt(), -123456);
  EXPECT_EQ(s.ReadReal(), 3.25);
  EXPECT_TRUE(s.ReadBool());
  EXPECT_EQ(s.ReadString(), "hello");
  auto c = s.ReadCompressed();
  EXPECT_EQ(c->Position(), 0u);
  EXPECT_EQ(c->ReadString(), "packed");
  EXPECT_EQ(s.Remaining(), 0u);
}

TEST(Stream, ReadsPastTheEndRaise) {
  CStream s = Ints({10});
  EXPECT_THROW(s.ReadString(), StreamError);
  CStream t = Ints({1});
  t.ReadInt();
  EXPECT_THROW(t.ReadInt(), StreamError);
  // The 4 is a length that the following four bytes satisfy, so the failure comes from unpacking
  // and not from running out of data.
  CStream u = Ints({4, 0x01020304});  // a compressed block that is not zlib
  EXPECT_THROW(u.ReadCompressed(), StreamError);
}

TEST(Stream, CorruptImageIsAbsentButCorruptZlibRaises) {
  CStream good;
  CStream notBmp;
  notBmp.WriteString("not a bitmap");
  good.WriteBool(true);
  good.WriteCompressed(notBmp);
  good.Seek(0);
  EXPECT_EQ(ReadImageBlock(good), nullptr);

  TBitmap32 img(3, 2);
  img.SetPixel(2, 1, 0x80112233u);
  CStream s;
  WriteImageBlock(s, &img);
  // A null image still writes a block; the second read finds it only if the first stopped exactly
  // at the end of its own.
  WriteImageBlock(s, nullptr);
  s.Seek(0);
  auto back = ReadImageBlock(s);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, img);
  EXPECT_EQ(ReadImageBlock(s), nullptr);
}

TEST(Stream, HexText) {
  CStream s(std::vector<uint8_t>{0, 171, 255});
  EXPECT_EQ(s.ToHex(), "00ABFF");
  CStream t;
  t.FromHex("00abFF");
  EXPECT_EQ(t.Buffer(), (std::vector<uint8_t>{0, 171, 255}));
  t.FromHex("00ABF");  // an odd last character is ignored
  EXPECT_EQ(t.Size(), 2u);
  EXPECT_EQ(t.Position(), 0u);
  EXPECT_THROW(t.FromHex("0G"), StreamError);
}

TEST(Stream, ScrambledBodiesDescrambleForEveryLength) {
  std::mt19937 rng(7);
  // 255, 256 and 257 straddle the point where a byte-sized index wraps.
  for (size_t len : {0, 1, 2, 255, 256, 257, 5000}) {
    std::vector<uint8_t> plain(len);
    for (auto& b : plain) b = uint8_t(rng());
    CStream out;
    WriteScrambledBody(out, plain, rng);
    out.WriteInt(99);  // what follows the body stays readable
    out.Seek(0);
    auto body = Descramble(out);
    EXPECT_EQ(body->Buffer(), plain) << "length " << len;
    EXPECT_EQ(body->Position(), 0u);
    EXPECT_EQ(out.ReadInt(), 99);
  }
}

TEST(Stream, SeededSubstitutionInvertsAndKeepsZero) {
  for (int32_t seed : {0, 1, 249, 250, 123456789, -1, -987654, INT32_MAX, INT32_MIN}) {
    uint8_t f[256], g[256];
    BuildSeededTables(seed, f, g);
    EXPECT_EQ(f[0], 0) << seed;
    // Holding for all 256 values, this also proves that f maps no two bytes to the same one.
    for (int k = 0; k < 256; ++k) EXPECT_EQ(g[f[k]], k) << seed;
  }
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  CStream s(bytes);
  Substitute(s, 4242, 5, 0);
  EXPECT_EQ(std::vector<uint8_t>(s.Buffer().begin(), s.Buffer().begin() + 5),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5));
  EXPECT_NE(s.Buffer(), bytes);
  // Undoing needs the same seed, start and count as the substitution.
  Unsubstitute(s, 4242, 5, 0);
  EXPECT_EQ(s.Buffer(), bytes);
  // Start 10 and count 3 may touch bytes 10 to 12 only, so everything from 13 on must match.
  Substitute(s, 77, 10, 3);  // a count limits the range
  EXPECT_EQ(std::vector<uint8_t>(s.Buffer().begin() + 13, s.Buffer().end()),
            std::vector<uint8_t>(bytes.begin() + 13, bytes.end()));
}

TEST(Stream, MagicIsFoundOnlyOnTheSearchGrid) {
  // Zeroed bytes with the magic stored low byte first at pos; size must be at least pos + 4.
  auto at = [](size_t pos, size_t size) {
    std::vector<uint8_t> b(size, 0);
    b[pos] = uint8_t(kGameMagic);
    b[pos + 1] = uint8_t(kGameMagic >> 8);
    b[pos + 2] = uint8_t(kGameMagic >> 16);
    b[pos + 3] = uint8_t(kGameMagic >> 24);
    return b;
  };
  // The result is the position just after the four magic bytes: 697344 + 4 = 697348.
  EXPECT_EQ(FindGameBlock(at(697344, 697344 + 100)), 697348);
  EXPECT_EQ(FindGameBlock(at(697344 + 20000, 697344 + 20100)), 697344 + 20004);
  EXPECT_EQ(FindGameBlock(at(697345, 697344 + 100)), -1);
  EXPECT_EQ(FindGameBlock(std::vector<uint8_t>(1000)), -1);  // smaller than the first position
  // A grid position less than four bytes before the end is a read error.
  EXPECT_THROW(FindGameBlock(std::vector<uint8_t>(697346)), StreamError);
  EXPECT_EQ(NextSearchPosition(10), 697344u);
  // Grid positions lie 10000 apart, so one byte past the first moves on to 707344.
  EXPECT_EQ(NextSearchPosition(697345), 707344u);

  // The probe of a file reads only the grid and answers as the search does.
  std::string path = (std::filesystem::temp_directory_path() / "vq_grid_probe.bin").string();
  auto probe = [&](const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the data is on file before the
    // probe opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return FileHoldsGameBlock(path);
  };
  EXPECT_TRUE(probe(at(697344, 697344 + 100)));
  EXPECT_TRUE(probe(at(697344 + 20000, 697344 + 20100)));
  EXPECT_FALSE(probe(at(697345, 697344 + 100)));
  EXPECT_FALSE(probe(std::vector<uint8_t>(1000)));
  // The in-memory search throws for this size; the file probe answers false instead.
  EXPECT_FALSE(probe(std::vector<uint8_t>(697346)));
  std::filesystem::remove(path);
  EXPECT_FALSE(FileHoldsGameBlock(path));
}

}  // namespace
