/*
 * Builds a PNG in memory. The surface is converted to RGBA bytes, then each row is filtered and
 * fed to one zlib stream whose output gathers in a single IDAT chunk. The result reaches the
 * caller's string only after every step has succeeded.
 */
#include "engine/png_writer.h"

// The browser build saves no screenshots, and has no zlib of its own.
#ifndef __EMSCRIPTEN__

#include <SDL.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// Most significant byte first, as PNG stores its integers: 320 becomes 00 00 01 40.
void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length field, because the checksum covers type and data but not the length:
  // for the 13 bytes of IHDR it runs over 17.
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  put32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool encodePngFast(SDL_Surface* surface, std::string& out) {
  if (!surface || surface->w <= 0 || surface->h <= 0) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A in memory
  if (!rgba) return false;
  const size_t w = static_cast<size_t>(rgba->w), h = static_cast<size_t>(rgba->h), rowBytes = w * 4;

  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) {
    SDL_FreeSurface(rgba);
    return false;
  }
  std::string idat;
  std::vector<uint8_t> row(rowBytes + 1);
  std::array<uint8_t, 1 << 16> buffer{};
  bool ok = true;
  for (size_t y = 0; y < h && ok; ++y) {
    const auto* cur = static_cast<const uint8_t*>(rgba->pixels) + y * static_cast<size_t>(rgba->pitch);
    // Each row as its difference to the row above ("up"): screens repeat vertically a lot.
    if (y == 0) {
      row[0] = 0;
      std::copy(cur, cur + rowBytes, row.begin() + 1);
    } else {
      const uint8_t* above = cur - rgba->pitch;
      // Filter type 2 marks the row as "up". The differences wrap modulo 256, so 3 below 250 is
      // stored as 9, and a decoder adding 250 gets 3 back.
      row[0] = 2;
      for (size_t i = 0; i < rowBytes; ++i) row[i + 1] = static_cast<uint8_t>(cur[i] - above[i]);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      // A full output buffer may mean more is pending, so deflate runs again until it leaves room;
      // `row` is overwritten next, so its input must be used up by then. The last row also loops
      // until the stream's end is written.
      idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }
  deflateEnd(&z);
  SDL_FreeSurface(rgba);
  if (!ok) return false;

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, static_cast<uint32_t>(w));
  put32(header, static_cast<uint32_t>(h));
  // The explicit length keeps the zero bytes, at which a plain C string would stop after two.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", idat);
  chunk(png, "IEND", {});
  out = std::move(png);
  return true;
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
