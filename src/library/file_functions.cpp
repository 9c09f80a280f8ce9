/*
 * Script functions for binary and text files, folder management, folder searches and file name
 * parts, bound to their script names by the table near the end. Open files live in the shared file
 * state: binary and text files have separate slot arrays, a script handle is a slot index from 1
 * up, and text slot 0 is the default text file. A handler turns its handle into a descriptor or
 * stream, reports an error if the slot does not fit, and otherwise works at the file's current
 * position. Opening for writing, creating, deleting, renaming and copying need a permit first;
 * later writes rely on the one given at opening.
 */
#include "library/file_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "library/game_writes.h"
#include "library/library_functions.h"
#include "library/library_state.h"
#include "platform/files.h"
#include "platform/game_paths.h"
#include "platform/run_environment.h"

namespace fs = std::filesystem;

namespace {

RFileState& Files() { return LibraryState().files; }

std::string Host(const std::string& gamePath) { return platform::HostPath(gamePath); }

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

// Passes false, so the error is not fatal and the handler's preset result stands. It returns void,
// which lets handlers leave with "return Report(...)".
void Report(const std::string& message) { ReportError(message, false); }

// Something that is not a file (a folder, pipe or device) has this name:
// the file functions fail on it rather than open it, which for a pipe
// would wait for ever.
bool NotAFile(const std::string& host) {
  struct stat st {};
  // A missing name gives false, so callers may go on and create it. stat follows links, so a link
  // to a plain file counts as a file.
  return ::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// ---- Binary files ------------------------------------------------------------

int BinFd(const RValue& handle) {
  // Slots store the descriptor plus one, so that 0 can mean free although 0 is itself a valid
  // descriptor. Slot 3 holding 8 gives descriptor 7; a handle out of range or a free slot gives
  // -1.
  int64_t h = Int(handle);
  if (h < 1 || h >= kFileSlots || Files().bin[size_t(h)] == 0) return -1;
  return Files().bin[size_t(h)] - 1;
}

VQ_HANDLER(F_FileBinOpen) {
  // Set first, so that every early return below leaves -1 as the handle.
  result.SetReal(-1);
  const std::string& name = args[0].Str();
  int64_t mode = Int(args[1]);
  size_t slot = 1;
  while (slot < kFileSlots && Files().bin[slot] != 0) ++slot;
  if (slot >= kFileSlots) return Report("Cannot open another file (maximum exceeded).");
  std::string host = Host(name);
  int fd = -1;
  if (mode == 0 && platform::FileExists(host)) {
    fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);  // reading needs no permit
  } else if (mode != 0 || !NotAFile(host)) {
    // Writing, and creating a missing file even for reading, change the disk.
    auto permit = PermitWrite("In secure mode you cannot write file " + name, {name});
    // The refusal has already been reported while the permit was decided, so a second message here
    // would be a duplicate.
    if (!permit) return;
    // There is no O_TRUNC, so existing contents survive opening in any mode; emptying a file takes
    // F_FileBinRewrite. For a folder, pipe or device fd stays -1 and the error below is reported.
    if (!NotAFile(host)) fd = permit->OpenDescriptor(host, (mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR) | O_CREAT);
  }
  if (fd < 0) return Report("Error opening binary file.");
  Files().bin[slot] = fd + 1;
  result.SetReal(double(slot));
}

VQ_HANDLER(F_FileBinRewrite) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("Trying to rewrite unopened file.");
  // ftruncate leaves the file position where it was. Without the seek, a write after rewriting at
  // position 100 would put 100 zero bytes before the new data.
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) Report("Error rewriting file.");
}

VQ_HANDLER(F_FileBinClose) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("Trying to close unopened file.");
  // The slot is freed before closing, so it can be used again even when close reports an error.
  Files().bin[size_t(Int(args[0]))] = 0;
  if (::close(fd) != 0) Report("Error closing file.");
}

VQ_HANDLER(F_FileBinSize) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("File is not opened.");
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Report("Error retrieving file size.");
  result.SetReal(double(st.st_size));
}

VQ_HANDLER(F_FileBinPosition) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("File is not opened.");
  // Seeking by 0 from the current position moves nothing and returns the offset.
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0) return Report("Error retrieving file position.");
  result.SetReal(double(pos));
}

VQ_HANDLER(F_FileBinSeek) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("File is not opened.");
  int64_t pos = Int(args[1]);
  // A position beyond the end is accepted by lseek; the file grows only when something is written
  // there.
  if (pos < 0 || ::lseek(fd, off_t(pos), SEEK_SET) < 0) Report("Error seeking.");
}

VQ_HANDLER(F_FileBinReadByte) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("File is not opened.");
  uint8_t b = 0;
  // At the end of the file read returns 0, which is reported as an error like a real failure. The
  // result is then left unset by this handler.
  if (::read(fd, &b, 1) != 1) return Report("Error reading byte.");
  result.SetReal(b);
}

VQ_HANDLER(F_FileBinWriteByte) {
  int fd = BinFd(args[0]);
  if (fd < 0) return Report("File is not opened.");
  // Keeps the low eight bits, so 257 is written as 1 and -1 as 255. Going through uint64_t makes
  // the wrap of negative values well defined.
  uint8_t b = uint8_t(uint64_t(Int(args[1])));
  if (::write(fd, &b, 1) != 1) Report("Error writing byte.");
}

// ---- Text files ----------------------------------------------------------------

// Opens slot `slot` for reading, writing or appending. False (after any
// message) when it failed; a missing file for reading fails silently.
bool OpenText(size_t slot, const std::string& name, int how) {
  std::string host = Host(name);
  std::FILE* f = nullptr;
  if (how == 1) {
    // Leaves before the message further down, which is how a missing file stays silent. No permit
    // is asked for reading.
    if (!platform::FileExists(host)) return false;
    f = std::fopen(host.c_str(), "rb");
  } else {
    std::string refusal = how == 2 ? "In secure mode you cannot write file " : "In secure mode you cannot append to file ";
    auto permit = PermitWrite(refusal + name, {name});
    if (!permit) return false;
    if (!NotAFile(host)) f = permit->OpenStream(host, how == 2 ? "wb" : "ab");
  }
  if (!f) {
    Report(how == 1 ? "Error opening file for reading." : how == 2 ? "Error opening file for writing."
                                                                  : "Error opening file for appending.");
    return false;
  }
  // Overwrites the slot without closing what it held, so callers must pass a closed slot:
  // OpenHandle searches for one and OpenDefault closes slot 0 first. A failed opening never gets
  // here and leaves the slot untouched.
  Files().text[slot] = RTextFile{how == 1 ? TEXT_READ : TEXT_WRITE, f};
  return true;
}

bool CloseText(size_t slot) {
  RTextFile& t = Files().text[slot];
  bool ok = true;
  // fclose writes out what is still buffered, so its failure can mean lost text. The stream is
  // gone either way, hence the slot is reset whatever the outcome, and a slot without a stream
  // counts as closed well.
  if (t.file) ok = std::fclose(t.file) == 0;
  t = RTextFile{};
  return ok;
}

void OpenHandle(RValue* args, RValue& result, int how) {
  result.SetReal(-1);
  // The search starts at 1 because slot 0 belongs to the default text file and must not be handed
  // out as a handle.
  size_t slot = 1;
  while (slot < kFileSlots && Files().text[slot].state != TEXT_CLOSED) ++slot;
  if (slot >= kFileSlots) return Report("Cannot open another file (maximum exceeded).");
  if (OpenText(slot, args[0].Str(), how)) result.SetReal(double(slot));
}

// The slot of a handle argument in the wanted state, or null.
std::FILE* TextFile(const RValue& handle, int state) {
  int64_t h = Int(handle);
  // Asking for the exact state rejects closed slots and also keeps a file opened for writing from
  // being read, and the reverse.
  if (h < 1 || h >= kFileSlots || Files().text[size_t(h)].state != state) return nullptr;
  return Files().text[size_t(h)].file;
}
std::FILE* DefaultFile(int state) {
  return Files().text[0].state == state ? Files().text[0].file : nullptr;
}

bool AtLineEnd(std::FILE* f) {
  int c = std::getc(f);
  // The end of the file counts as a line end, which is what stops the loop in ReadTextReal on a
  // last line without a line break.
  if (c == EOF) return true;
  // Peeking pushes back one character, the amount the C library guarantees, so the read position
  // is unchanged for the caller.
  std::ungetc(c, f);
  return c == '\r' || c == '\n';
}
bool AtEnd(std::FILE* f) {
  int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return false;
}

std::string ReadRestOfLine(std::FILE* f) {
  std::string s;
  int c;
  while ((c = std::getc(f)) != EOF) {
    // The line break is put back, not consumed. Reading again gives an empty string until SkipLine
    // moves on to the next line.
    if (c == '\r' || c == '\n') { std::ungetc(c, f); break; }
    s += char(c);
  }
  return s;
}

void SkipLine(std::FILE* f) {
  int c;
  while ((c = std::getc(f)) != EOF) {
    if (c == '\n') return;
    if (c == '\r') {
      // A lone CR ends a line as well as CR LF. The character after the CR is taken only if it is
      // LF; otherwise it begins the next line and is put back.
      int d = std::getc(f);
      if (d != '\n' && d != EOF) std::ungetc(d, f);
      return;
    }
  }
}

// Digits with "." or "," as decimal separator; no exponent; "-" before the
// number flips the sign; the character that stops the number is consumed.
double ReadTextReal(std::FILE* f) {
  // d is 1 until a separator is met and then holds the divisor of the next decimal. For "12.5" v
  // goes 1, 12, the point makes d 10, and the 5 adds 0.5.
  double v = 0, sign = 1, d = 1;
  while (!AtLineEnd(f)) {
    int c = std::getc(f);
    // Once v is not 0, a blank or a minus falls through to the break: "12 7" gives 12, and the
    // next call gives 7.
    if ((c == ' ' || c == '\t') && v == 0) continue;
    if (c == '-' && v == 0) { sign = -sign; continue; }
    if (c >= '0' && c <= '9') {
      if (d == 1) v = 10 * v + (c - '0');
      else { v += (c - '0') / d; d *= 10; }
    } else if (c == '.' || c == ',') {
      d *= 10;
    } else {
      break;
    }
  }
  return sign * v;
}

void WriteAndFlush(std::FILE* f, const std::string& s) {
  // Flushing after each write hands the text to the system at once, so the same file opened
  // through another slot can already see it.
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}

constexpr const char* kNotForReading = "File is not opened for reading.";
constexpr const char* kNotForReadingShort = "File not opened for reading.";
constexpr const char* kNotForWriting = "File not opened for writing.";

VQ_HANDLER(F_TextOpenRead) { OpenHandle(args, result, 1); }
VQ_HANDLER(F_TextOpenWrite) { OpenHandle(args, result, 2); }
VQ_HANDLER(F_TextOpenAppend) { OpenHandle(args, result, 3); }
VQ_HANDLER(F_TextClose) {
  int64_t h = Int(args[0]);
  if (h < 1 || h >= kFileSlots) return Report("Trying to close unexisting text file.");
  // Closing an already closed slot in range is silently accepted; only a handle outside the range
  // is an error.
  if (Files().text[size_t(h)].state == TEXT_CLOSED) return;
  if (!CloseText(size_t(h))) Report("Error closing file.");
}
VQ_HANDLER(F_TextEof) {
  std::FILE* f = TextFile(args[0], TEXT_READ);
  if (!f) return Report(kNotForReading);
  result.SetReal(AtEnd(f) ? 1 : 0);
}
VQ_HANDLER(F_TextEoln) {
  std::FILE* f = TextFile(args[0], TEXT_READ);
  if (!f) return Report(kNotForReading);
  result.SetReal(AtLineEnd(f) ? 1 : 0);
}
VQ_HANDLER(F_TextReadString) {
  std::FILE* f = TextFile(args[0], TEXT_READ);
  if (!f) return Report(kNotForReading);
  result.SetString(ReadRestOfLine(f));
}
VQ_HANDLER(F_TextReadReal) {
  std::FILE* f = TextFile(args[0], TEXT_READ);
  if (!f) return Report(kNotForReading);
  result.SetReal(ReadTextReal(f));
}
VQ_HANDLER(F_TextReadln) {
  std::FILE* f = TextFile(args[0], TEXT_READ);
  if (!f) return Report(kNotForReading);
  SkipLine(f);
}
VQ_HANDLER(F_TextWriteString) {
  std::FILE* f = TextFile(args[0], TEXT_WRITE);
  if (!f) return Report(kNotForWriting);
  WriteAndFlush(f, args[1].Str());
}
VQ_HANDLER(F_TextWriteReal) {
  std::FILE* f = TextFile(args[0], TEXT_WRITE);
  if (!f) return Report(kNotForWriting);
  // The formatted number starts with a space, so numbers written one after another stay apart and
  // ReadTextReal, which skips leading blanks, can read them back in turn.
  WriteAndFlush(f, FormatTextReal(args[1].real));
}
VQ_HANDLER(F_TextWriteln) {
  std::FILE* f = TextFile(args[0], TEXT_WRITE);
  if (!f) return Report(kNotForWriting);
  // The pair is written explicitly because a stream on this platform does not translate line ends;
  // SkipLine consumes both characters as one line break.
  WriteAndFlush(f, "\r\n");
}

// The default text file (slot 0).
void OpenDefault(const std::string& name, int how) {
  // The previous default file is closed before the new one is tried, so if the opening fails no
  // default file is open at all.
  if (Files().text[0].state != TEXT_CLOSED) CloseText(0);
  OpenText(0, name, how);
}
VQ_HANDLER(F_OpenRead) { OpenDefault(args[0].Str(), 1); }
VQ_HANDLER(F_OpenWrite) { OpenDefault(args[0].Str(), 2); }
VQ_HANDLER(F_OpenAppend) { OpenDefault(args[0].Str(), 3); }
VQ_HANDLER(F_Close) {
  if (Files().text[0].state != TEXT_CLOSED && !CloseText(0)) Report("Error closing file.");
}
VQ_HANDLER(F_Eof) {
  std::FILE* f = DefaultFile(TEXT_READ);
  if (!f) return Report(kNotForReading);
  result.SetReal(AtEnd(f) ? 1 : 0);
}
VQ_HANDLER(F_Eoln) {
  std::FILE* f = DefaultFile(TEXT_READ);
  if (!f) return Report(kNotForReading);
  result.SetReal(AtLineEnd(f) ? 1 : 0);
}
VQ_HANDLER(F_ReadString) {
  std::FILE* f = DefaultFile(TEXT_READ);
  if (!f) return Report(kNotForReadingShort);
  result.SetString(ReadRestOfLine(f));
}
VQ_HANDLER(F_ReadReal) {
  std::FILE* f = DefaultFile(TEXT_READ);
  if (!f) return Report(kNotForReadingShort);
  result.SetReal(ReadTextReal(f));
}
VQ_HANDLER(F_Readln) {
  std::FILE* f = DefaultFile(TEXT_READ);
  if (!f) return Report(kNotForReadingShort);
  SkipLine(f);
}
VQ_HANDLER(F_WriteString) {
  std::FILE* f = DefaultFile(TEXT_WRITE);
  if (!f) return Report(kNotForWriting);
  WriteAndFlush(f, args[0].Str());
}
VQ_HANDLER(F_WriteReal) {
  std::FILE* f = DefaultFile(TEXT_WRITE);
  if (!f) return Report(kNotForWriting);
  WriteAndFlush(f, FormatTextReal(args[0].real));
}
VQ_HANDLER(F_Writeln) {
  std::FILE* f = DefaultFile(TEXT_WRITE);
  if (!f) return Report(kNotForWriting);
  WriteAndFlush(f, "\r\n");
}

// ---- Files and folders -----------------------------------------------------------

VQ_HANDLER(F_FileExists) {
  std::error_code ec;
  // The error_code form reports failure as false instead of throwing, and a folder of that name
  // gives 0.
  result.SetReal(fs::is_regular_file(Host(args[0].Str()), ec) ? 1 : 0);
}
VQ_HANDLER(F_FileDelete) {
  const std::string& n = args[0].Str();
  auto permit = PermitWrite("In Secure mode you cannot delete file " + n, {n});
  if (!permit) return;
  std::string host = Host(n);
  // The permit is asked before the file is looked up, so secure mode refuses even a missing name.
  // With a permit, a missing file is passed over without a message.
  if (platform::FileExists(host)) permit->Delete(host);
}
VQ_HANDLER(F_FileRename) {
  const std::string &a = args[0].Str(), &b = args[1].Str();
  auto permit = PermitWrite("In Secure mode you cannot rename file " + a + " into " + b, {a, b});
  if (!permit) return;
  std::string from = Host(a), to = Host(b);
  std::error_code ec;
  // rename would replace an existing target, so anything already bearing the new name stops the
  // operation. symlink_status looks at the name itself, so even a link pointing nowhere counts as
  // taken.
  if (!fs::exists(fs::symlink_status(to, ec)) && platform::FileExists(from)) permit->Rename(from, to);
}
VQ_HANDLER(F_FileCopy) {
  const std::string &a = args[0].Str(), &b = args[1].Str();
  auto permit = PermitWrite("In Secure mode you cannot copy file " + a + " to " + b, {a, b});
  if (!permit) return;
  // Only a file is copied (a folder, device or pipe fails silently), through
  // a new file and a rename, so that the copy is whole or absent.
  std::vector<uint8_t> bytes;
  std::string from = Host(a);
  // Unlike a rename, a copy replaces a file already at the target. The source is read completely
  // first, so a failed read leaves the target alone.
  if (platform::FileExists(from) && platform::ReadWholeFile(from, bytes)) permit->WriteWhole(Host(b), bytes);
}
VQ_HANDLER(F_DirectoryExists) { result.SetReal(platform::DirectoryExists(Host(args[0].Str())) ? 1 : 0); }
VQ_HANDLER(F_DirectoryCreate) {
  const std::string& n = args[0].Str();
  if (auto permit = PermitWrite("In Secure mode you cannot create directory " + n, {n})) permit->CreateDirectories(Host(n));
}

// Attributes as the games' system knows them: names starting with a dot
// are hidden (not the entries "." and ".."), read-only is a file the owner
// may not write, and every plain file carries the archive bit.
enum { FA_READONLY = 1, FA_HIDDEN = 2, FA_SYSFILE = 4, FA_VOLUMEID = 8, FA_DIRECTORY = 16, FA_ARCHIVE = 32 };
int Attributes(const std::string& host, const std::string& name, bool& exists) {
  struct stat st {};
  exists = ::stat(host.c_str(), &st) == 0;
  if (!exists) return 0;
  int a = 0;
  if (S_ISDIR(st.st_mode)) a |= FA_DIRECTORY;
  else a |= FA_ARCHIVE;
  // Tests the owner's permission bit, not whether this process could write, and applies to folders
  // too. FA_SYSFILE and FA_VOLUMEID are never set here.
  if (!(st.st_mode & S_IWUSR)) a |= FA_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FA_HIDDEN;
  return a;
}

// Folds only A to Z whatever the locale, so bytes of other letters must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Wildcards "*" and "?", ignoring ASCII case as the games' file system did.
bool MaskMatches(const char* m, const char* s) {
  for (; *m; ++m, ++s) {
    if (*m == '*') {
      while (m[1] == '*') ++m;
      // Tries the rest of the mask at each later position, including the end of the name, so "*"
      // also matches nothing. For "*.txt" and "a.TXT" the rest fails at "a" and matches at ".TXT".
      // This loop always returns, so the code below handles single characters only.
      for (const char* t = s;; ++t) {
        if (MaskMatches(m + 1, t)) return true;
        if (!*t) return false;
      }
    }
    // "?" needs a character to match and takes exactly one byte, so a letter stored as several
    // bytes needs several of them.
    if (!*s || (*m != '?' && LowerAscii(*m) != LowerAscii(*s))) return false;
  }
  return !*s;
}

VQ_HANDLER(F_FindFirst) {
  RFileSearch& s = Files().search;
  // Starting a search drops the previous one, even if the new one finds nothing. There is a single
  // search state, so searches cannot be nested.
  s = RFileSearch{};
  std::string mask = args[0].Str();
  // Splits after the last delimiter: "data\*.txt" gives the folder "data\" and the pattern
  // "*.txt". Wildcards are honoured only in the last part.
  size_t cut = mask.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? "" : mask.substr(0, cut + 1);
  std::string pattern = mask.substr(cut == std::string::npos ? 0 : cut + 1);
  std::string hostFolder = folder.empty() ? std::string() : Host(folder);
  if (hostFolder.empty()) hostFolder.assign(1, '.');
  int attr = int(Int(args[1]));
  // The special attributes the caller did not ask for. With 0 folders and hidden names are left
  // out; with 16 the value is 14, so a folder (16) passes and a hidden file (2 + 32) does not.
  // Read-only and archive never exclude a name.
  int lacking = ~attr & (FA_HIDDEN | FA_SYSFILE | FA_VOLUMEID | FA_DIRECTORY);
  // directory_iterator leaves these two entries out, so they are added by hand and stay in front
  // of the sorted names.
  std::vector<std::string> names = {".", ".."};
  std::error_code ec;
  for (fs::directory_iterator it(hostFolder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // A folder that exists but cannot be listed keeps its two dot entries; a missing folder yields
  // nothing.
  if (ec && !platform::DirectoryExists(hostFolder)) names.clear();
  // Directory order is arbitrary, so sorting makes results repeatable. The min keeps the start
  // within range when the list was just cleared.
  std::sort(names.begin() + std::min<size_t>(2, names.size()), names.end());
  for (const std::string& n : names) {
    if (!MaskMatches(pattern.c_str(), n.c_str())) continue;
    bool exists = false;
    int a = Attributes(hostFolder + "/" + n, n, exists);
    // The whole result is collected now, so files created or deleted between calls of F_FindNext
    // do not disturb the walk.
    if (exists && (a & lacking) == 0) s.names.push_back(n);
  }
  s.active = !s.names.empty();
  if (s.active) {
    result.SetString(s.names[0]);
    s.next = 1;
  } else {
    result.SetString("");
  }
}
VQ_HANDLER(F_FindNext) {
  RFileSearch& s = Files().search;
  // After the last name, or without a search, this gives an empty string however often it is
  // called.
  result.SetString(s.active && s.next < s.names.size() ? s.names[s.next++] : "");
}
VQ_HANDLER(F_FindClose) { Files().search = RFileSearch{}; }

VQ_HANDLER(F_FileAttributes) {
  const std::string& n = args[0].Str();
  bool exists = false;
  int a = Attributes(Host(n), FilenameName(n), exists);
  // Gives -1 for a missing name, 1 if at least one of the asked bits is set and 0 if none is.
  // Asking for 3 on a hidden, writable file gives 1.
  result.SetReal(!exists ? -1 : (a & int(Int(args[1]))) ? 1 : 0);
}

VQ_HANDLER(F_FilenameName) { result.SetString(FilenameName(args[0].Str())); }
VQ_HANDLER(F_FilenamePath) { result.SetString(FilenamePath(args[0].Str())); }
VQ_HANDLER(F_FilenameDir) { result.SetString(FilenameDir(args[0].Str())); }
VQ_HANDLER(F_FilenameDrive) { result.SetString(FilenameDrive(args[0].Str())); }
VQ_HANDLER(F_FilenameExt) { result.SetString(FilenameExt(args[0].Str())); }
VQ_HANDLER(F_FilenameChangeExt) { result.SetString(FilenameChangeExt(args[0].Str(), args[1].Str())); }

// Every drive letter lives in the work folder (the path layer's rule), so
// the space measured is that of the working directory's file system.
void DiskSpace(int argc, RValue* args, RValue& result, bool free) {
  result.SetReal(-1);
  if (argc >= 1 && !args[0].Str().empty()) {
    char c = args[0].Str()[0];
    // A first character that is not a letter cannot name a drive and leaves the result at -1; the
    // rest of the string is ignored.
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return;
  }
  struct statvfs st {};
  if (::statvfs(".", &st) != 0) return;
  // Free space counts the blocks open to ordinary users, without those reserved for the superuser.
  // Both counts are in units of f_frsize. Multiplying as doubles avoids integer overflow on large
  // disks.
  double blocks = double(free ? st.f_bavail : st.f_blocks);
  result.SetReal(blocks * double(st.f_frsize));
}
VQ_HANDLER(F_DiskFree) { DiskSpace(argc, args, result, true); }
VQ_HANDLER(F_DiskSize) { DiskSpace(argc, args, result, false); }

// Each row gives the script name, the handler and the argument count, where -1 lets the count vary
// and the handler checks argc. A function that can ask for a permit must carry kWritesFiles;
// writes to a file already open do not ask again.
const RFunctionEntry kFunctions[] = {
    {"file_bin_open", &F_FileBinOpen, 2, kWritesFiles}, {"file_bin_rewrite", &F_FileBinRewrite, 1},
    {"file_bin_close", &F_FileBinClose, 1}, {"file_bin_size", &F_FileBinSize, 1},
    {"file_bin_position", &F_FileBinPosition, 1}, {"file_bin_seek", &F_FileBinSeek, 2},
    {"file_bin_read_byte", &F_FileBinReadByte, 1}, {"file_bin_write_byte", &F_FileBinWriteByte, 2},
    {"file_text_open_read", &F_TextOpenRead, 1}, {"file_text_open_write", &F_TextOpenWrite, 1, kWritesFiles},
    {"file_text_open_append", &F_TextOpenAppend, 1, kWritesFiles}, {"file_text_close", &F_TextClose, 1},
    {"file_text_eof", &F_TextEof, 1}, {"file_text_eoln", &F_TextEoln, 1},
    {"file_text_read_string", &F_TextReadString, 1}, {"file_text_read_real", &F_TextReadReal, 1},
    {"file_text_readln", &F_TextReadln, 1}, {"file_text_write_string", &F_TextWriteString, 2},
    {"file_text_write_real", &F_TextWriteReal, 2}, {"file_text_writeln", &F_TextWriteln, 1},
    {"file_open_read", &F_OpenRead, 1}, {"file_open_write", &F_OpenWrite, 1, kWritesFiles},
    {"file_open_append", &F_OpenAppend, 1, kWritesFiles}, {"file_close", &F_Close, 0},
    {"file_eof", &F_Eof, 0}, {"file_eoln", &F_Eoln, 0},
    {"file_read_string", &F_ReadString, 0}, {"file_read_real", &F_ReadReal, 0},
    {"file_readln", &F_Readln, 0}, {"file_write_string", &F_WriteString, 1},
    {"file_write_real", &F_WriteReal, 1}, {"file_writeln", &F_Writeln, 0},
    {"file_exists", &F_FileExists, 1}, {"file_delete", &F_FileDelete, 1, kWritesFiles},
    {"file_rename", &F_FileRename, 2, kWritesFiles}, {"file_copy", &F_FileCopy, 2, kWritesFiles},
    {"directory_exists", &F_DirectoryExists, 1}, {"directory_create", &F_DirectoryCreate, 1, kWritesFiles},
    {"file_find_first", &F_FindFirst, 2}, {"file_find_next", &F_FindNext, 0},
    {"file_find_close", &F_FindClose, 0}, {"file_attributes", &F_FileAttributes, 2},
    {"filename_name", &F_FilenameName, 1}, {"filename_path", &F_FilenamePath, 1},
    {"filename_dir", &F_FilenameDir, 1}, {"filename_drive", &F_FilenameDrive, 1},
    {"filename_ext", &F_FilenameExt, 1}, {"filename_change_ext", &F_FilenameChangeExt, 2},
    {"disk_free", &F_DiskFree, -1}, {"disk_size", &F_DiskSize, -1},
};

size_t LastDelimiter(const std::string& f) {
  // "/" is not a delimiter for the name functions, although F_FindFirst does split at it.
  size_t p = f.find_last_of("\\:");
  return p;
}

}  // namespace

std::string FormatTextReal(double x) {
  std::string s = " ";
  if (x < 0) s += '-';
  double a = std::fabs(x);
  double ip = std::floor(a);
  // The integer part is a 32-bit integer in the stored format; larger
  // magnitudes are written with all their digits rather than wrapped.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", ip);
  s += buf;
  // The decimals are cut from the exact binary fraction: with extended
  // precision 0.3 (just below three tenths) stays below 300000.
  int64_t f = int64_t(std::floor(static_cast<long double>(a - ip) * 1000000.0L));
  // Without decimals the point is left out too: 3 becomes " 3", while -2.5 becomes " -2.500000".
  // The width of six keeps leading zeros, so 0.05 does not turn into 0.5.
  if (f != 0) {
    std::snprintf(buf, sizeof buf, ".%06lld", static_cast<long long>(f));
    s += buf;
  }
  return s;
}

std::string FilenameName(const std::string& f) {
  size_t p = LastDelimiter(f);
  return p == std::string::npos ? f : f.substr(p + 1);
}
std::string FilenamePath(const std::string& f) {
  size_t p = LastDelimiter(f);
  return p == std::string::npos ? "" : f.substr(0, p + 1);
}
std::string FilenameDir(const std::string& f) {
  std::string path = FilenamePath(f);
  if (path.size() >= 1 && path.back() == '\\') {
    // The trailing backslash is dropped, so "C:\a\b.txt" gives "C:\a". It stays where it carries
    // meaning: in a root such as "C:\", alone, or after another backslash.
    bool keep = path.size() == 1 || path[path.size() - 2] == '\\' || path[path.size() - 2] == ':';
    if (!keep) path.pop_back();
  }
  return path;
}
std::string FilenameDrive(const std::string& f) {
  if (f.size() >= 2 && f[1] == ':') return f.substr(0, 2);
  if (f.size() >= 2 && f[0] == '\\' && f[1] == '\\') {
    // For a network name the drive is server and share: in "\\srv\share\x" the backslashes found
    // are at 5 and 11, giving "\\srv\share". A name that ends sooner is returned whole.
    size_t server = f.find('\\', 2);
    if (server == std::string::npos) return f;
    size_t share = f.find('\\', server + 1);
    return share == std::string::npos ? f : f.substr(0, share);
  }
  return "";
}
std::string FilenameExt(const std::string& f) {
  size_t dot = f.rfind('.');
  size_t delim = LastDelimiter(f);
  // A dot before the last delimiter belongs to a folder, so "a.b\c" has no extension.
  if (dot == std::string::npos || (delim != std::string::npos && dot < delim)) return "";
  return f.substr(dot);
}
std::string FilenameChangeExt(const std::string& f, const std::string& ext) {
  // Removes exactly what FilenameExt finds, then appends ext as given, so ext must bring its own
  // dot: "save.dat" with ".bak" gives "save.bak". A name without an extension just gains one.
  return f.substr(0, f.size() - FilenameExt(f).size()) + ext;
}

void CloseAllFiles() {
  RFileState& s = Files();
  // The loop variable refers to the slot itself, so setting it to 0 frees it; the descriptor is
  // one less than the stored value. fsync waits until binary data has reached the disk.
  for (int& fd : s.bin)
    if (fd != 0) { ::fsync(fd - 1); ::close(fd - 1); fd = 0; }
  // Starts at 0 to include the default file. Closed slots have no stream and pass through
  // CloseText unharmed.
  for (size_t i = 0; i < kFileSlots; ++i) CloseText(i);
  s.search = RFileSearch{};
}

std::span<const RFunctionEntry> FileFunctions() { return kFunctions; }
