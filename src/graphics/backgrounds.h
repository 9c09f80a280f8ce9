// Background runtime: textures of the game's backgrounds and the background
// file format (".vqbck").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBackground;

void CreateBackgroundTexture(CBackground& b);
void FreeBackgroundTexture(CBackground& b);
// A texture for every background of the game.
void PrepareBackgroundTextures();

// Reads a background file into `target`; any failure leaves it unchanged
// and gives false. The image gets the transparent-colour fill.
bool LoadBackgroundFile(const std::string& path, CBackground& target);
bool ReadBackgroundFile(const std::vector<uint8_t>& bytes, CBackground& target);
bool SaveBackgroundFile(const std::string& path, const CBackground& b);
std::vector<uint8_t> BackgroundFileBytes(const CBackground& b);
