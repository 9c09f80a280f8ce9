// Sprite runtime: textures of the game's sprites and the sprite file format
// (".vqspr").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSprite;

// Frees a sprite's textures, then makes one per subimage (ids kept in
// `textures`, -1 where creation failed).
void CreateSpriteTextures(CSprite& s);
void FreeSpriteTextures(CSprite& s);

// Reads a sprite file into `target`. A file that is missing, unreadable,
// without the magic number, corrupt or of another version leaves `target`
// unchanged and gives false. Images get the transparent-colour fill and
// the masks are built from the stored parameters. No textures are made.
bool LoadSpriteFile(const std::string& path, CSprite& target);
bool ReadSpriteFile(const std::vector<uint8_t>& bytes, CSprite& target);
// Writes a sprite file (atomically); false when it cannot be written.
bool SaveSpriteFile(const std::string& path, const CSprite& s);
std::vector<uint8_t> SpriteFileBytes(const CSprite& s);
