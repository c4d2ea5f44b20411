// The 640 x 480, 16-colour graphics surface and its drawing operations.
//
// Everything draws into one in-memory surface of colour indices; a backend
// (window, headless, browser) turns it into pixels. Coordinates are pixels,
// origin top-left, y downwards. All rectangles are given by inclusive corners.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fw {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;

// The 16 standard colour indices.
enum Colour : int {
  black = 0,
  blue = 1,
  green = 2,
  cyan = 3,
  red = 4,
  magenta = 5,
  brown = 6,
  lightGrey = 7,
  darkGrey = 8,
  lightBlue = 9,
  lightGreen = 10,
  lightCyan = 11,
  lightRed = 12,
  lightMagenta = 13,
  yellow = 14,
  white = 15,
};

// One palette entry as the adapter holds it: 6 bits per channel (0..63).
struct PaletteEntry {
  std::uint8_t red6;    // 0..63
  std::uint8_t green6;  // 0..63
  std::uint8_t blue6;   // 0..63
};

// Fonts of setTextStyle.
inline constexpr int bitmapFont = 0;  // 8 x 8 bitmap font
inline constexpr int smallFont = 2;   // small stroked font, scalable
inline constexpr int horizontalDir = 0;
inline constexpr int verticalDir = 1;

// The state of the graphics surface; owned by this module, one instance.
struct GraphicsState {
  std::array<std::uint8_t, screenWidth * screenHeight> pixels;  // colour index 0..15, row-major
  std::array<PaletteEntry, 16> palette;                         // current palette
  int colour;                                                   // drawing and text colour, 0..15
  int bkColour;                                                 // background colour, 0..15
  int fillColour;            // solid fill colour of bar/floodFill, 0..15
  int posX, posY;            // current position, pixels
  int font;                  // bitmapFont or smallFont
  int direction;             // horizontalDir or verticalDir
  int charSize;              // text size (font 2: 4 is the normal size; font 0: 1 = 8 x 8)
  int borderColour;          // overscan colour, 0..15
  std::uint64_t generation;  // bumped on every change of pixels, palette or border
  bool open;                 // between openGraphics and closeGraphics
};
extern GraphicsState graphics;

// A saved rectangle or a built-in picture: colour indices, row-major.
struct Image {
  int width = 0;                     // pixels
  int height = 0;                    // pixels
  std::vector<std::uint8_t> pixels;  // width * height colour indices 0..15
};

// Surface life cycle. initGraphics resets the surface to black, the default
// EGA palette, colour 15, fill colour 15, position (0, 0), font 0.
void initGraphics();
void closeGraphics();

// The default EGA/VGA palette, derived from the RGBI rule (brown's green halved).
PaletteEntry defaultPaletteEntry(int index);
// Expands a 6-bit channel to 8 bits: (v * 255 + 31) / 63.
std::uint8_t expand6to8(int v6);
// The palette colour of an index as 8-bit RGB.
std::array<std::uint8_t, 3> paletteRgb(int index);

void setColor(int colour);
int getColor();
void setBkColor(int colour);
// Only solid fill (pattern 1) is used; the pattern is accepted and ignored.
void setFillStyle(int pattern, int colour);

void putPixel(int x, int y, int colour);
int getPixel(int x, int y);                      // 0 outside the surface
void bar(int x1, int y1, int x2, int y2);        // solid fill, fill colour
void rectangle(int x1, int y1, int x2, int y2);  // outline, current colour
void line(int x1, int y1, int x2, int y2);       // leaves the current position alone
void moveTo(int x, int y);
void moveRel(int dx, int dy);
void lineTo(int x, int y);  // moves the current position
int getX();
int getY();

// Elliptic arc around (x, y); angles in degrees counter-clockwise from
// 3 o'clock; an end angle below the start wraps through 360.
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);

// Fills around (x, y) up to pixels of borderColour with the fill colour.
// Iterative with bounded memory.
void floodFill(int x, int y, int borderColour);

void setTextStyle(int font, int direction, int charSize);
// Transparent text, top-left at the point. The text is code page 437.
void outTextXY(int x, int y, std::string_view cp437Text);
// The same at the current position, which then advances by the text's width.
void outText(std::string_view cp437Text);
int textWidth(std::string_view cp437Text);  // pixels in the current style
int textHeight(std::string_view cp437Text);

std::size_t imageSize(int x1, int y1, int x2, int y2);  // bytes getImage stores
Image getImage(int x1, int y1, int x2, int y2);
void putImage(int x, int y, const Image& image);  // copy mode, clipped to the surface

void setRGBPalette(int index, int red, int green, int blue);  // 0..255, 6 high bits kept
int getMaxX();                                                // 639
int getMaxY();                                                // 479
void clearVideoMemory();                                      // whole surface colour 0
void setBorderColour(int colour);

}  // namespace fw
