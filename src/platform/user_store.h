// The per-user store: keys holding named values, kept in a plain text file,
// where games and the runner keep what would live in a per-user registry
// (secure-mode preferences, high scores, the games' own settings).
//
// Where: $VANTORQ_STORE when set (a file path; used by tests), else
// $XDG_CONFIG_HOME/vantorq/store.txt, else ~/.config/vantorq/store.txt.
//
// Keys are paths of names separated by "\" (or "/"); leading, trailing and
// repeated separators are ignored, so "\Software\Vantorq" and
// "Software/Vantorq/" are the same key. Key and value names compare
// ignoring ASCII case and keep the spelling they were first written with.
// A key exists once it was created or a value was written to it; it may be
// empty.
//
// File format (UTF-8 or any bytes; one entry per line, "\n" line ends):
//
//   # comment lines start with "#"
//   [Software\Vantorq\Version 8\Preferences]
//   Warning=dword:1
//   Player=str:Ann%0Aand Bob
//   Best=hex:000000000000f03f
//
// A line "[path]" starts a key; the lines after it up to the next key line
// are its values, "name=type:data", with the types
//   str    a byte string,
//   dword  a signed 32-bit integer in decimal (booleans are 0 and 1),
//   hex    bytes as pairs of lower-case hexadecimal digits.
// In key paths, names and str data, the bytes below 0x20, 0x7F and "%" are
// written as "%" and two hexadecimal digits; names also escape "=", "[" and
// "#", key names also "]". Lines that cannot be read are kept verbatim
// under their key, so a damaged line is never lost by a later write.
//
// Every operation reads the file afresh (nothing is cached, so two runners
// see each other's values). Changes take an exclusive advisory lock on the
// file path + ".lock" for the whole read-modify-write, write the new
// contents to a new file and rename it over the old one: two runners never
// lose each other's values and a crash never leaves a half-written store.
// The new file is named path + ".part-" + the writer's process id + "-" and
// six letters or digits; a writer killed in between leaves it behind, and
// RemoveStaleTemporaries (the runner calls it at start) takes it away.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CStore {
 public:
  enum class Type { String, Dword, Binary };
  struct RValueData {
    Type type = Type::String;
    std::string str;              // String
    int32_t dword = 0;            // Dword
    std::vector<uint8_t> binary;  // Binary
  };

  explicit CStore(std::string filePath);
  // The store of the current user (see above).
  static std::string DefaultPath();
  const std::string& FilePath() const { return path_; }

  bool KeyExists(const std::string& key) const;
  // Creates the key (and nothing else) when missing; false when the store
  // cannot be written.
  bool CreateKey(const std::string& key);
  // Removes the key with its values (not its sub-keys, which are keys of
  // their own); false when it did not exist or the store cannot be written.
  bool DeleteKey(const std::string& key);

  std::optional<RValueData> Read(const std::string& key, const std::string& name) const;
  bool ValueExists(const std::string& key, const std::string& name) const { return Read(key, name).has_value(); }
  // Typed reads: nothing when the value is missing or of another type.
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
  std::optional<int32_t> ReadDword(const std::string& key, const std::string& name) const;
  std::optional<std::vector<uint8_t>> ReadBinary(const std::string& key, const std::string& name) const;

  // Writes create the key when missing and replace a value of the same name
  // whatever its type. False when the store cannot be written.
  bool Write(const std::string& key, const std::string& name, const RValueData& value);
  bool WriteString(const std::string& key, const std::string& name, const std::string& value);
  bool WriteDword(const std::string& key, const std::string& name, int32_t value);
  bool WriteBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value);
  // False when the value did not exist or the store cannot be written.
  bool DeleteValue(const std::string& key, const std::string& name);

  // Several values of one key read and rewritten under one hold of the
  // lock, so that another runner's change cannot fall in between (a table
  // whose entries move together). `change` gets the named values (nothing
  // for a missing one), may replace them, and returns true to write them
  // all back. False when the store cannot be read or written, or when
  // `change` wrote nothing.
  using ValueUpdate = std::function<bool(std::vector<std::optional<RValueData>>& values)>;
  bool UpdateValues(const std::string& key, const std::vector<std::string>& names, const ValueUpdate& change);

  // Deletes the new files that writers killed before their rename left
  // beside the store: only files of exactly that name, only of processes
  // that no longer exist, and only while no one holds the store's lock (a
  // busy lock is not waited for: false, nothing done).
  bool RemoveStaleTemporaries() const;

 private:
  std::string path_;
};

}  // namespace platform
