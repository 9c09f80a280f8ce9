// INI files: the text model the ini_* functions read and change, and the
// number forms they use. A change rewrites the whole file through a new
// file and a rename, so a crash never leaves half an INI file.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The lines of one INI file. Sections "[name]" and keys "name=value" match
// ignoring ASCII case; blanks around names and values do not count, and a
// value in matching quotes reads without them. Lines that are neither stay
// as they are.
class CIniText {
 public:
  explicit CIniText(const std::string& text = "");
  std::string Text() const;  // "\r\n" after every line

  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  bool SectionExists(const std::string& section) const;
  void Write(const std::string& section, const std::string& key, const std::string& value);
  void DeleteKey(const std::string& section, const std::string& key);
  void DeleteSection(const std::string& section);

 private:
  // Line index of the section header, or -1.
  long FindSection(const std::string& section) const;
  // One past the section's last line.
  size_t SectionEnd(long header) const;
  long FindKey(long header, const std::string& key) const;
  std::vector<std::string> lines_;
};

// Reads a number as ini_read_real does: "." or "," for the fraction, "E"
// for the exponent, "-" anywhere negating; anything else ends it.
double ParseIniReal(const std::string& text);
// At most 15 significant digits, exponent form ("1E20") for very large
// and very small magnitudes.
std::string FormatIniReal(double x);

// Closes the INI file (program start).
void ResetIniFile();
