// The game's table of the ten best scores, kept in the per-user store
// under "Software\Vantorq\Scores\<game id>" as values Rank1..Rank10. Every
// read goes to the store (another run of the same game may have written
// since), and every change is one read-modify-write under the store's lock,
// so two runs adding scores at once keep both. Entries are stored scrambled
// with the game id and each byte's position, as capital letters, so that a
// table cannot simply be read or copied from another game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

struct RScoreEntry {
  std::string name;
  int32_t score = 0;
  bool operator==(const RScoreEntry&) const = default;
};
using ScoreTable = std::array<RScoreEntry, 10>;

// The insertion rule: the first place whose score is lower (strictly)
// takes the entry, the ones below move down and the tenth drops out.
// Returns the place 1..10, or 0 when the score is too low.
int InsertScore(ScoreTable& table, const RScoreEntry& entry);

std::string EncodeScoreEntry(int32_t gameId, const RScoreEntry& entry);
// False for a text that is not an entry of this game.
bool DecodeScoreEntry(int32_t gameId, const std::string& text, RScoreEntry& entry);

class CHighscoreStore {
 public:
  CHighscoreStore(std::string storePath, int32_t gameId);
  // The store of the current user and the game being played.
  static CHighscoreStore ForGame();

  // Missing or unreadable entries read as (nobody, 0).
  ScoreTable Read(const std::string& nobody) const;
  // `change` edits the table read under the lock and returns true to write
  // all ten places back. False when nothing was written.
  bool Update(const std::string& nobody, const std::function<bool(ScoreTable&)>& change);

 private:
  std::string path_;
  int32_t gameId_;
};
