/*
 * Keeps named, typed values under keys in one text file that is parsed afresh for each lookup and
 * rewritten whole for each change. Reads go through Load, which turns the text into an RDocument,
 * and then through FindKey and FindValue. Changes go through Modify, which holds the lock file
 * while it loads, runs the caller's function and, if that reports a change, formats the document
 * and renames a new file over the old one. Reads take no lock: the rename means they find either
 * the old contents or the new ones. Parse and Format must stay inverses, or a write would alter
 * entries it was not asked to touch.
 */
#include "platform/user_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/process.h"

namespace platform {

namespace {

using Parts = std::vector<std::string>;

// One line below a key line. When `raw` is set only `text` counts, and the line is written back
// from it; otherwise `name` and `value` are formatted anew.
struct RLine {
  bool raw = false;
  std::string text;  // a raw line as it was read
  std::string name;
  CStore::RValueData value;
};

// A key line with the lines that follow it, in file order. The parts are held unescaped, so they
// compare directly with what SplitKey returns.
struct RKey {
  Parts parts;
  std::vector<RLine> lines;
};

struct RDocument {
  std::vector<std::string> preamble;  // raw lines before the first key
  std::vector<RKey> keys;
};

// Folds ASCII letters only and ignores the locale, so names match the same way on every system;
// bytes of multi-byte characters pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool SameKey(const Parts& a, const Parts& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameName(a[i], b[i])) return false;
  return true;
}

// Turns a caller's path into parts, dropping empty ones: "\A//B\" gives A and B. An empty path
// gives no parts, which is a key too, written as "[]".
Parts SplitKey(const std::string& key) {
  Parts parts;
  std::string part;
  for (char c : key) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes control bytes, 0x7F, "%" and the characters in `extra` as "%" and two digits: with "=" in
// `extra`, "a=b" becomes "a%3db". Line ends are among the control bytes, so an escaped text stays
// on its line.
std::string Escape(const std::string& s, const char* extra) {
  std::string out;
  for (char ch : s) {
    // Unsigned, so that bytes from 0x80 up are not taken for control bytes and the shift below
    // gives a valid index.
    unsigned char b = static_cast<unsigned char>(ch);
    bool special = b < 0x20 || b == 0x7F || ch == '%';
    for (const char* e = extra; !special && *e; ++e) special = ch == *e;
    if (special) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Reverses Escape and accepts digits of either case. False for a "%" without two hexadecimal
// digits after it; `out` then holds only a part, and the callers give up the line.
bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') { out += s[i]; continue; }
    // Both digits must lie inside the string: "%0a" at i = 0 has size 3 and passes, "%0" has size
    // 2 and fails.
    if (i + 2 >= s.size()) return false;
    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// "=" would end the name early. A leading "[" could make the line read as a key, as in
// "[a=str:b]", and a leading "#" would make it a comment.
const char kNameExtra[] = "=[#";
const char kKeyExtra[] = "]\\/";

// Reads "[A\B]" into its parts. It splits before unescaping, so an escaped backslash (%5c) stays
// inside its part instead of starting a new one.
bool ParseKeyLine(const std::string& line, Parts& parts) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  parts.clear();
  std::string inner = line.substr(1, line.size() - 2);
  size_t start = 0;
  // `<=` is enough to end the loop: after the last part `start` is size + 1. Empty parts are
  // skipped as in SplitKey.
  while (start <= inner.size()) {
    size_t end = inner.find('\\', start);
    if (end == std::string::npos) end = inner.size();
    if (end > start) {
      std::string part;
      if (!Unescape(inner.substr(start, end - start), part)) return false;
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  return true;
}

// Reads "name=type:data". False for an unknown type or malformed data; `out` may be half filled by
// then, so the caller must replace it.
bool ParseValueLine(const std::string& line, RLine& out) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  if (!Unescape(line.substr(0, eq), out.name)) return false;
  // Only the first colon after the "=" separates: "Path=str:C:x" has type "str" and data "C:x",
  // and a colon in the name does no harm.
  size_t colon = line.find(':', eq + 1);
  if (colon == std::string::npos) return false;
  std::string type = line.substr(eq + 1, colon - eq - 1);
  std::string data = line.substr(colon + 1);
  CStore::RValueData& v = out.value;
  if (type == "str") {
    v.type = CStore::Type::String;
    return Unescape(data, v.str);
  }
  if (type == "dword") {
    if (data.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Parsed wider than the target, so that 2147483648 is seen to be out of range and refused
    // rather than wrapped.
    long long n = std::strtoll(data.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
    v.type = CStore::Type::Dword;
    v.dword = int32_t(n);
    return true;
  }
  if (type == "hex") {
    if (data.size() % 2 != 0) return false;
    v.type = CStore::Type::Binary;
    v.binary.clear();
    for (size_t i = 0; i < data.size(); i += 2) {
      int hi = HexDigit(data[i]), lo = HexDigit(data[i + 1]);
      if (hi < 0 || lo < 0) return false;
      v.binary.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
  }
  return false;
}

// Splits the text into lines and gives each one to the last key line before it. Blank lines are
// dropped, so the next write removes them from the file.
RDocument Parse(const std::string& text) {
  RDocument doc;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A line that cannot be read is kept as it stands, a line end's CR
    // included: reading it again after a write must find the same line.
    const std::string original = text.substr(start, end - start);
    start = end + 1;
    std::string line = original;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Parts parts;
    if (line[0] == '[' && ParseKeyLine(line, parts)) {
      doc.keys.push_back(RKey{std::move(parts), {}});
      continue;
    }
    RLine entry;
    // A comment, or a line ParseValueLine refuses, becomes a fresh raw entry, which also discards
    // what the failed attempt left in `entry`. A damaged key line lands here too, and the lines
    // after it then count to the key before.
    if (line[0] == '#' || !ParseValueLine(line, entry)) entry = RLine{true, original, {}, {}};
    if (doc.keys.empty()) {
      doc.preamble.push_back(original);  // (before any key, nothing is read)
    } else {
      doc.keys.back().lines.push_back(std::move(entry));
    }
  }
  return doc;
}

// Writes entries in document order, so a change to one value leaves the others in place. Lines
// that were understood come out in the standard spelling: "%0A" becomes "%0a", and a CR line end
// becomes a plain one.
std::string Format(const RDocument& doc) {
  std::string out;
  for (const auto& line : doc.preamble) out += line + "\n";
  for (const auto& key : doc.keys) {
    out += '[';
    for (size_t i = 0; i < key.parts.size(); ++i) {
      if (i) out += '\\';
      out += Escape(key.parts[i], kKeyExtra);
    }
    out += "]\n";
    for (const auto& line : key.lines) {
      if (line.raw) { out += line.text + "\n"; continue; }
      out += Escape(line.name, kNameExtra) + "=";
      const CStore::RValueData& v = line.value;
      switch (v.type) {
        case CStore::Type::String: out += "str:" + Escape(v.str, ""); break;
        case CStore::Type::Dword: out += "dword:" + std::to_string(v.dword); break;
        case CStore::Type::Binary:
          out += "hex:";
          for (uint8_t b : v.binary) { out += kHex[b >> 4]; out += kHex[b & 15]; }
          break;
      }
      out += '\n';
    }
  }
  return out;
}

// Reads the whole file; a missing file is an empty store, any other failure
// is an error (so that a write never replaces a store it could not read).
bool ReadText(const std::string& path, std::string& text) {
  text.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a file that is not there counts as empty; a refused permission, for one, is a failure.
  if (fd < 0) return errno == ENOENT;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    text.append(buf, size_t(r));
  }
  ::close(fd);
  return true;
}

bool Load(const std::string& path, RDocument& doc) {
  std::string text;
  if (!ReadText(path, text)) return false;
  doc = Parse(text);
  return true;
}

// The new contents are written beside the store under a name that carries
// the writer's process id, so that what a killed writer left is known as
// stale once that process is gone.
constexpr const char* kPartInfix = ".part-";

// Writes the text to a new file in the store's own folder, because a rename cannot cross file
// systems. On any failure the old store stays as it was and the new file is removed.
bool WriteReplacing(const std::string& path, const std::string& text) {
  std::string tmpl = path + kPartInfix + std::to_string(::getpid()) + "-XXXXXX";
  // Replaces the X's in `tmpl` itself, which is why the rename and unlink below can use it as the
  // file's name.
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else done += size_t(w);
  }
  // The data must reach the disk before the rename, or a crash could leave the store's name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // Close stands first so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmpl.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

// The process id in `name` when it is a temporary file of ours for the store
// whose file name is `store`: store + ".part-" + decimal id + "-" + the six
// letters and digits the unique-name maker adds. -1 otherwise.
long TemporaryWriter(const std::string& name, const std::string& store) {
  std::string prefix = store + kPartInfix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  size_t i = prefix.size(), digits = 0;
  long pid = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i, ++digits) {
    // Nine digits at most, so `pid` cannot overflow even a 32-bit long.
    if (digits == 9) return -1;
    pid = pid * 10 + (name[i] - '0');
  }
  // For the store "store.txt", "store.txt.part-1234-a1B2c3" gives 1234; a suffix of five or seven
  // characters gives -1.
  if (digits == 0 || i >= name.size() || name[i] != '-' || name.size() - i - 1 != 6) return -1;
  for (++i; i < name.size(); ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return -1;
  }
  return pid;
}

// Runs `change` on the current contents under the store's lock and writes
// the result when `change` reports a change. Returns what `change` returned,
// or false when the store could not be read or written.
bool Modify(const std::string& path, const std::function<bool(RDocument&, bool& changed)>& change) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error is not looked at here: without the folder, opening the lock file fails next.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The lock is on a file of its own because each write puts a new file in the store's place; a
  // lock on the store itself would stay with the replaced one.
  int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return false;
  while (::flock(lock, LOCK_EX) != 0) {
    if (errno != EINTR) { ::close(lock); return false; }
  }
  RDocument doc;
  bool result = false;
  if (Load(path, doc)) {
    bool changed = false;
    result = change(doc, changed);
    if (changed && !WriteReplacing(path, Format(doc))) result = false;
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return result;
}

// The first match wins when a file holds the same key twice. The pointer goes into `doc.keys` and
// is invalid once a key is added or erased.
RKey* FindKey(RDocument& doc, const Parts& parts) {
  for (auto& key : doc.keys)
    if (SameKey(key.parts, parts)) return &key;
  return nullptr;
}

RLine* FindValue(RKey& key, const std::string& name) {
  for (auto& line : key.lines)
    if (!line.raw && SameName(line.name, name)) return &line;
  return nullptr;
}

}  // namespace

CStore::CStore(std::string filePath) : path_(std::move(filePath)) {}

std::string CStore::DefaultPath() {
  if (const char* v = std::getenv("VANTORQ_STORE"); v && *v) return v;
  // A relative path in this variable is passed over; VANTORQ_STORE is taken as it stands.
  if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && *v == '/') return std::string(v) + "/vantorq/store.txt";
  std::string home;
  if (const char* v = std::getenv("HOME"); v && *v) home = v;
  else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  return home + "/.config/vantorq/store.txt";
}

bool CStore::KeyExists(const std::string& key) const {
  RDocument doc;
  return Load(path_, doc) && FindKey(doc, SplitKey(key)) != nullptr;
}

bool CStore::CreateKey(const std::string& key) {
  Parts parts = SplitKey(key);
  return Modify(path_, [&](RDocument& doc, bool& changed) {
    if (!FindKey(doc, parts)) {
      doc.keys.push_back(RKey{parts, {}});
      changed = true;
    }
    return true;
  });
}

bool CStore::DeleteKey(const std::string& key) {
  Parts parts = SplitKey(key);
  return Modify(path_, [&](RDocument& doc, bool& changed) {
    for (size_t i = 0; i < doc.keys.size(); ++i) {
      if (SameKey(doc.keys[i].parts, parts)) {
        // Comments and unreadable lines under the key go with it.
        doc.keys.erase(doc.keys.begin() + long(i));
        changed = true;
        return true;
      }
    }
    return false;
  });
}

std::optional<CStore::RValueData> CStore::Read(const std::string& key, const std::string& name) const {
  RDocument doc;
  if (!Load(path_, doc)) return std::nullopt;
  RKey* k = FindKey(doc, SplitKey(key));
  if (!k) return std::nullopt;
  RLine* line = FindValue(*k, name);
  if (!line) return std::nullopt;
  return line->value;
}

std::optional<std::string> CStore::ReadString(const std::string& key, const std::string& name) const {
  auto v = Read(key, name);
  if (!v || v->type != Type::String) return std::nullopt;
  return v->str;
}

std::optional<int32_t> CStore::ReadDword(const std::string& key, const std::string& name) const {
  auto v = Read(key, name);
  if (!v || v->type != Type::Dword) return std::nullopt;
  return v->dword;
}

std::optional<std::vector<uint8_t>> CStore::ReadBinary(const std::string& key, const std::string& name) const {
  auto v = Read(key, name);
  if (!v || v->type != Type::Binary) return std::nullopt;
  return v->binary;
}

// An existing value keeps its line and the spelling of its name; a new one goes to the end of the
// key. The file is rewritten even when the value is the same.
bool CStore::Write(const std::string& key, const std::string& name, const RValueData& value) {
  Parts parts = SplitKey(key);
  return Modify(path_, [&](RDocument& doc, bool& changed) {
    RKey* k = FindKey(doc, parts);
    if (!k) {
      doc.keys.push_back(RKey{parts, {}});
      k = &doc.keys.back();
    }
    if (RLine* existing = FindValue(*k, name)) {
      existing->value = value;
    } else {
      RLine added;
      added.name = name;
      added.value = value;
      k->lines.push_back(std::move(added));
    }
    changed = true;
    return true;
  });
}

// `change` runs while the lock is held, so it must not call a method that changes the same store:
// that call would wait for this lock forever. It must also leave `values` at least as long as
// `names`, since both are walked by one index.
bool CStore::UpdateValues(const std::string& key, const std::vector<std::string>& names, const ValueUpdate& change) {
  Parts parts = SplitKey(key);
  return Modify(path_, [&](RDocument& doc, bool& changed) {
    std::vector<std::optional<RValueData>> values(names.size());
    RKey* k = FindKey(doc, parts);
    for (size_t i = 0; k && i < names.size(); ++i)
      if (RLine* line = FindValue(*k, names[i])) values[i] = line->value;
    // Refusing comes before the key is added, so nothing is created or written.
    if (!change(values)) return false;
    if (!k) {
      doc.keys.push_back(RKey{parts, {}});
      k = &doc.keys.back();
    }
    for (size_t i = 0; i < names.size(); ++i) {
      // An entry left or made empty is skipped: a value already in the store stays and is not
      // deleted.
      if (!values[i]) continue;
      if (RLine* existing = FindValue(*k, names[i])) {
        existing->value = *values[i];
      } else {
        RLine added;
        added.name = names[i];
        added.value = *values[i];
        k->lines.push_back(std::move(added));
      }
    }
    changed = true;
    return true;
  });
}

bool CStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
  RValueData v;
  v.type = Type::String;
  v.str = value;
  return Write(key, name, v);
}

bool CStore::WriteDword(const std::string& key, const std::string& name, int32_t value) {
  RValueData v;
  v.type = Type::Dword;
  v.dword = value;
  return Write(key, name, v);
}

bool CStore::WriteBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value) {
  RValueData v;
  v.type = Type::Binary;
  v.binary = value;
  return Write(key, name, v);
}

bool CStore::RemoveStaleTemporaries() const {
  // Opened without O_CREAT, so that a cleanup at start does not create a lock file.
  int lock = ::open((path_ + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  if (lock < 0) return true;  // never written: nothing can be left
  // Under the lock no one is between writing a temporary file and renaming
  // it; a writer that holds it now is left alone, not waited for.
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    return false;
  }
  std::filesystem::path p(path_);
  std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
  std::string store = p.filename().string();
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      long pid = TemporaryWriter(name, store);
      // Skips other files, this process's own and those of writers still running.
      if (pid < 0 || pid == long(::getpid()) || ProcessExists(pid)) continue;
      struct stat st {};
      // Looks at the entry itself and not at a link's target, and removes regular files only.
      if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return true;
}

bool CStore::DeleteValue(const std::string& key, const std::string& name) {
  Parts parts = SplitKey(key);
  return Modify(path_, [&](RDocument& doc, bool& changed) {
    RKey* k = FindKey(doc, parts);
    if (!k) return false;
    for (size_t i = 0; i < k->lines.size(); ++i) {
      if (!k->lines[i].raw && SameName(k->lines[i].name, name)) {
        k->lines.erase(k->lines.begin() + long(i));
        changed = true;
        return true;
      }
    }
    return false;
  });
}

}  // namespace platform
