// Strokes and advances of the small stroked font (font 2), designed on a grid of
// 10 rows and as many columns as the glyph's advance: the last column is the gap
// to the next character, the others carry the glyph. Most glyphs advance 6;
// narrow ones (". , : ; ' ! i l j", space) 3 or 4, wide ones ("m w M W") 8, and
// all digits 6 so that columns of numbers align. Capitals and digits use rows
// 1..7 (baseline row 7), small letters rows 3..7, descenders rows 8..9,
// accents rows 0..1.
#include "platform/font_small.h"

#include <array>

namespace fw::fonts {

namespace {

// Accents, written above a small letter whose top is row 3.
#define FW_GRAVE "1021"
#define FW_ACUTE "3021"
#define FW_CIRCUMFLEX "112031"
#define FW_DIAERESIS "11 31"

// The strokes of the letters the accented forms are built from.
#define FW_SMALL_A "13334447 4515061747"
#define FW_SMALL_C "4433130406173746"
#define FW_SMALL_E "054544331304061737"
#define FW_SMALL_O "133344463717060413"
#define FW_SMALL_U "0306173746 4347"
#define FW_SMALL_Y "03061747 4348391908"

struct Glyph {
  unsigned char code;   // code page 437
  const char* strokes;  // polylines on the cell grid
  int advance = 6;      // grid columns, the gap column included
};

constexpr Glyph glyphs[] = {
    {' ', "", 4},
    {'!', "1115 17", 3},
    {'"', "0102 2122", 5},
    {'#', "1117 3137 0343 0545"},
    {'$', "4212031434453606 2127"},
    {'%', "0111 0212 4206 3646 3747"},
    {'&', "471403021121320506172745"},
    {'\'', "1112", 3},
    {'(', "211203061728", 4},
    {')', "011223261708", 4},
    {'*', "031405 433445 2226"},
    {'+', "2226 0444"},
    {',', "0616170706 1809", 3},
    {'-', "0434", 5},
    {'.', "0616170706", 3},
    {'/', "4107"},
    {'0', "113142463717060211", 6},  // an oval, narrower than O, without a slash
    {'1', "122127 1737"},
    {'2', "02113142430747"},
    {'3', "02113142433424 344546371706"},
    {'4', "31040545 3137"},
    {'5', "410103334446371706"},
    {'6', "31110206173746453404"},
    {'7', "0141422427"},
    {'8', "113142433414030211 1405061737464534"},
    {'9', "17374642311102031444"},
    {':', "0313140403 0616170706", 3},
    {';', "0313140403 0616170706 1809", 3},
    {'<', "310437"},
    {'=', "0343 0545"},
    {'>', "114417"},
    {'?', "0211314243342425 27"},
    {'@', "3717060211314245 45252343"},
    {'A', "070211314247 0444"},
    {'B', "07013142433404 3445463707"},
    {'C', "4231110206173746"},
    {'D', "07013142463707"},
    {'E', "41010747 0434"},
    {'F', "410107 0434"},
    {'G', "42311102061737464424"},
    {'H', "0107 4147 0444"},
    {'I', "0121 1117 0727", 4},
    {'J', "214146371706"},
    {'K', "0107 411447"},
    {'L', "010747"},
    {'M', "0701346167", 8},
    {'N', "0701 0246 4147"},
    {'O', "114152564717060211", 7},
    {'P', "07013142433404"},
    {'Q', "114152564717060211 3557", 7},
    {'R', "07013142433404 2547"},
    {'S', "423111020314344546371706"},
    {'T', "0141 2127"},
    {'U', "010617374641"},
    {'V', "0105274541"},
    {'W', "0117345761", 8},
    {'X', "01024647 41420607"},
    {'Y', "01022427 414224"},
    {'Z', "014142060747"},
    {'[', "21010727", 4},
    {'\\', "0147"},
    {']', "01212707", 4},
    {'^', "032143"},
    {'_', "0848"},
    {'`', "1122"},
    {'a', FW_SMALL_A},
    {'b', "0107 04133344463707"},
    {'c', FW_SMALL_C},
    {'d', "4147 44331304061747"},
    {'e', FW_SMALL_E},
    {'f', "17122131 0323", 5},
    {'g', "4348391908 44331304061747"},
    {'h', "0107 1423334447"},
    {'i', "11 031317", 3},
    {'j', "21 1323281909", 4},
    {'k', "0107 331537", 5},
    {'l', "010617", 3},
    {'m', "0307 0413233437 3443536467", 8},
    {'n', "0307 1423334447"},
    {'o', FW_SMALL_O},
    {'p', "0309 04133344463707"},
    {'q', "4349 44331304061747"},
    {'r', "0307 142333", 5},
    {'s', "4313041535463707"},
    {'t', "12162737 0333", 5},
    {'u', FW_SMALL_U},
    {'v', "0305274543"},
    {'w', "0317345763", 8},
    {'x', "0347 4307"},
    {'y', FW_SMALL_Y},
    {'z', "03430747"},
    {'{', "31222314252637"},
    {'|', "1118", 3},
    {'}', "11222334252617"},
    {'~', "0413233443"},
    {127, "07214707", 6},  // the interference sign Δ
    {130, FW_SMALL_E " " FW_ACUTE},
    {131, FW_SMALL_A " " FW_CIRCUMFLEX},
    {133, FW_SMALL_A " " FW_GRAVE},
    {135, FW_SMALL_C " 282919"},
    {136, FW_SMALL_E " " FW_CIRCUMFLEX},
    {137, FW_SMALL_E " " FW_DIAERESIS},
    {138, FW_SMALL_E " " FW_GRAVE},
    {139, "1317 01 21", 4},
    {140, "1317 011021", 4},
    {144, "42020747 0434 3021"},  // a shorter capital E under its accent
    {147, FW_SMALL_O " " FW_CIRCUMFLEX},
    {150, FW_SMALL_U " " FW_CIRCUMFLEX},
    {151, FW_SMALL_U " " FW_GRAVE},
    {152, FW_SMALL_Y " " FW_DIAERESIS},
    {179, "2029"},  // a bar over the whole cell height
    {196, "0454"},  // spans the whole cell so that runs join
    {219, "#", 5},  // the whole cell filled
    {227, "0343 1417 3437"},
    {230, "0309 06173746 4347"},
    {231, "041343 232637"},
    {241, "2125 0333 0747"},
    {242, "114315 0747"},  // ≥: ">" over a bar
    {243, "411345 0747"},  // ≤: "<" over a bar
    {253, "1121321434"},
};

#undef FW_GRAVE
#undef FW_ACUTE
#undef FW_CIRCUMFLEX
#undef FW_DIAERESIS
#undef FW_SMALL_A
#undef FW_SMALL_C
#undef FW_SMALL_E
#undef FW_SMALL_O
#undef FW_SMALL_U
#undef FW_SMALL_Y

constexpr std::array<Glyph, 256> buildTable() {
  std::array<Glyph, 256> table{};
  for (int code = 0; code < 256; ++code) table[code] = {static_cast<unsigned char>(code), nullptr};
  for (const Glyph& glyph : glyphs) table[glyph.code] = glyph;
  return table;
}

constexpr std::array<Glyph, 256> glyphTable = buildTable();

}  // namespace

const char* smallGlyphStrokes(unsigned char code) {
  return glyphTable[code].strokes;
}

int smallGlyphAdvance(unsigned char code) {
  return glyphTable[code].advance;
}

}  // namespace fw::fonts
