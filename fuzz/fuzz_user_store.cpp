// Arbitrary bytes as the per-user store file (a damaged or hand-edited
// one): reading it never fails the runner, and a value written into it
// reads back as written, beside whatever the file held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("vq_fuzz_store_" + std::to_string(::getpid()) + ".txt")).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  platform::CStore store(path);
  // A key and a value name the file may hold: its first line's text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string first = text.substr(0, text.find('\n'));
  store.KeyExists(first);
  store.Read(first, first);
  store.ReadDword("Software\\Vantorq", first);
  const std::string written = "a value with %, =, [, ] and\na line end";
  if (store.WriteString("fuzz\\written", "name", written)) {
    const auto back = store.ReadString("fuzz\\written", "name");
    if (!back || *back != written) __builtin_trap();
    if (!store.DeleteValue("fuzz\\written", "name") || store.ValueExists("fuzz\\written", "name")) __builtin_trap();
  }
  std::vector<uint8_t> bytes = {0, 1, 2, 255};
  if (store.WriteBinary(first, "bin", bytes) && store.ReadBinary(first, "bin") != bytes) __builtin_trap();
  return 0;
}
