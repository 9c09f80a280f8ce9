// The game data: the settings, the first records and the sixteen sections,
// read into resource lists. Also writes them back, for the game builder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/background.h"
#include "gamedata/extension_package.h"
#include "gamedata/font.h"
#include "gamedata/game_settings.h"
#include "gamedata/helper_library.h"
#include "gamedata/object.h"
#include "gamedata/path.h"
#include "gamedata/room.h"
#include "gamedata/script.h"
#include "gamedata/shell_records.h"
#include "gamedata/sound.h"
#include "gamedata/sprite.h"
#include "gamedata/time_line.h"
#include "gamedata/trigger.h"

class CStream;

// Loading progress: a percentage and the text of the step.
using ProgressFn = std::function<void(int percent, const std::string& text)>;

struct CGameData {
  // First reads
  int32_t formatVersion = 800;
  bool debugMode = false;
  RGameSettings settings;
  std::string d3dxFileName = "D3DX8.dll";
  std::vector<uint8_t> d3dxFile = D3DXMarkerFile();

  // Plain body header
  bool reservedFlag = false;
  int32_t gameId = 0;
  std::array<uint8_t, 16> gameIdentifier{};

  // Sections, in stored order
  std::vector<CExtensionPackage> extensions;
  std::vector<std::unique_ptr<CTrigger>> triggers;  // null for an absent entry
  std::vector<std::pair<std::string, std::string>> constants;
  ResourceList<CSound> sounds;
  ResourceList<CSprite> sprites;
  ResourceList<CBackground> backgrounds;
  ResourceList<CPath> paths;
  ResourceList<CScript> scripts;
  ResourceList<CFont> fonts;
  ResourceList<CTimeLine> timeLines;
  ResourceList<CObject> objects;
  ResourceList<CRoom> rooms;
  int32_t lastInstanceId = 100000;
  int32_t lastTileId = 10000000;
  std::vector<CIncludedFile> includedFiles;
  RGameInfo gameInfo;
  std::vector<std::string> libraryInitCode;
  std::vector<int32_t> roomOrder;
};

// The game being played; null outside a game. Set by the program for the
// time a game runs; every subsystem reads its resources through it.
CGameData* GameData();
void SetGameData(CGameData* data);

// Reads the plain body (header and sections) into `data`. False at the first
// section that fails; read errors raise StreamError. `progress` may be empty.
bool ReadGameBody(CStream& body, CGameData& data, const ProgressFn& progress);
// Writes the plain body; `rng` chooses fillers and the packages' seeds.
void WriteGameBody(CStream& out, const CGameData& data, std::mt19937& rng);

// The magic number in front of the game data block, and where the search
// for it starts and how far it steps.
constexpr int32_t kGameMagic = 1234321;
constexpr size_t kSearchStart = 697344;
constexpr size_t kSearchStep = 10000;
constexpr int32_t kFormatVersion = 800;

// Writes a whole data block: magic, version, debug flag, settings, the D3DX
// file and the scrambled body.
void WriteGameBlock(CStream& out, const CGameData& data, std::mt19937& rng);
// Everything of the block before the scrambled body.
void WriteGameBlockHeader(CStream& out, const CGameData& data);
// The first position of the search grid at or after `size`.
size_t NextSearchPosition(size_t size);
