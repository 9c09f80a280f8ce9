/*
 * Keeps ten ranked scores per game in the user store, one encoded text per rank. Read starts from
 * a table of placeholders and decodes the stored entries over it. Update does the same inside the
 * store's UpdateValues, lets the callback change the table and encodes all ten again if it agrees.
 * EncodeScoreEntry and DecodeScoreEntry mirror each other, so a change to the plain form or the
 * letter order has to be made in both.
 */
#include "ui/highscore_table.h"

#include <vector>

#include "gamedata/game_data.h"
#include "platform/user_store.h"

namespace {

std::string KeyFor(int32_t gameId) { return "Software\\Vantorq\\Scores\\" + std::to_string(gameId); }

std::vector<std::string> RankNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= 10; ++n) names.push_back("Rank" + std::to_string(n));
  return names;
}

// The byte mixed into position i: from the game id, the position and the
// byte before it, so that equal names do not give equal texts.
uint8_t Mask(int32_t gameId, size_t i, uint8_t previous) {
  // Unsigned arithmetic wraps by definition, so encoder and decoder get the same mask everywhere.
  uint32_t id = uint32_t(gameId);
  uint32_t x = id * 2654435761u + uint32_t(i) * 40503u + previous * 97u + 0x5Bu;
  return uint8_t(x ^ (x >> 8) ^ (x >> 16) ^ (x >> 24));
}

ScoreTable Defaults(const std::string& nobody) {
  ScoreTable t;
  for (RScoreEntry& e : t) e = {nobody, 0};
  return t;
}

}  // namespace

int InsertScore(ScoreTable& table, const RScoreEntry& entry) {
  for (size_t i = 0; i < table.size(); ++i) {
    // Equal scores stay ahead: 40 put into 50, 40, 30 takes place 3, and the last entry drops out.
    if (table[i].score >= entry.score) continue;
    for (size_t j = table.size() - 1; j > i; --j) table[j] = table[j - 1];
    table[i] = entry;
    return int(i) + 1;
  }
  return 0;
}

// Plain form "<score>:<name>"; each byte is xor-ed with its mask and
// written as two letters A..P (high then low half).
std::string EncodeScoreEntry(int32_t gameId, const RScoreEntry& entry) {
  std::string plain = std::to_string(entry.score) + ":" + entry.name;
  std::string out;
  uint8_t previous = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    uint8_t b = uint8_t(plain[i]) ^ Mask(gameId, i, previous);
    // A byte of 0x3A becomes D (3) and K (10).
    out.push_back(char('A' + (b >> 4)));
    out.push_back(char('A' + (b & 15)));
    // The plain byte, not the masked one; the decoder has it too, as b, once it has undone the
    // mask.
    previous = uint8_t(plain[i]);
  }
  return out;
}

bool DecodeScoreEntry(int32_t gameId, const std::string& text, RScoreEntry& entry) {
  if (text.size() % 2 != 0) return false;
  std::string plain;
  uint8_t previous = 0;
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = text[i] - 'A', lo = text[i + 1] - 'A';
    if (hi < 0 || hi > 15 || lo < 0 || lo > 15) return false;
    uint8_t b = uint8_t(hi << 4 | lo) ^ Mask(gameId, i / 2, previous);
    plain.push_back(char(b));
    previous = b;
  }
  size_t colon = plain.find(':');
  // The first colon ends the score, so a name may hold colons: "120:a:b" gives 120 and "a:b".
  // Eleven characters fit "-2147483648" and keep the 64-bit sum from overflowing.
  if (colon == std::string::npos || colon == 0 || colon > 11) return false;
  int64_t score = 0;
  size_t k = 0;
  bool negative = plain[0] == '-';
  if (negative) k = 1;
  if (k == colon) return false;
  for (; k < colon; ++k) {
    if (plain[k] < '0' || plain[k] > '9') return false;
    score = score * 10 + (plain[k] - '0');
  }
  if (negative) score = -score;
  if (score < INT32_MIN || score > INT32_MAX) return false;
  // Written only after every check, so a failed decode leaves the caller's placeholder in place.
  entry.score = int32_t(score);
  entry.name = plain.substr(colon + 1);
  return true;
}

CHighscoreStore::CHighscoreStore(std::string storePath, int32_t gameId)
    : path_(std::move(storePath)), gameId_(gameId) {}

CHighscoreStore CHighscoreStore::ForGame() {
  const CGameData* data = GameData();
  return CHighscoreStore(platform::CStore::DefaultPath(), data ? data->gameId : 0);
}

ScoreTable CHighscoreStore::Read(const std::string& nobody) const {
  ScoreTable t = Defaults(nobody);
  platform::CStore store(path_);
  std::string key = KeyFor(gameId_);
  std::vector<std::string> names = RankNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (std::optional<std::string> text = store.ReadString(key, names[i])) DecodeScoreEntry(gameId_, *text, t[i]);
  return t;
}

bool CHighscoreStore::Update(const std::string& nobody, const std::function<bool(ScoreTable&)>& change) {
  platform::CStore store(path_);
  return store.UpdateValues(KeyFor(gameId_), RankNames(), [&](std::vector<std::optional<platform::CStore::RValueData>>& v) {
    ScoreTable t = Defaults(nobody);
    for (size_t i = 0; i < t.size(); ++i)
      if (v[i] && v[i]->type == platform::CStore::Type::String) DecodeScoreEntry(gameId_, v[i]->str, t[i]);
    // A callback that declines ends the update before v is touched.
    if (!change(t)) return false;
    for (size_t i = 0; i < t.size(); ++i) {
      platform::CStore::RValueData d;
      d.type = platform::CStore::Type::String;
      d.str = EncodeScoreEntry(gameId_, t[i]);
      v[i] = d;
    }
    return true;
  });
}
