// Font files by name (assets/fonts/fonts.json) and the TTF_Font cache.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine::fonts {

// Absolute path of the font file for `name`: the map's entry, else the map's first entry, else a
// system DejaVu font. Empty when no font exists at all.
std::string fileFor(const std::string& name);
// Cached TTF_Font of `file` at `px` pixels; nullptr (one console line per file) when unusable.
TTF_Font* open(const std::string& file, int px);
// Closes every cached font and forgets the map (the resource directory may change).
void reset();

}  // namespace engine::fonts
