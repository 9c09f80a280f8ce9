// The shell's own records of the game data: included files and the game
// information. The resource lists are resource_list.h's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/resource_list.h"

class CStream;
struct RIncludeContext;

// An included file (section 13).
struct CIncludedFile {
  std::string fileName;
  std::string sourcePath;
  bool hasData = false;
  int32_t size = 0;
  bool stored = false;
  std::vector<uint8_t> contents;
  int32_t exportKind = 2;  // 0 none, 1 temporary folder, 2 working directory, 3 chosen folder
  std::string exportFolder;
  bool overwrite = false;
  bool freeAfterExport = true;
  bool removeAtEnd = true;
  // Set when this run wrote the configured export (not stored): only such a
  // file is removed at the end, never one that was there before.
  bool writtenByRun = false;

  bool Load(CStream& s);
  void Save(CStream& s) const;

  // Operations of the game (library/included_files.cpp). Names and folders are game
  // paths; they reach the file system through the path layer.
  void ExportAsConfigured(const RIncludeContext& ctx);
  bool ExportTo(const std::string& gamePath) const;
  void Discard();
  void RemoveExported(const RIncludeContext& ctx) const;
};

// The game information (section 14).
struct RGameInfo {
  int32_t color = 0xFFFFE1;
  bool inGameWindow = false;
  std::string caption = "Game Information";
  int32_t left = -1, top = -1, width = 600, height = 400;
  bool border = true, sizeable = true, onTop = false, freeze = true;
  std::string text;  // rich text

  void Load(CStream& s);  // the content of the section's compressed block
  void Save(CStream& s) const;
};
