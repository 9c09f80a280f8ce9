// The game library's text readers: every data-structure text reader and
// the INI text model with its number parser, on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_stream.h"
#include "library/data_structures.h"
#include "library/ini_files.h"

namespace {

// Reads the text into a structure of each kind; a text that reads must
// write back and read again to the same text.
template <class T>
void ReadAll(const std::string& text) {
  T ds;
  if (!ReadText(ds, text)) return;
  std::string again = WriteText(ds);
  T copy;
  if (!ReadText(copy, again) || WriteText(copy) != again) __builtin_trap();
}

template <class... T>
void ReadEveryKind(const std::string& text) {
  (ReadAll<T>(text), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Once as the text itself, once as the stream it would encode, so that
  // the readers see well-formed hexadecimal with arbitrary content.
  std::string hex = CStream(std::vector<uint8_t>(data, data + size)).ToHex();
  for (const std::string* t : {&text, &hex})
    ReadEveryKind<CDS_Stack, CDS_Queue, CDS_List, CDS_Map, CDS_Priority, CDS_Grid>(*t);

  CIniText ini(text);
  std::string first = text.substr(0, text.find('\n'));
  (void)ini.Read(first, first);
  (void)ini.SectionExists(first);
  ini.Write(first, "key", first);
  ini.DeleteKey(first, "key");
  ini.DeleteSection(first);
  CIniText again(ini.Text());
  (void)again.Text();
  (void)ParseIniReal(text);
  (void)FormatIniReal(ParseIniReal(text));
  return 0;
}
