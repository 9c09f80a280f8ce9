// Sprite runtime: textures of the game's sprites and the sprite file format
// (".vqspr"), and the one call that gives every image resource its textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSprite;

// The magic number in front of sprite and background files.
constexpr int32_t kResourceFileMagic = 1234321;

// Frees a sprite's textures, then makes one per subimage (ids kept in
// `textures`, -1 where creation failed).
void CreateSpriteTextures(CSprite& s);
void FreeSpriteTextures(CSprite& s);

// Textures for every background, sprite and font of the game, in that
// order; called once the display's device exists (and after a device reset).
void PrepareSpriteTextures();

// Reads a sprite file into `target`. A file that is missing, unreadable,
// without the magic number, corrupt or of another version leaves `target`
// unchanged and gives false. Images get the transparent-colour fill and
// the masks are built from the stored parameters. No textures are made.
bool LoadSpriteFile(const std::string& path, CSprite& target);
bool ReadSpriteFile(const std::vector<uint8_t>& bytes, CSprite& target);
// Writes a sprite file (atomically); false when it cannot be written.
bool SaveSpriteFile(const std::string& path, const CSprite& s);
std::vector<uint8_t> SpriteFileBytes(const CSprite& s);
