#pragma once
// The weather's textures of the demo tree: snow, the lens flare's pieces and the flash's haze.
#include <string>

// Writes them in both sizes under root's "sprites/effects" (which exists); false when any fails.
bool vnMKCONTENT_WeatherTextures(const std::string& root);
