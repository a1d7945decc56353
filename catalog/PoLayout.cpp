/*
 * Lays out the strings of PO files in the way gettext writes them, and estimates from an existing
 * file the page width it was wrapped to. For writing, EscapedLines finds the format directives,
 * splits the text after each line feed and escapes it; BreakLine cuts the result where
 * BreakOpportunities allows and the width demands; AppendLine quotes each piece. Directives are
 * found in the raw text but breaks and widths are measured on the escaped text, so EscapeLine
 * carries positions from one to the other. For reading, TPoLayoutProbe::Look takes a file's lines
 * in their order, keeping state between them, and Result turns the gathered votes into a layout.
 */
#include "catalog/PoLayout.h"

#include "catalog/PoText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

// ---------------------------------------------------------------- character data

// Line breaking classes of UAX #14 as gettext's writer resolves them: ambiguous, unknown and
// complex-context letters are alphabetic (its lines break Thai only at spaces), complex-
// context marks are combining, conditional Japanese starters are nonstarters, and an opening
// punctuation that is East Asian wide (OPW) is a class of its own, since a letter or digit may
// break before it. Control characters never reach the breaking: they are written escaped.
enum TBreakClass : quint8 {
    // The values index the rows and columns of PairRules, so a class that is added, removed or
    // moved here needs its row and its column changed in the same way. BreakClassCount has to stay
    // last because it gives the table its size.
    bcAL,
    bcSP,
    bcGL,
    bcWJ,
    bcZW,
    bcZWJ,
    bcCM,
    // Two dashes of this class are never parted, even across spaces: the class's own column in its
    // own row of PairRules is N.
    bcB2,
    bcBA,
    bcBB,
    bcHY,
    bcCB,
    bcCL,
    bcCP,
    bcEX,
    bcIN,
    bcNS,
    bcOP,
    // The difference shows after a letter: in the AL row the OP column is S, so "a(" holds
    // together, while the OPW column is B, so a line may end between a letter and U+300C.
    bcOPW,
    bcQU,
    bcIS,
    bcNU,
    bcPO,
    bcPR,
    bcSY,
    bcHL,
    bcID,
    bcH2,
    bcH3,
    bcJL,
    bcJV,
    bcJT,
    // Regional indicators make flags in pairs, and a table of neighbours cannot tell the first of
    // a pair from the second. BreakOpportunities therefore counts them and overrules PairRules for
    // two that touch.
    bcRI,
    // An emoji base followed directly by a skin tone modifier stays whole: the EM column of this
    // row is S, which without spaces means no break.
    bcEB,
    bcEM,
    BreakClassCount
};

// A run stores only its start; its end is the start of the next entry. The entries must therefore
// be sorted by First with no gaps intended, since a code point nobody listed takes the class of
// the run before it.
struct TClassRun {
    char32_t First;
    TBreakClass Class;
};
// Built and searched like TClassRun, but kept apart because the borders of width and of breaking
// class fall at different code points.
struct TWidthRun {
    char32_t First;
    quint8 Width;
};

// Runs of code points of one class, each up to the next run's first code point (Unicode 14,
// the version of the line breaking gettext 0.21 uses). Hangul syllables are one run of H2;
// BreakClassOf tells those with a final consonant (H3).
const TClassRun BreakClassRuns[] = {
    {0x0, bcCM},     {0x9, bcBA},     {0xA, bcAL},     {0xE, bcCM},     {0x20, bcSP},
    {0x21, bcEX},    {0x22, bcQU},    {0x23, bcAL},    {0x24, bcPR},    {0x25, bcPO},
    {0x26, bcAL},    {0x27, bcQU},    {0x28, bcOP},    {0x29, bcCP},    {0x2A, bcAL},
    {0x2B, bcPR},    {0x2C, bcIS},    {0x2D, bcHY},    {0x2E, bcIS},    {0x2F, bcSY},
    {0x30, bcNU},    {0x3A, bcIS},    {0x3C, bcAL},    {0x3F, bcEX},    {0x40, bcAL},
    {0x5B, bcOP},    {0x5C, bcPR},    {0x5D, bcCP},    {0x5E, bcAL},    {0x7B, bcOP},
    {0x7C, bcBA},    {0x7D, bcCL},    {0x7E, bcAL},    {0x7F, bcCM},    {0x85, bcAL},
    {0x86, bcCM},    {0xA0, bcGL},    {0xA1, bcOP},    {0xA2, bcPO},    {0xA3, bcPR},
    {0xA6, bcAL},    {0xAB, bcQU},    {0xAC, bcAL},    {0xAD, bcBA},    {0xAE, bcAL},
    {0xB0, bcPO},    {0xB1, bcPR},    {0xB2, bcAL},    {0xB4, bcBB},    {0xB5, bcAL},
    {0xBB, bcQU},    {0xBC, bcAL},    {0xBF, bcOP},    {0xC0, bcAL},    {0x2C8, bcBB},
    {0x2C9, bcAL},   {0x2CC, bcBB},   {0x2CD, bcAL},   {0x2DF, bcBB},   {0x2E0, bcAL},
    {0x300, bcCM},   {0x34F, bcGL},   {0x350, bcCM},   {0x35C, bcGL},   {0x363, bcCM},
    {0x370, bcAL},   {0x37E, bcIS},   {0x37F, bcAL},   {0x483, bcCM},   {0x48A, bcAL},
    {0x589, bcIS},   {0x58A, bcBA},   {0x58B, bcAL},   {0x58F, bcPR},   {0x590, bcAL},
    {0x591, bcCM},   {0x5BE, bcBA},   {0x5BF, bcCM},   {0x5C0, bcAL},   {0x5C1, bcCM},
    {0x5C3, bcAL},   {0x5C4, bcCM},   {0x5C6, bcEX},   {0x5C7, bcCM},   {0x5C8, bcAL},
    {0x5D0, bcHL},   {0x5EB, bcAL},   {0x5EF, bcHL},   {0x5F3, bcAL},   {0x609, bcPO},
    {0x60C, bcIS},   {0x60E, bcAL},   {0x610, bcCM},   {0x61B, bcEX},   {0x61C, bcCM},
    {0x61D, bcEX},   {0x620, bcAL},   {0x64B, bcCM},   {0x660, bcNU},   {0x66A, bcPO},
    {0x66B, bcNU},   {0x66D, bcAL},   {0x670, bcCM},   {0x671, bcAL},   {0x6D4, bcEX},
    {0x6D5, bcAL},   {0x6D6, bcCM},   {0x6DD, bcAL},   {0x6DF, bcCM},   {0x6E5, bcAL},
    {0x6E7, bcCM},   {0x6E9, bcAL},   {0x6EA, bcCM},   {0x6EE, bcAL},   {0x6F0, bcNU},
    {0x6FA, bcAL},   {0x711, bcCM},   {0x712, bcAL},   {0x730, bcCM},   {0x74B, bcAL},
    {0x7A6, bcCM},   {0x7B1, bcAL},   {0x7C0, bcNU},   {0x7CA, bcAL},   {0x7EB, bcCM},
    {0x7F4, bcAL},   {0x7F8, bcIS},   {0x7F9, bcEX},   {0x7FA, bcAL},   {0x7FD, bcCM},
    {0x7FE, bcPR},   {0x800, bcAL},   {0x816, bcCM},   {0x81A, bcAL},   {0x81B, bcCM},
    {0x824, bcAL},   {0x825, bcCM},   {0x828, bcAL},   {0x829, bcCM},   {0x82E, bcAL},
    {0x859, bcCM},   {0x85C, bcAL},   {0x898, bcCM},   {0x8A0, bcAL},   {0x8CA, bcCM},
    {0x8E2, bcAL},   {0x8E3, bcCM},   {0x904, bcAL},   {0x93A, bcCM},   {0x93D, bcAL},
    {0x93E, bcCM},   {0x950, bcAL},   {0x951, bcCM},   {0x958, bcAL},   {0x962, bcCM},
    {0x964, bcBA},   {0x966, bcNU},   {0x970, bcAL},   {0x981, bcCM},   {0x984, bcAL},
    {0x9BC, bcCM},   {0x9BD, bcAL},   {0x9BE, bcCM},   {0x9C5, bcAL},   {0x9C7, bcCM},
    {0x9C9, bcAL},   {0x9CB, bcCM},   {0x9CE, bcAL},   {0x9D7, bcCM},   {0x9D8, bcAL},
    {0x9E2, bcCM},   {0x9E4, bcAL},   {0x9E6, bcNU},   {0x9F0, bcAL},   {0x9F2, bcPO},
    {0x9F4, bcAL},   {0x9F9, bcPO},   {0x9FA, bcAL},   {0x9FB, bcPR},   {0x9FC, bcAL},
    {0x9FE, bcCM},   {0x9FF, bcAL},   {0xA01, bcCM},   {0xA04, bcAL},   {0xA3C, bcCM},
    {0xA3D, bcAL},   {0xA3E, bcCM},   {0xA43, bcAL},   {0xA47, bcCM},   {0xA49, bcAL},
    {0xA4B, bcCM},   {0xA4E, bcAL},   {0xA51, bcCM},   {0xA52, bcAL},   {0xA66, bcNU},
    {0xA70, bcCM},   {0xA72, bcAL},   {0xA75, bcCM},   {0xA76, bcAL},   {0xA81, bcCM},
    {0xA84, bcAL},   {0xABC, bcCM},   {0xABD, bcAL},   {0xABE, bcCM},   {0xAC6, bcAL},
    {0xAC7, bcCM},   {0xACA, bcAL},   {0xACB, bcCM},   {0xACE, bcAL},   {0xAE2, bcCM},
    {0xAE4, bcAL},   {0xAE6, bcNU},   {0xAF0, bcAL},   {0xAF1, bcPR},   {0xAF2, bcAL},
    {0xAFA, bcCM},   {0xB00, bcAL},   {0xB01, bcCM},   {0xB04, bcAL},   {0xB3C, bcCM},
    {0xB3D, bcAL},   {0xB3E, bcCM},   {0xB45, bcAL},   {0xB47, bcCM},   {0xB49, bcAL},
    {0xB4B, bcCM},   {0xB4E, bcAL},   {0xB55, bcCM},   {0xB58, bcAL},   {0xB62, bcCM},
    {0xB64, bcAL},   {0xB66, bcNU},   {0xB70, bcAL},   {0xB82, bcCM},   {0xB83, bcAL},
    {0xBBE, bcCM},   {0xBC3, bcAL},   {0xBC6, bcCM},   {0xBC9, bcAL},   {0xBCA, bcCM},
    {0xBCE, bcAL},   {0xBD7, bcCM},   {0xBD8, bcAL},   {0xBE6, bcNU},   {0xBF0, bcAL},
    {0xBF9, bcPR},   {0xBFA, bcAL},   {0xC00, bcCM},   {0xC05, bcAL},   {0xC3C, bcCM},
    {0xC3D, bcAL},   {0xC3E, bcCM},   {0xC45, bcAL},   {0xC46, bcCM},   {0xC49, bcAL},
    {0xC4A, bcCM},   {0xC4E, bcAL},   {0xC55, bcCM},   {0xC57, bcAL},   {0xC62, bcCM},
    {0xC64, bcAL},   {0xC66, bcNU},   {0xC70, bcAL},   {0xC77, bcBB},   {0xC78, bcAL},
    {0xC81, bcCM},   {0xC84, bcBB},   {0xC85, bcAL},   {0xCBC, bcCM},   {0xCBD, bcAL},
    {0xCBE, bcCM},   {0xCC5, bcAL},   {0xCC6, bcCM},   {0xCC9, bcAL},   {0xCCA, bcCM},
    {0xCCE, bcAL},   {0xCD5, bcCM},   {0xCD7, bcAL},   {0xCE2, bcCM},   {0xCE4, bcAL},
    {0xCE6, bcNU},   {0xCF0, bcAL},   {0xD00, bcCM},   {0xD04, bcAL},   {0xD3B, bcCM},
    {0xD3D, bcAL},   {0xD3E, bcCM},   {0xD45, bcAL},   {0xD46, bcCM},   {0xD49, bcAL},
    {0xD4A, bcCM},   {0xD4E, bcAL},   {0xD57, bcCM},   {0xD58, bcAL},   {0xD62, bcCM},
    {0xD64, bcAL},   {0xD66, bcNU},   {0xD70, bcAL},   {0xD79, bcPO},   {0xD7A, bcAL},
    {0xD81, bcCM},   {0xD84, bcAL},   {0xDCA, bcCM},   {0xDCB, bcAL},   {0xDCF, bcCM},
    {0xDD5, bcAL},   {0xDD6, bcCM},   {0xDD7, bcAL},   {0xDD8, bcCM},   {0xDE0, bcAL},
    {0xDE6, bcNU},   {0xDF0, bcAL},   {0xDF2, bcCM},   {0xDF4, bcAL},   {0xE31, bcCM},
    {0xE32, bcAL},   {0xE34, bcCM},   {0xE3B, bcAL},   {0xE3F, bcPR},   {0xE40, bcAL},
    {0xE47, bcCM},   {0xE4F, bcAL},   {0xE50, bcNU},   {0xE5A, bcBA},   {0xE5C, bcAL},
    {0xEB1, bcCM},   {0xEB2, bcAL},   {0xEB4, bcCM},   {0xEBD, bcAL},   {0xEC8, bcCM},
    {0xECE, bcAL},   {0xED0, bcNU},   {0xEDA, bcAL},   {0xF01, bcBB},   {0xF05, bcAL},
    {0xF06, bcBB},   {0xF08, bcGL},   {0xF09, bcBB},   {0xF0B, bcBA},   {0xF0C, bcGL},
    {0xF0D, bcEX},   {0xF12, bcGL},   {0xF13, bcAL},   {0xF14, bcEX},   {0xF15, bcAL},
    {0xF18, bcCM},   {0xF1A, bcAL},   {0xF20, bcNU},   {0xF2A, bcAL},   {0xF34, bcBA},
    {0xF35, bcCM},   {0xF36, bcAL},   {0xF37, bcCM},   {0xF38, bcAL},   {0xF39, bcCM},
    {0xF3A, bcOP},   {0xF3B, bcCL},   {0xF3C, bcOP},   {0xF3D, bcCL},   {0xF3E, bcCM},
    {0xF40, bcAL},   {0xF71, bcCM},   {0xF7F, bcBA},   {0xF80, bcCM},   {0xF85, bcBA},
    {0xF86, bcCM},   {0xF88, bcAL},   {0xF8D, bcCM},   {0xF98, bcAL},   {0xF99, bcCM},
    {0xFBD, bcAL},   {0xFBE, bcBA},   {0xFC0, bcAL},   {0xFC6, bcCM},   {0xFC7, bcAL},
    {0xFD0, bcBB},   {0xFD2, bcBA},   {0xFD3, bcBB},   {0xFD4, bcAL},   {0xFD9, bcGL},
    {0xFDB, bcAL},   {0x102B, bcCM},  {0x103F, bcAL},  {0x1040, bcNU},  {0x104A, bcBA},
    {0x104C, bcAL},  {0x1056, bcCM},  {0x105A, bcAL},  {0x105E, bcCM},  {0x1061, bcAL},
    {0x1062, bcCM},  {0x1065, bcAL},  {0x1067, bcCM},  {0x106E, bcAL},  {0x1071, bcCM},
    {0x1075, bcAL},  {0x1082, bcCM},  {0x108E, bcAL},  {0x108F, bcCM},  {0x1090, bcNU},
    {0x109A, bcCM},  {0x109E, bcAL},  {0x1100, bcJL},  {0x1160, bcJV},  {0x11A8, bcJT},
    {0x1200, bcAL},  {0x135D, bcCM},  {0x1360, bcAL},  {0x1361, bcBA},  {0x1362, bcAL},
    {0x1400, bcBA},  {0x1401, bcAL},  {0x1680, bcBA},  {0x1681, bcAL},  {0x169B, bcOP},
    {0x169C, bcCL},  {0x169D, bcAL},  {0x16EB, bcBA},  {0x16EE, bcAL},  {0x1712, bcCM},
    {0x1716, bcAL},  {0x1732, bcCM},  {0x1735, bcBA},  {0x1737, bcAL},  {0x1752, bcCM},
    {0x1754, bcAL},  {0x1772, bcCM},  {0x1774, bcAL},  {0x17B4, bcCM},  {0x17D4, bcBA},
    {0x17D6, bcNS},  {0x17D7, bcAL},  {0x17D8, bcBA},  {0x17D9, bcAL},  {0x17DA, bcBA},
    {0x17DB, bcPR},  {0x17DC, bcAL},  {0x17DD, bcCM},  {0x17DE, bcAL},  {0x17E0, bcNU},
    {0x17EA, bcAL},  {0x1802, bcEX},  {0x1804, bcBA},  {0x1806, bcBB},  {0x1807, bcAL},
    {0x1808, bcEX},  {0x180A, bcAL},  {0x180B, bcCM},  {0x180E, bcGL},  {0x180F, bcCM},
    {0x1810, bcNU},  {0x181A, bcAL},  {0x1885, bcCM},  {0x1887, bcAL},  {0x18A9, bcCM},
    {0x18AA, bcAL},  {0x1920, bcCM},  {0x192C, bcAL},  {0x1930, bcCM},  {0x193C, bcAL},
    {0x1944, bcEX},  {0x1946, bcNU},  {0x1950, bcAL},  {0x19D0, bcNU},  {0x19DA, bcAL},
    {0x1A17, bcCM},  {0x1A1C, bcAL},  {0x1A55, bcCM},  {0x1A5F, bcAL},  {0x1A60, bcCM},
    {0x1A7D, bcAL},  {0x1A7F, bcCM},  {0x1A80, bcNU},  {0x1A8A, bcAL},  {0x1A90, bcNU},
    {0x1A9A, bcAL},  {0x1AB0, bcCM},  {0x1ACF, bcAL},  {0x1B00, bcCM},  {0x1B05, bcAL},
    {0x1B34, bcCM},  {0x1B45, bcAL},  {0x1B50, bcNU},  {0x1B5A, bcBA},  {0x1B5C, bcAL},
    {0x1B5D, bcBA},  {0x1B61, bcAL},  {0x1B6B, bcCM},  {0x1B74, bcAL},  {0x1B7D, bcBA},
    {0x1B7F, bcAL},  {0x1B80, bcCM},  {0x1B83, bcAL},  {0x1BA1, bcCM},  {0x1BAE, bcAL},
    {0x1BB0, bcNU},  {0x1BBA, bcAL},  {0x1BE6, bcCM},  {0x1BF4, bcAL},  {0x1C24, bcCM},
    {0x1C38, bcAL},  {0x1C3B, bcBA},  {0x1C40, bcNU},  {0x1C4A, bcAL},  {0x1C50, bcNU},
    {0x1C5A, bcAL},  {0x1C7E, bcBA},  {0x1C80, bcAL},  {0x1CD0, bcCM},  {0x1CD3, bcAL},
    {0x1CD4, bcCM},  {0x1CE9, bcAL},  {0x1CED, bcCM},  {0x1CEE, bcAL},  {0x1CF4, bcCM},
    {0x1CF5, bcAL},  {0x1CF7, bcCM},  {0x1CFA, bcAL},  {0x1DC0, bcCM},  {0x1E00, bcAL},
    {0x1FFD, bcBB},  {0x1FFE, bcAL},  {0x2000, bcBA},  {0x2007, bcGL},  {0x2008, bcBA},
    {0x200B, bcZW},  {0x200C, bcCM},  {0x200D, bcZWJ}, {0x200E, bcCM},  {0x2010, bcBA},
    {0x2011, bcGL},  {0x2012, bcBA},  {0x2014, bcB2},  {0x2015, bcAL},  {0x2018, bcQU},
    {0x201A, bcOP},  {0x201B, bcQU},  {0x201E, bcOP},  {0x201F, bcQU},  {0x2020, bcAL},
    {0x2024, bcIN},  {0x2027, bcBA},  {0x2028, bcAL},  {0x202A, bcCM},  {0x202F, bcGL},
    {0x2030, bcPO},  {0x2038, bcAL},  {0x2039, bcQU},  {0x203B, bcAL},  {0x203C, bcNS},
    {0x203E, bcAL},  {0x2044, bcIS},  {0x2045, bcOP},  {0x2046, bcCL},  {0x2047, bcNS},
    {0x204A, bcAL},  {0x2056, bcBA},  {0x2057, bcAL},  {0x2058, bcBA},  {0x205C, bcAL},
    {0x205D, bcBA},  {0x2060, bcWJ},  {0x2061, bcAL},  {0x2066, bcCM},  {0x2070, bcAL},
    {0x207D, bcOP},  {0x207E, bcCL},  {0x207F, bcAL},  {0x208D, bcOP},  {0x208E, bcCL},
    {0x208F, bcAL},  {0x20A0, bcPR},  {0x20A7, bcPO},  {0x20A8, bcPR},  {0x20B6, bcPO},
    {0x20B7, bcPR},  {0x20BB, bcPO},  {0x20BC, bcPR},  {0x20BE, bcPO},  {0x20BF, bcPR},
    {0x20C0, bcPO},  {0x20C1, bcPR},  {0x20D0, bcCM},  {0x20F1, bcAL},  {0x2103, bcPO},
    {0x2104, bcAL},  {0x2109, bcPO},  {0x210A, bcAL},  {0x2116, bcPR},  {0x2117, bcAL},
    {0x2212, bcPR},  {0x2214, bcAL},  {0x22EF, bcIN},  {0x22F0, bcAL},  {0x2308, bcOP},
    {0x2309, bcCL},  {0x230A, bcOP},  {0x230B, bcCL},  {0x230C, bcAL},  {0x231A, bcID},
    {0x231C, bcAL},  {0x2329, bcOPW}, {0x232A, bcCL},  {0x232B, bcAL},  {0x23F0, bcID},
    {0x23F4, bcAL},  {0x2600, bcID},  {0x2604, bcAL},  {0x2614, bcID},  {0x2616, bcAL},
    {0x2618, bcID},  {0x2619, bcAL},  {0x261A, bcID},  {0x261D, bcEB},  {0x261E, bcID},
    {0x2620, bcAL},  {0x2639, bcID},  {0x263C, bcAL},  {0x2668, bcID},  {0x2669, bcAL},
    {0x267F, bcID},  {0x2680, bcAL},  {0x26BD, bcID},  {0x26C9, bcAL},  {0x26CD, bcID},
    {0x26CE, bcAL},  {0x26CF, bcID},  {0x26D2, bcAL},  {0x26D3, bcID},  {0x26D5, bcAL},
    {0x26D8, bcID},  {0x26DA, bcAL},  {0x26DC, bcID},  {0x26DD, bcAL},  {0x26DF, bcID},
    {0x26E2, bcAL},  {0x26EA, bcID},  {0x26EB, bcAL},  {0x26F1, bcID},  {0x26F6, bcAL},
    {0x26F7, bcID},  {0x26F9, bcEB},  {0x26FA, bcID},  {0x26FB, bcAL},  {0x26FD, bcID},
    {0x2705, bcAL},  {0x2708, bcID},  {0x270A, bcEB},  {0x270E, bcAL},  {0x275B, bcQU},
    {0x2761, bcAL},  {0x2762, bcEX},  {0x2764, bcID},  {0x2765, bcAL},  {0x2768, bcOP},
    {0x2769, bcCL},  {0x276A, bcOP},  {0x276B, bcCL},  {0x276C, bcOP},  {0x276D, bcCL},
    {0x276E, bcOP},  {0x276F, bcCL},  {0x2770, bcOP},  {0x2771, bcCL},  {0x2772, bcOP},
    {0x2773, bcCL},  {0x2774, bcOP},  {0x2775, bcCL},  {0x2776, bcAL},  {0x27C5, bcOP},
    {0x27C6, bcCL},  {0x27C7, bcAL},  {0x27E6, bcOP},  {0x27E7, bcCL},  {0x27E8, bcOP},
    {0x27E9, bcCL},  {0x27EA, bcOP},  {0x27EB, bcCL},  {0x27EC, bcOP},  {0x27ED, bcCL},
    {0x27EE, bcOP},  {0x27EF, bcCL},  {0x27F0, bcAL},  {0x2983, bcOP},  {0x2984, bcCL},
    {0x2985, bcOP},  {0x2986, bcCL},  {0x2987, bcOP},  {0x2988, bcCL},  {0x2989, bcOP},
    {0x298A, bcCL},  {0x298B, bcOP},  {0x298C, bcCL},  {0x298D, bcOP},  {0x298E, bcCL},
    {0x298F, bcOP},  {0x2990, bcCL},  {0x2991, bcOP},  {0x2992, bcCL},  {0x2993, bcOP},
    {0x2994, bcCL},  {0x2995, bcOP},  {0x2996, bcCL},  {0x2997, bcOP},  {0x2998, bcCL},
    {0x2999, bcAL},  {0x29D8, bcOP},  {0x29D9, bcCL},  {0x29DA, bcOP},  {0x29DB, bcCL},
    {0x29DC, bcAL},  {0x29FC, bcOP},  {0x29FD, bcCL},  {0x29FE, bcAL},  {0x2CEF, bcCM},
    {0x2CF2, bcAL},  {0x2CF9, bcEX},  {0x2CFA, bcBA},  {0x2CFD, bcAL},  {0x2CFE, bcEX},
    {0x2CFF, bcBA},  {0x2D00, bcAL},  {0x2D70, bcBA},  {0x2D71, bcAL},  {0x2D7F, bcCM},
    {0x2D80, bcAL},  {0x2DE0, bcCM},  {0x2E00, bcQU},  {0x2E0E, bcBA},  {0x2E16, bcAL},
    {0x2E17, bcBA},  {0x2E18, bcOP},  {0x2E19, bcBA},  {0x2E1A, bcAL},  {0x2E1C, bcQU},
    {0x2E1E, bcAL},  {0x2E20, bcQU},  {0x2E22, bcOP},  {0x2E23, bcCL},  {0x2E24, bcOP},
    {0x2E25, bcCL},  {0x2E26, bcOP},  {0x2E27, bcCL},  {0x2E28, bcOP},  {0x2E29, bcCL},
    {0x2E2A, bcBA},  {0x2E2E, bcEX},  {0x2E2F, bcAL},  {0x2E30, bcBA},  {0x2E32, bcAL},
    {0x2E33, bcBA},  {0x2E35, bcAL},  {0x2E3A, bcB2},  {0x2E3C, bcBA},  {0x2E3F, bcAL},
    {0x2E40, bcBA},  {0x2E42, bcOP},  {0x2E43, bcBA},  {0x2E4B, bcAL},  {0x2E4C, bcBA},
    {0x2E4D, bcAL},  {0x2E4E, bcBA},  {0x2E50, bcAL},  {0x2E53, bcEX},  {0x2E55, bcOP},
    {0x2E56, bcCL},  {0x2E57, bcOP},  {0x2E58, bcCL},  {0x2E59, bcOP},  {0x2E5A, bcCL},
    {0x2E5B, bcOP},  {0x2E5C, bcCL},  {0x2E5D, bcBA},  {0x2E5E, bcAL},  {0x2E80, bcID},
    {0x2E9A, bcAL},  {0x2E9B, bcID},  {0x2EF4, bcAL},  {0x2F00, bcID},  {0x2FD6, bcAL},
    {0x2FF0, bcID},  {0x2FFC, bcAL},  {0x3000, bcBA},  {0x3001, bcCL},  {0x3003, bcID},
    {0x3005, bcNS},  {0x3006, bcID},  {0x3008, bcOPW}, {0x3009, bcCL},  {0x300A, bcOPW},
    {0x300B, bcCL},  {0x300C, bcOPW}, {0x300D, bcCL},  {0x300E, bcOPW}, {0x300F, bcCL},
    {0x3010, bcOPW}, {0x3011, bcCL},  {0x3012, bcID},  {0x3014, bcOPW}, {0x3015, bcCL},
    {0x3016, bcOPW}, {0x3017, bcCL},  {0x3018, bcOPW}, {0x3019, bcCL},  {0x301A, bcOPW},
    {0x301B, bcCL},  {0x301C, bcNS},  {0x301D, bcOPW}, {0x301E, bcCL},  {0x3020, bcID},
    {0x302A, bcCM},  {0x3030, bcID},  {0x3035, bcCM},  {0x3036, bcID},  {0x303B, bcNS},
    {0x303D, bcID},  {0x3040, bcAL},  {0x3041, bcNS},  {0x3042, bcID},  {0x3043, bcNS},
    {0x3044, bcID},  {0x3045, bcNS},  {0x3046, bcID},  {0x3047, bcNS},  {0x3048, bcID},
    {0x3049, bcNS},  {0x304A, bcID},  {0x3063, bcNS},  {0x3064, bcID},  {0x3083, bcNS},
    {0x3084, bcID},  {0x3085, bcNS},  {0x3086, bcID},  {0x3087, bcNS},  {0x3088, bcID},
    {0x308E, bcNS},  {0x308F, bcID},  {0x3095, bcNS},  {0x3097, bcAL},  {0x3099, bcCM},
    {0x309B, bcNS},  {0x309F, bcID},  {0x30A0, bcNS},  {0x30A2, bcID},  {0x30A3, bcNS},
    {0x30A4, bcID},  {0x30A5, bcNS},  {0x30A6, bcID},  {0x30A7, bcNS},  {0x30A8, bcID},
    {0x30A9, bcNS},  {0x30AA, bcID},  {0x30C3, bcNS},  {0x30C4, bcID},  {0x30E3, bcNS},
    {0x30E4, bcID},  {0x30E5, bcNS},  {0x30E6, bcID},  {0x30E7, bcNS},  {0x30E8, bcID},
    {0x30EE, bcNS},  {0x30EF, bcID},  {0x30F5, bcNS},  {0x30F7, bcID},  {0x30FB, bcNS},
    {0x30FF, bcID},  {0x3100, bcAL},  {0x3105, bcID},  {0x3130, bcAL},  {0x3131, bcID},
    {0x318F, bcAL},  {0x3190, bcID},  {0x31E4, bcAL},  {0x31F0, bcNS},  {0x3200, bcID},
    {0x321F, bcAL},  {0x3220, bcID},  {0x3248, bcAL},  {0x3250, bcID},  {0x4DC0, bcAL},
    {0x4E00, bcID},  {0xA015, bcNS},  {0xA016, bcID},  {0xA48D, bcAL},  {0xA490, bcID},
    {0xA4C7, bcAL},  {0xA4FE, bcBA},  {0xA500, bcAL},  {0xA60D, bcBA},  {0xA60E, bcEX},
    {0xA60F, bcBA},  {0xA610, bcAL},  {0xA620, bcNU},  {0xA62A, bcAL},  {0xA66F, bcCM},
    {0xA673, bcAL},  {0xA674, bcCM},  {0xA67E, bcAL},  {0xA69E, bcCM},  {0xA6A0, bcAL},
    {0xA6F0, bcCM},  {0xA6F2, bcAL},  {0xA6F3, bcBA},  {0xA6F8, bcAL},  {0xA802, bcCM},
    {0xA803, bcAL},  {0xA806, bcCM},  {0xA807, bcAL},  {0xA80B, bcCM},  {0xA80C, bcAL},
    {0xA823, bcCM},  {0xA828, bcAL},  {0xA82C, bcCM},  {0xA82D, bcAL},  {0xA838, bcPO},
    {0xA839, bcAL},  {0xA874, bcBB},  {0xA876, bcEX},  {0xA878, bcAL},  {0xA880, bcCM},
    {0xA882, bcAL},  {0xA8B4, bcCM},  {0xA8C6, bcAL},  {0xA8CE, bcBA},  {0xA8D0, bcNU},
    {0xA8DA, bcAL},  {0xA8E0, bcCM},  {0xA8F2, bcAL},  {0xA8FC, bcBB},  {0xA8FD, bcAL},
    {0xA8FF, bcCM},  {0xA900, bcNU},  {0xA90A, bcAL},  {0xA926, bcCM},  {0xA92E, bcBA},
    {0xA930, bcAL},  {0xA947, bcCM},  {0xA954, bcAL},  {0xA960, bcJL},  {0xA97D, bcAL},
    {0xA980, bcCM},  {0xA984, bcAL},  {0xA9B3, bcCM},  {0xA9C1, bcAL},  {0xA9C7, bcBA},
    {0xA9CA, bcAL},  {0xA9D0, bcNU},  {0xA9DA, bcAL},  {0xA9E5, bcCM},  {0xA9E6, bcAL},
    {0xA9F0, bcNU},  {0xA9FA, bcAL},  {0xAA29, bcCM},  {0xAA37, bcAL},  {0xAA43, bcCM},
    {0xAA44, bcAL},  {0xAA4C, bcCM},  {0xAA4E, bcAL},  {0xAA50, bcNU},  {0xAA5A, bcAL},
    {0xAA5D, bcBA},  {0xAA60, bcAL},  {0xAA7B, bcCM},  {0xAA7E, bcAL},  {0xAAB0, bcCM},
    {0xAAB1, bcAL},  {0xAAB2, bcCM},  {0xAAB5, bcAL},  {0xAAB7, bcCM},  {0xAAB9, bcAL},
    {0xAABE, bcCM},  {0xAAC0, bcAL},  {0xAAC1, bcCM},  {0xAAC2, bcAL},  {0xAAEB, bcCM},
    {0xAAF0, bcBA},  {0xAAF2, bcAL},  {0xAAF5, bcCM},  {0xAAF7, bcAL},  {0xABE3, bcCM},
    {0xABEB, bcBA},  {0xABEC, bcCM},  {0xABEE, bcAL},  {0xABF0, bcNU},  {0xABFA, bcAL},
    {0xAC00, bcH2},  {0xD7A4, bcAL},  {0xD7B0, bcJV},  {0xD7C7, bcAL},  {0xD7CB, bcJT},
    {0xD7FC, bcAL},  {0xF900, bcID},  {0xFB00, bcAL},  {0xFB1D, bcHL},  {0xFB1E, bcCM},
    {0xFB1F, bcHL},  {0xFB29, bcAL},  {0xFB2A, bcHL},  {0xFB37, bcAL},  {0xFB38, bcHL},
    {0xFB3D, bcAL},  {0xFB3E, bcHL},  {0xFB3F, bcAL},  {0xFB40, bcHL},  {0xFB42, bcAL},
    {0xFB43, bcHL},  {0xFB45, bcAL},  {0xFB46, bcHL},  {0xFB50, bcAL},  {0xFD3E, bcCL},
    {0xFD3F, bcOP},  {0xFD40, bcAL},  {0xFDFC, bcPO},  {0xFDFD, bcAL},  {0xFE00, bcCM},
    {0xFE10, bcIS},  {0xFE11, bcCL},  {0xFE13, bcIS},  {0xFE15, bcEX},  {0xFE17, bcOPW},
    {0xFE18, bcCL},  {0xFE19, bcIN},  {0xFE1A, bcAL},  {0xFE20, bcCM},  {0xFE30, bcID},
    {0xFE35, bcOPW}, {0xFE36, bcCL},  {0xFE37, bcOPW}, {0xFE38, bcCL},  {0xFE39, bcOPW},
    {0xFE3A, bcCL},  {0xFE3B, bcOPW}, {0xFE3C, bcCL},  {0xFE3D, bcOPW}, {0xFE3E, bcCL},
    {0xFE3F, bcOPW}, {0xFE40, bcCL},  {0xFE41, bcOPW}, {0xFE42, bcCL},  {0xFE43, bcOPW},
    {0xFE44, bcCL},  {0xFE45, bcID},  {0xFE47, bcOPW}, {0xFE48, bcCL},  {0xFE49, bcID},
    {0xFE50, bcCL},  {0xFE51, bcID},  {0xFE52, bcCL},  {0xFE53, bcAL},  {0xFE54, bcNS},
    {0xFE56, bcEX},  {0xFE58, bcID},  {0xFE59, bcOPW}, {0xFE5A, bcCL},  {0xFE5B, bcOPW},
    {0xFE5C, bcCL},  {0xFE5D, bcOPW}, {0xFE5E, bcCL},  {0xFE5F, bcID},  {0xFE67, bcAL},
    {0xFE68, bcID},  {0xFE69, bcPR},  {0xFE6A, bcPO},  {0xFE6B, bcID},  {0xFE6C, bcAL},
    {0xFEFF, bcWJ},  {0xFF00, bcAL},  {0xFF01, bcEX},  {0xFF02, bcID},  {0xFF04, bcPR},
    {0xFF05, bcPO},  {0xFF06, bcID},  {0xFF08, bcOPW}, {0xFF09, bcCL},  {0xFF0A, bcID},
    {0xFF0C, bcCL},  {0xFF0D, bcID},  {0xFF0E, bcCL},  {0xFF0F, bcID},  {0xFF1A, bcNS},
    {0xFF1C, bcID},  {0xFF1F, bcEX},  {0xFF20, bcID},  {0xFF3B, bcOPW}, {0xFF3C, bcID},
    {0xFF3D, bcCL},  {0xFF3E, bcID},  {0xFF5B, bcOPW}, {0xFF5C, bcID},  {0xFF5D, bcCL},
    {0xFF5E, bcID},  {0xFF5F, bcOPW}, {0xFF60, bcCL},  {0xFF62, bcOPW}, {0xFF63, bcCL},
    {0xFF65, bcNS},  {0xFF66, bcID},  {0xFF67, bcNS},  {0xFF71, bcID},  {0xFF9E, bcNS},
    {0xFFA0, bcID},  {0xFFBF, bcAL},  {0xFFC2, bcID},  {0xFFC8, bcAL},  {0xFFCA, bcID},
    {0xFFD0, bcAL},  {0xFFD2, bcID},  {0xFFD8, bcAL},  {0xFFDA, bcID},  {0xFFDD, bcAL},
    {0xFFE0, bcPO},  {0xFFE1, bcPR},  {0xFFE2, bcID},  {0xFFE5, bcPR},  {0xFFE7, bcAL},
    {0xFFF9, bcCM},  {0xFFFC, bcCB},  {0xFFFD, bcAL},  {0x10100, bcBA}, {0x10103, bcAL},
    {0x101FD, bcCM}, {0x101FE, bcAL}, {0x102E0, bcCM}, {0x102E1, bcAL}, {0x10376, bcCM},
    {0x1037B, bcAL}, {0x1039F, bcBA}, {0x103A0, bcAL}, {0x103D0, bcBA}, {0x103D1, bcAL},
    {0x104A0, bcNU}, {0x104AA, bcAL}, {0x10857, bcBA}, {0x10858, bcAL}, {0x1091F, bcBA},
    {0x10920, bcAL}, {0x10A01, bcCM}, {0x10A04, bcAL}, {0x10A05, bcCM}, {0x10A07, bcAL},
    {0x10A0C, bcCM}, {0x10A10, bcAL}, {0x10A38, bcCM}, {0x10A3B, bcAL}, {0x10A3F, bcCM},
    {0x10A40, bcAL}, {0x10A50, bcBA}, {0x10A58, bcAL}, {0x10AE5, bcCM}, {0x10AE7, bcAL},
    {0x10AF0, bcBA}, {0x10AF6, bcIN}, {0x10AF7, bcAL}, {0x10B39, bcBA}, {0x10B40, bcAL},
    {0x10D24, bcCM}, {0x10D28, bcAL}, {0x10D30, bcNU}, {0x10D3A, bcAL}, {0x10EAB, bcCM},
    {0x10EAD, bcBA}, {0x10EAE, bcAL}, {0x10F46, bcCM}, {0x10F51, bcAL}, {0x10F82, bcCM},
    {0x10F86, bcAL}, {0x11000, bcCM}, {0x11003, bcAL}, {0x11038, bcCM}, {0x11047, bcBA},
    {0x11049, bcAL}, {0x11066, bcNU}, {0x11070, bcCM}, {0x11071, bcAL}, {0x11073, bcCM},
    {0x11075, bcAL}, {0x1107F, bcCM}, {0x11083, bcAL}, {0x110B0, bcCM}, {0x110BB, bcAL},
    {0x110BE, bcBA}, {0x110C2, bcCM}, {0x110C3, bcAL}, {0x110F0, bcNU}, {0x110FA, bcAL},
    {0x11100, bcCM}, {0x11103, bcAL}, {0x11127, bcCM}, {0x11135, bcAL}, {0x11136, bcNU},
    {0x11140, bcBA}, {0x11144, bcAL}, {0x11145, bcCM}, {0x11147, bcAL}, {0x11173, bcCM},
    {0x11174, bcAL}, {0x11175, bcBB}, {0x11176, bcAL}, {0x11180, bcCM}, {0x11183, bcAL},
    {0x111B3, bcCM}, {0x111C1, bcAL}, {0x111C5, bcBA}, {0x111C7, bcAL}, {0x111C8, bcBA},
    {0x111C9, bcCM}, {0x111CD, bcAL}, {0x111CE, bcCM}, {0x111D0, bcNU}, {0x111DA, bcAL},
    {0x111DB, bcBB}, {0x111DC, bcAL}, {0x111DD, bcBA}, {0x111E0, bcAL}, {0x1122C, bcCM},
    {0x11238, bcBA}, {0x1123A, bcAL}, {0x1123B, bcBA}, {0x1123D, bcAL}, {0x1123E, bcCM},
    {0x1123F, bcAL}, {0x112A9, bcBA}, {0x112AA, bcAL}, {0x112DF, bcCM}, {0x112EB, bcAL},
    {0x112F0, bcNU}, {0x112FA, bcAL}, {0x11300, bcCM}, {0x11304, bcAL}, {0x1133B, bcCM},
    {0x1133D, bcAL}, {0x1133E, bcCM}, {0x11345, bcAL}, {0x11347, bcCM}, {0x11349, bcAL},
    {0x1134B, bcCM}, {0x1134E, bcAL}, {0x11357, bcCM}, {0x11358, bcAL}, {0x11362, bcCM},
    {0x11364, bcAL}, {0x11366, bcCM}, {0x1136D, bcAL}, {0x11370, bcCM}, {0x11375, bcAL},
    {0x11435, bcCM}, {0x11447, bcAL}, {0x1144B, bcBA}, {0x1144F, bcAL}, {0x11450, bcNU},
    {0x1145A, bcBA}, {0x1145C, bcAL}, {0x1145E, bcCM}, {0x1145F, bcAL}, {0x114B0, bcCM},
    {0x114C4, bcAL}, {0x114D0, bcNU}, {0x114DA, bcAL}, {0x115AF, bcCM}, {0x115B6, bcAL},
    {0x115B8, bcCM}, {0x115C1, bcBB}, {0x115C2, bcBA}, {0x115C4, bcEX}, {0x115C6, bcAL},
    {0x115C9, bcBA}, {0x115D8, bcAL}, {0x115DC, bcCM}, {0x115DE, bcAL}, {0x11630, bcCM},
    {0x11641, bcBA}, {0x11643, bcAL}, {0x11650, bcNU}, {0x1165A, bcAL}, {0x11660, bcBB},
    {0x1166D, bcAL}, {0x116AB, bcCM}, {0x116B8, bcAL}, {0x116C0, bcNU}, {0x116CA, bcAL},
    {0x1171D, bcCM}, {0x1172C, bcAL}, {0x11730, bcNU}, {0x1173A, bcAL}, {0x1173C, bcBA},
    {0x1173F, bcAL}, {0x1182C, bcCM}, {0x1183B, bcAL}, {0x118E0, bcNU}, {0x118EA, bcAL},
    {0x11930, bcCM}, {0x11936, bcAL}, {0x11937, bcCM}, {0x11939, bcAL}, {0x1193B, bcCM},
    {0x1193F, bcAL}, {0x11940, bcCM}, {0x11941, bcAL}, {0x11942, bcCM}, {0x11944, bcBA},
    {0x11947, bcAL}, {0x11950, bcNU}, {0x1195A, bcAL}, {0x119D1, bcCM}, {0x119D8, bcAL},
    {0x119DA, bcCM}, {0x119E1, bcAL}, {0x119E2, bcBB}, {0x119E3, bcAL}, {0x119E4, bcCM},
    {0x119E5, bcAL}, {0x11A01, bcCM}, {0x11A0B, bcAL}, {0x11A33, bcCM}, {0x11A3A, bcAL},
    {0x11A3B, bcCM}, {0x11A3F, bcBB}, {0x11A40, bcAL}, {0x11A41, bcBA}, {0x11A45, bcBB},
    {0x11A46, bcAL}, {0x11A47, bcCM}, {0x11A48, bcAL}, {0x11A51, bcCM}, {0x11A5C, bcAL},
    {0x11A8A, bcCM}, {0x11A9A, bcBA}, {0x11A9D, bcAL}, {0x11A9E, bcBB}, {0x11AA1, bcBA},
    {0x11AA3, bcAL}, {0x11C2F, bcCM}, {0x11C37, bcAL}, {0x11C38, bcCM}, {0x11C40, bcAL},
    {0x11C41, bcBA}, {0x11C46, bcAL}, {0x11C50, bcNU}, {0x11C5A, bcAL}, {0x11C70, bcBB},
    {0x11C71, bcEX}, {0x11C72, bcAL}, {0x11C92, bcCM}, {0x11CA8, bcAL}, {0x11CA9, bcCM},
    {0x11CB7, bcAL}, {0x11D31, bcCM}, {0x11D37, bcAL}, {0x11D3A, bcCM}, {0x11D3B, bcAL},
    {0x11D3C, bcCM}, {0x11D3E, bcAL}, {0x11D3F, bcCM}, {0x11D46, bcAL}, {0x11D47, bcCM},
    {0x11D48, bcAL}, {0x11D50, bcNU}, {0x11D5A, bcAL}, {0x11D8A, bcCM}, {0x11D8F, bcAL},
    {0x11D90, bcCM}, {0x11D92, bcAL}, {0x11D93, bcCM}, {0x11D98, bcAL}, {0x11DA0, bcNU},
    {0x11DAA, bcAL}, {0x11EF3, bcCM}, {0x11EF7, bcAL}, {0x11FDD, bcPO}, {0x11FE1, bcAL},
    {0x11FFF, bcBA}, {0x12000, bcAL}, {0x12470, bcBA}, {0x12475, bcAL}, {0x13258, bcOP},
    {0x1325B, bcCL}, {0x1325E, bcAL}, {0x13282, bcCL}, {0x13283, bcAL}, {0x13286, bcOP},
    {0x13287, bcCL}, {0x13288, bcOP}, {0x13289, bcCL}, {0x1328A, bcAL}, {0x13379, bcOP},
    {0x1337A, bcCL}, {0x1337C, bcAL}, {0x13430, bcGL}, {0x13437, bcOP}, {0x13438, bcCL},
    {0x13439, bcAL}, {0x145CE, bcOP}, {0x145CF, bcCL}, {0x145D0, bcAL}, {0x16A60, bcNU},
    {0x16A6A, bcAL}, {0x16A6E, bcBA}, {0x16A70, bcAL}, {0x16AC0, bcNU}, {0x16ACA, bcAL},
    {0x16AF0, bcCM}, {0x16AF5, bcBA}, {0x16AF6, bcAL}, {0x16B30, bcCM}, {0x16B37, bcBA},
    {0x16B3A, bcAL}, {0x16B44, bcBA}, {0x16B45, bcAL}, {0x16B50, bcNU}, {0x16B5A, bcAL},
    {0x16E97, bcBA}, {0x16E99, bcAL}, {0x16F4F, bcCM}, {0x16F50, bcAL}, {0x16F51, bcCM},
    {0x16F88, bcAL}, {0x16F8F, bcCM}, {0x16F93, bcAL}, {0x16FE0, bcNS}, {0x16FE4, bcGL},
    {0x16FE5, bcAL}, {0x16FF0, bcCM}, {0x16FF2, bcAL}, {0x17000, bcID}, {0x187F8, bcAL},
    {0x18800, bcID}, {0x18B00, bcAL}, {0x18D00, bcID}, {0x18D09, bcAL}, {0x1B000, bcID},
    {0x1B123, bcAL}, {0x1B150, bcNS}, {0x1B153, bcAL}, {0x1B164, bcNS}, {0x1B168, bcAL},
    {0x1B170, bcID}, {0x1B2FC, bcAL}, {0x1BC9D, bcCM}, {0x1BC9F, bcBA}, {0x1BCA0, bcCM},
    {0x1BCA4, bcAL}, {0x1CF00, bcCM}, {0x1CF2E, bcAL}, {0x1CF30, bcCM}, {0x1CF47, bcAL},
    {0x1D165, bcCM}, {0x1D16A, bcAL}, {0x1D16D, bcCM}, {0x1D183, bcAL}, {0x1D185, bcCM},
    {0x1D18C, bcAL}, {0x1D1AA, bcCM}, {0x1D1AE, bcAL}, {0x1D242, bcCM}, {0x1D245, bcAL},
    {0x1D7CE, bcNU}, {0x1D800, bcAL}, {0x1DA00, bcCM}, {0x1DA37, bcAL}, {0x1DA3B, bcCM},
    {0x1DA6D, bcAL}, {0x1DA75, bcCM}, {0x1DA76, bcAL}, {0x1DA84, bcCM}, {0x1DA85, bcAL},
    {0x1DA87, bcBA}, {0x1DA8B, bcAL}, {0x1DA9B, bcCM}, {0x1DAA0, bcAL}, {0x1DAA1, bcCM},
    {0x1DAB0, bcAL}, {0x1E000, bcCM}, {0x1E007, bcAL}, {0x1E008, bcCM}, {0x1E019, bcAL},
    {0x1E01B, bcCM}, {0x1E022, bcAL}, {0x1E023, bcCM}, {0x1E025, bcAL}, {0x1E026, bcCM},
    {0x1E02B, bcAL}, {0x1E130, bcCM}, {0x1E137, bcAL}, {0x1E140, bcNU}, {0x1E14A, bcAL},
    {0x1E2AE, bcCM}, {0x1E2AF, bcAL}, {0x1E2EC, bcCM}, {0x1E2F0, bcNU}, {0x1E2FA, bcAL},
    {0x1E2FF, bcPR}, {0x1E300, bcAL}, {0x1E8D0, bcCM}, {0x1E8D7, bcAL}, {0x1E944, bcCM},
    {0x1E94B, bcAL}, {0x1E950, bcNU}, {0x1E95A, bcAL}, {0x1E95E, bcOP}, {0x1E960, bcAL},
    {0x1ECAC, bcPO}, {0x1ECAD, bcAL}, {0x1ECB0, bcPO}, {0x1ECB1, bcAL}, {0x1F000, bcID},
    {0x1F100, bcAL}, {0x1F10D, bcID}, {0x1F110, bcAL}, {0x1F16D, bcID}, {0x1F170, bcAL},
    {0x1F1AD, bcID}, {0x1F1E6, bcRI}, {0x1F200, bcID}, {0x1F385, bcEB}, {0x1F386, bcID},
    {0x1F39C, bcAL}, {0x1F39E, bcID}, {0x1F3B5, bcAL}, {0x1F3B7, bcID}, {0x1F3BC, bcAL},
    {0x1F3BD, bcID}, {0x1F3C2, bcEB}, {0x1F3C5, bcID}, {0x1F3C7, bcEB}, {0x1F3C8, bcID},
    {0x1F3CA, bcEB}, {0x1F3CD, bcID}, {0x1F3FB, bcEM}, {0x1F400, bcID}, {0x1F442, bcEB},
    {0x1F444, bcID}, {0x1F446, bcEB}, {0x1F451, bcID}, {0x1F466, bcEB}, {0x1F479, bcID},
    {0x1F47C, bcEB}, {0x1F47D, bcID}, {0x1F481, bcEB}, {0x1F484, bcID}, {0x1F485, bcEB},
    {0x1F488, bcID}, {0x1F48F, bcEB}, {0x1F490, bcID}, {0x1F491, bcEB}, {0x1F492, bcID},
    {0x1F4A0, bcAL}, {0x1F4A1, bcID}, {0x1F4A2, bcAL}, {0x1F4A3, bcID}, {0x1F4A4, bcAL},
    {0x1F4A5, bcID}, {0x1F4AA, bcEB}, {0x1F4AB, bcID}, {0x1F4AF, bcAL}, {0x1F4B0, bcID},
    {0x1F4B1, bcAL}, {0x1F4B3, bcID}, {0x1F500, bcAL}, {0x1F507, bcID}, {0x1F517, bcAL},
    {0x1F525, bcID}, {0x1F532, bcAL}, {0x1F54A, bcID}, {0x1F574, bcEB}, {0x1F576, bcID},
    {0x1F57A, bcEB}, {0x1F57B, bcID}, {0x1F590, bcEB}, {0x1F591, bcID}, {0x1F595, bcEB},
    {0x1F597, bcID}, {0x1F5D4, bcAL}, {0x1F5DC, bcID}, {0x1F5F4, bcAL}, {0x1F5FA, bcID},
    {0x1F645, bcEB}, {0x1F648, bcID}, {0x1F64B, bcEB}, {0x1F650, bcAL}, {0x1F676, bcQU},
    {0x1F679, bcNS}, {0x1F67C, bcAL}, {0x1F680, bcID}, {0x1F6A3, bcEB}, {0x1F6A4, bcID},
    {0x1F6B4, bcEB}, {0x1F6B7, bcID}, {0x1F6C0, bcEB}, {0x1F6C1, bcID}, {0x1F6CC, bcEB},
    {0x1F6CD, bcID}, {0x1F700, bcAL}, {0x1F774, bcID}, {0x1F780, bcAL}, {0x1F7D5, bcID},
    {0x1F800, bcAL}, {0x1F80C, bcID}, {0x1F810, bcAL}, {0x1F848, bcID}, {0x1F850, bcAL},
    {0x1F85A, bcID}, {0x1F860, bcAL}, {0x1F888, bcID}, {0x1F890, bcAL}, {0x1F8AE, bcID},
    {0x1F900, bcAL}, {0x1F90C, bcEB}, {0x1F90D, bcID}, {0x1F90F, bcEB}, {0x1F910, bcID},
    {0x1F918, bcEB}, {0x1F920, bcID}, {0x1F926, bcEB}, {0x1F927, bcID}, {0x1F930, bcEB},
    {0x1F93A, bcID}, {0x1F93C, bcEB}, {0x1F93F, bcID}, {0x1F977, bcEB}, {0x1F978, bcID},
    {0x1F9B5, bcEB}, {0x1F9B7, bcID}, {0x1F9B8, bcEB}, {0x1F9BA, bcID}, {0x1F9BB, bcEB},
    {0x1F9BC, bcID}, {0x1F9CD, bcEB}, {0x1F9D0, bcID}, {0x1F9D1, bcEB}, {0x1F9DE, bcID},
    {0x1FA00, bcAL}, {0x1FA54, bcID}, {0x1FAC3, bcEB}, {0x1FAC6, bcID}, {0x1FAF0, bcEB},
    {0x1FAF7, bcID}, {0x1FB00, bcAL}, {0x1FBF0, bcNU}, {0x1FBFA, bcAL}, {0x1FC00, bcID},
    {0x1FFFE, bcAL}, {0x20000, bcID}, {0x2FFFE, bcAL}, {0x30000, bcID}, {0x3FFFE, bcAL},
    {0xE0001, bcCM}, {0xE0002, bcAL}, {0xE0020, bcCM}, {0xE0080, bcAL}, {0xE0100, bcCM},
    {0xE01F0, bcAL},
};

// Runs of code points of one width in columns: 0 for nonspacing and enclosing marks, format
// and control characters and the Hangul vowels and finals that join a syllable, 2 for East
// Asian wide and fullwidth characters and the unassigned code points of the CJK blocks.
const TWidthRun WidthRuns[] = {
    {0x0, 0},     {0x20, 1},    {0x7F, 0},    {0xA0, 1},    {0xAD, 0},    {0xAE, 1},
    {0x300, 0},   {0x370, 1},   {0x483, 0},   {0x48A, 1},   {0x591, 0},   {0x5BE, 1},
    {0x5BF, 0},   {0x5C0, 1},   {0x5C1, 0},   {0x5C3, 1},   {0x5C4, 0},   {0x5C6, 1},
    {0x5C7, 0},   {0x5C8, 1},   {0x600, 0},   {0x606, 1},   {0x610, 0},   {0x61B, 1},
    {0x61C, 0},   {0x61D, 1},   {0x64B, 0},   {0x660, 1},   {0x670, 0},   {0x671, 1},
    {0x6D6, 0},   {0x6DE, 1},   {0x6DF, 0},   {0x6E5, 1},   {0x6E7, 0},   {0x6E9, 1},
    {0x6EA, 0},   {0x6EE, 1},   {0x70F, 0},   {0x710, 1},   {0x711, 0},   {0x712, 1},
    {0x730, 0},   {0x74B, 1},   {0x7A6, 0},   {0x7B1, 1},   {0x7EB, 0},   {0x7F4, 1},
    {0x7FD, 0},   {0x7FE, 1},   {0x816, 0},   {0x81A, 1},   {0x81B, 0},   {0x824, 1},
    {0x825, 0},   {0x828, 1},   {0x829, 0},   {0x82E, 1},   {0x859, 0},   {0x85C, 1},
    {0x890, 0},   {0x892, 1},   {0x898, 0},   {0x8A0, 1},   {0x8CA, 0},   {0x903, 1},
    {0x93A, 0},   {0x93B, 1},   {0x93C, 0},   {0x93D, 1},   {0x941, 0},   {0x949, 1},
    {0x94D, 0},   {0x94E, 1},   {0x951, 0},   {0x958, 1},   {0x962, 0},   {0x964, 1},
    {0x981, 0},   {0x982, 1},   {0x9BC, 0},   {0x9BD, 1},   {0x9C1, 0},   {0x9C5, 1},
    {0x9CD, 0},   {0x9CE, 1},   {0x9E2, 0},   {0x9E4, 1},   {0x9FE, 0},   {0x9FF, 1},
    {0xA01, 0},   {0xA03, 1},   {0xA3C, 0},   {0xA3D, 1},   {0xA41, 0},   {0xA43, 1},
    {0xA47, 0},   {0xA49, 1},   {0xA4B, 0},   {0xA4E, 1},   {0xA51, 0},   {0xA52, 1},
    {0xA70, 0},   {0xA72, 1},   {0xA75, 0},   {0xA76, 1},   {0xA81, 0},   {0xA83, 1},
    {0xABC, 0},   {0xABD, 1},   {0xAC1, 0},   {0xAC6, 1},   {0xAC7, 0},   {0xAC9, 1},
    {0xACD, 0},   {0xACE, 1},   {0xAE2, 0},   {0xAE4, 1},   {0xAFA, 0},   {0xB00, 1},
    {0xB01, 0},   {0xB02, 1},   {0xB3C, 0},   {0xB3D, 1},   {0xB3F, 0},   {0xB40, 1},
    {0xB41, 0},   {0xB45, 1},   {0xB4D, 0},   {0xB4E, 1},   {0xB55, 0},   {0xB57, 1},
    {0xB62, 0},   {0xB64, 1},   {0xB82, 0},   {0xB83, 1},   {0xBC0, 0},   {0xBC1, 1},
    {0xBCD, 0},   {0xBCE, 1},   {0xC00, 0},   {0xC01, 1},   {0xC04, 0},   {0xC05, 1},
    {0xC3C, 0},   {0xC3D, 1},   {0xC3E, 0},   {0xC41, 1},   {0xC46, 0},   {0xC49, 1},
    {0xC4A, 0},   {0xC4E, 1},   {0xC55, 0},   {0xC57, 1},   {0xC62, 0},   {0xC64, 1},
    {0xC81, 0},   {0xC82, 1},   {0xCBC, 0},   {0xCBD, 1},   {0xCBF, 0},   {0xCC0, 1},
    {0xCC6, 0},   {0xCC7, 1},   {0xCCC, 0},   {0xCCE, 1},   {0xCE2, 0},   {0xCE4, 1},
    {0xD00, 0},   {0xD02, 1},   {0xD3B, 0},   {0xD3D, 1},   {0xD41, 0},   {0xD45, 1},
    {0xD4D, 0},   {0xD4E, 1},   {0xD62, 0},   {0xD64, 1},   {0xD81, 0},   {0xD82, 1},
    {0xDCA, 0},   {0xDCB, 1},   {0xDD2, 0},   {0xDD5, 1},   {0xDD6, 0},   {0xDD7, 1},
    {0xE31, 0},   {0xE32, 1},   {0xE34, 0},   {0xE3B, 1},   {0xE47, 0},   {0xE4F, 1},
    {0xEB1, 0},   {0xEB2, 1},   {0xEB4, 0},   {0xEBD, 1},   {0xEC8, 0},   {0xECE, 1},
    {0xF18, 0},   {0xF1A, 1},   {0xF35, 0},   {0xF36, 1},   {0xF37, 0},   {0xF38, 1},
    {0xF39, 0},   {0xF3A, 1},   {0xF71, 0},   {0xF7F, 1},   {0xF80, 0},   {0xF85, 1},
    {0xF86, 0},   {0xF88, 1},   {0xF8D, 0},   {0xF98, 1},   {0xF99, 0},   {0xFBD, 1},
    {0xFC6, 0},   {0xFC7, 1},   {0x102D, 0},  {0x1031, 1},  {0x1032, 0},  {0x1038, 1},
    {0x1039, 0},  {0x103B, 1},  {0x103D, 0},  {0x103F, 1},  {0x1058, 0},  {0x105A, 1},
    {0x105E, 0},  {0x1061, 1},  {0x1071, 0},  {0x1075, 1},  {0x1082, 0},  {0x1083, 1},
    {0x1085, 0},  {0x1087, 1},  {0x108D, 0},  {0x108E, 1},  {0x109D, 0},  {0x109E, 1},
    {0x1100, 2},  {0x1160, 0},  {0x1200, 1},  {0x135D, 0},  {0x1360, 1},  {0x1712, 0},
    {0x1715, 1},  {0x1732, 0},  {0x1734, 1},  {0x1752, 0},  {0x1754, 1},  {0x1772, 0},
    {0x1774, 1},  {0x17B4, 0},  {0x17B6, 1},  {0x17B7, 0},  {0x17BE, 1},  {0x17C6, 0},
    {0x17C7, 1},  {0x17C9, 0},  {0x17D4, 1},  {0x17DD, 0},  {0x17DE, 1},  {0x180B, 0},
    {0x1810, 1},  {0x1885, 0},  {0x1887, 1},  {0x18A9, 0},  {0x18AA, 1},  {0x1920, 0},
    {0x1923, 1},  {0x1927, 0},  {0x1929, 1},  {0x1932, 0},  {0x1933, 1},  {0x1939, 0},
    {0x193C, 1},  {0x1A17, 0},  {0x1A19, 1},  {0x1A1B, 0},  {0x1A1C, 1},  {0x1A56, 0},
    {0x1A57, 1},  {0x1A58, 0},  {0x1A5F, 1},  {0x1A60, 0},  {0x1A61, 1},  {0x1A62, 0},
    {0x1A63, 1},  {0x1A65, 0},  {0x1A6D, 1},  {0x1A73, 0},  {0x1A7D, 1},  {0x1A7F, 0},
    {0x1A80, 1},  {0x1AB0, 0},  {0x1ACF, 1},  {0x1B00, 0},  {0x1B04, 1},  {0x1B34, 0},
    {0x1B35, 1},  {0x1B36, 0},  {0x1B3B, 1},  {0x1B3C, 0},  {0x1B3D, 1},  {0x1B42, 0},
    {0x1B43, 1},  {0x1B6B, 0},  {0x1B74, 1},  {0x1B80, 0},  {0x1B82, 1},  {0x1BA2, 0},
    {0x1BA6, 1},  {0x1BA8, 0},  {0x1BAA, 1},  {0x1BAB, 0},  {0x1BAE, 1},  {0x1BE6, 0},
    {0x1BE7, 1},  {0x1BE8, 0},  {0x1BEA, 1},  {0x1BED, 0},  {0x1BEE, 1},  {0x1BEF, 0},
    {0x1BF2, 1},  {0x1C2C, 0},  {0x1C34, 1},  {0x1C36, 0},  {0x1C38, 1},  {0x1CD0, 0},
    {0x1CD3, 1},  {0x1CD4, 0},  {0x1CE1, 1},  {0x1CE2, 0},  {0x1CE9, 1},  {0x1CED, 0},
    {0x1CEE, 1},  {0x1CF4, 0},  {0x1CF5, 1},  {0x1CF8, 0},  {0x1CFA, 1},  {0x1DC0, 0},
    {0x1E00, 1},  {0x200B, 0},  {0x2010, 1},  {0x202A, 0},  {0x202F, 1},  {0x2060, 0},
    {0x2065, 1},  {0x2066, 0},  {0x2070, 1},  {0x20D0, 0},  {0x20F1, 1},  {0x231A, 2},
    {0x231C, 1},  {0x2329, 2},  {0x232B, 1},  {0x23E9, 2},  {0x23ED, 1},  {0x23F0, 2},
    {0x23F1, 1},  {0x23F3, 2},  {0x23F4, 1},  {0x25FD, 2},  {0x25FF, 1},  {0x2614, 2},
    {0x2616, 1},  {0x2648, 2},  {0x2654, 1},  {0x267F, 2},  {0x2680, 1},  {0x2693, 2},
    {0x2694, 1},  {0x26A1, 2},  {0x26A2, 1},  {0x26AA, 2},  {0x26AC, 1},  {0x26BD, 2},
    {0x26BF, 1},  {0x26C4, 2},  {0x26C6, 1},  {0x26CE, 2},  {0x26CF, 1},  {0x26D4, 2},
    {0x26D5, 1},  {0x26EA, 2},  {0x26EB, 1},  {0x26F2, 2},  {0x26F4, 1},  {0x26F5, 2},
    {0x26F6, 1},  {0x26FA, 2},  {0x26FB, 1},  {0x26FD, 2},  {0x26FE, 1},  {0x2705, 2},
    {0x2706, 1},  {0x270A, 2},  {0x270C, 1},  {0x2728, 2},  {0x2729, 1},  {0x274C, 2},
    {0x274D, 1},  {0x274E, 2},  {0x274F, 1},  {0x2753, 2},  {0x2756, 1},  {0x2757, 2},
    {0x2758, 1},  {0x2795, 2},  {0x2798, 1},  {0x27B0, 2},  {0x27B1, 1},  {0x27BF, 2},
    {0x27C0, 1},  {0x2B1B, 2},  {0x2B1D, 1},  {0x2B50, 2},  {0x2B51, 1},  {0x2B55, 2},
    {0x2B56, 1},  {0x2CEF, 0},  {0x2CF2, 1},  {0x2D7F, 0},  {0x2D80, 1},  {0x2DE0, 0},
    {0x2E00, 1},  {0x2E80, 2},  {0x302A, 0},  {0x302E, 2},  {0x303F, 1},  {0x3040, 2},
    {0x3099, 0},  {0x309B, 2},  {0x3248, 1},  {0x3250, 2},  {0x4DC0, 1},  {0x4E00, 2},
    {0xA4D0, 1},  {0xA66F, 0},  {0xA673, 1},  {0xA674, 0},  {0xA67E, 1},  {0xA69E, 0},
    {0xA6A0, 1},  {0xA6F0, 0},  {0xA6F2, 1},  {0xA802, 0},  {0xA803, 1},  {0xA806, 0},
    {0xA807, 1},  {0xA80B, 0},  {0xA80C, 1},  {0xA825, 0},  {0xA827, 1},  {0xA82C, 0},
    {0xA82D, 1},  {0xA8C4, 0},  {0xA8C6, 1},  {0xA8E0, 0},  {0xA8F2, 1},  {0xA8FF, 0},
    {0xA900, 1},  {0xA926, 0},  {0xA92E, 1},  {0xA947, 0},  {0xA952, 1},  {0xA960, 2},
    {0xA97D, 1},  {0xA980, 0},  {0xA983, 1},  {0xA9B3, 0},  {0xA9B4, 1},  {0xA9B6, 0},
    {0xA9BA, 1},  {0xA9BC, 0},  {0xA9BE, 1},  {0xA9E5, 0},  {0xA9E6, 1},  {0xAA29, 0},
    {0xAA2F, 1},  {0xAA31, 0},  {0xAA33, 1},  {0xAA35, 0},  {0xAA37, 1},  {0xAA43, 0},
    {0xAA44, 1},  {0xAA4C, 0},  {0xAA4D, 1},  {0xAA7C, 0},  {0xAA7D, 1},  {0xAAB0, 0},
    {0xAAB1, 1},  {0xAAB2, 0},  {0xAAB5, 1},  {0xAAB7, 0},  {0xAAB9, 1},  {0xAABE, 0},
    {0xAAC0, 1},  {0xAAC1, 0},  {0xAAC2, 1},  {0xAAEC, 0},  {0xAAEE, 1},  {0xAAF6, 0},
    {0xAAF7, 1},  {0xABE5, 0},  {0xABE6, 1},  {0xABE8, 0},  {0xABE9, 1},  {0xABED, 0},
    {0xABEE, 1},  {0xAC00, 2},  {0xD7A4, 1},  {0xD7B0, 0},  {0xD7C7, 1},  {0xD7CB, 0},
    {0xD7FC, 1},  {0xF900, 2},  {0xFB00, 1},  {0xFB1E, 0},  {0xFB1F, 1},  {0xFE00, 0},
    {0xFE10, 2},  {0xFE1A, 1},  {0xFE20, 0},  {0xFE30, 2},  {0xFE53, 1},  {0xFE54, 2},
    {0xFE67, 1},  {0xFE68, 2},  {0xFE6C, 1},  {0xFEFF, 0},  {0xFF00, 1},  {0xFF01, 2},
    {0xFF61, 1},  {0xFFE0, 2},  {0xFFE7, 1},  {0xFFF9, 0},  {0xFFFC, 1},  {0x101FD, 0},
    {0x101FE, 1}, {0x102E0, 0}, {0x102E1, 1}, {0x10376, 0}, {0x1037B, 1}, {0x10A01, 0},
    {0x10A04, 1}, {0x10A05, 0}, {0x10A07, 1}, {0x10A0C, 0}, {0x10A10, 1}, {0x10A38, 0},
    {0x10A3B, 1}, {0x10A3F, 0}, {0x10A40, 1}, {0x10AE5, 0}, {0x10AE7, 1}, {0x10D24, 0},
    {0x10D28, 1}, {0x10EAB, 0}, {0x10EAD, 1}, {0x10F46, 0}, {0x10F51, 1}, {0x10F82, 0},
    {0x10F86, 1}, {0x11001, 0}, {0x11002, 1}, {0x11038, 0}, {0x11047, 1}, {0x11070, 0},
    {0x11071, 1}, {0x11073, 0}, {0x11075, 1}, {0x1107F, 0}, {0x11082, 1}, {0x110B3, 0},
    {0x110B7, 1}, {0x110B9, 0}, {0x110BB, 1}, {0x110BD, 0}, {0x110BE, 1}, {0x110C2, 0},
    {0x110C3, 1}, {0x110CD, 0}, {0x110CE, 1}, {0x11100, 0}, {0x11103, 1}, {0x11127, 0},
    {0x1112C, 1}, {0x1112D, 0}, {0x11135, 1}, {0x11173, 0}, {0x11174, 1}, {0x11180, 0},
    {0x11182, 1}, {0x111B6, 0}, {0x111BF, 1}, {0x111C9, 0}, {0x111CD, 1}, {0x111CF, 0},
    {0x111D0, 1}, {0x1122F, 0}, {0x11232, 1}, {0x11234, 0}, {0x11235, 1}, {0x11236, 0},
    {0x11238, 1}, {0x1123E, 0}, {0x1123F, 1}, {0x112DF, 0}, {0x112E0, 1}, {0x112E3, 0},
    {0x112EB, 1}, {0x11300, 0}, {0x11302, 1}, {0x1133B, 0}, {0x1133D, 1}, {0x11340, 0},
    {0x11341, 1}, {0x11366, 0}, {0x1136D, 1}, {0x11370, 0}, {0x11375, 1}, {0x11438, 0},
    {0x11440, 1}, {0x11442, 0}, {0x11445, 1}, {0x11446, 0}, {0x11447, 1}, {0x1145E, 0},
    {0x1145F, 1}, {0x114B3, 0}, {0x114B9, 1}, {0x114BA, 0}, {0x114BB, 1}, {0x114BF, 0},
    {0x114C1, 1}, {0x114C2, 0}, {0x114C4, 1}, {0x115B2, 0}, {0x115B6, 1}, {0x115BC, 0},
    {0x115BE, 1}, {0x115BF, 0}, {0x115C1, 1}, {0x115DC, 0}, {0x115DE, 1}, {0x11633, 0},
    {0x1163B, 1}, {0x1163D, 0}, {0x1163E, 1}, {0x1163F, 0}, {0x11641, 1}, {0x116AB, 0},
    {0x116AC, 1}, {0x116AD, 0}, {0x116AE, 1}, {0x116B0, 0}, {0x116B6, 1}, {0x116B7, 0},
    {0x116B8, 1}, {0x1171D, 0}, {0x11720, 1}, {0x11722, 0}, {0x11726, 1}, {0x11727, 0},
    {0x1172C, 1}, {0x1182F, 0}, {0x11838, 1}, {0x11839, 0}, {0x1183B, 1}, {0x1193B, 0},
    {0x1193D, 1}, {0x1193E, 0}, {0x1193F, 1}, {0x11943, 0}, {0x11944, 1}, {0x119D4, 0},
    {0x119D8, 1}, {0x119DA, 0}, {0x119DC, 1}, {0x119E0, 0}, {0x119E1, 1}, {0x11A01, 0},
    {0x11A0B, 1}, {0x11A33, 0}, {0x11A39, 1}, {0x11A3B, 0}, {0x11A3F, 1}, {0x11A47, 0},
    {0x11A48, 1}, {0x11A51, 0}, {0x11A57, 1}, {0x11A59, 0}, {0x11A5C, 1}, {0x11A8A, 0},
    {0x11A97, 1}, {0x11A98, 0}, {0x11A9A, 1}, {0x11C30, 0}, {0x11C37, 1}, {0x11C38, 0},
    {0x11C3E, 1}, {0x11C3F, 0}, {0x11C40, 1}, {0x11C92, 0}, {0x11CA8, 1}, {0x11CAA, 0},
    {0x11CB1, 1}, {0x11CB2, 0}, {0x11CB4, 1}, {0x11CB5, 0}, {0x11CB7, 1}, {0x11D31, 0},
    {0x11D37, 1}, {0x11D3A, 0}, {0x11D3B, 1}, {0x11D3C, 0}, {0x11D3E, 1}, {0x11D3F, 0},
    {0x11D46, 1}, {0x11D47, 0}, {0x11D48, 1}, {0x11D90, 0}, {0x11D92, 1}, {0x11D95, 0},
    {0x11D96, 1}, {0x11D97, 0}, {0x11D98, 1}, {0x11EF3, 0}, {0x11EF5, 1}, {0x13430, 0},
    {0x13439, 1}, {0x16AF0, 0}, {0x16AF5, 1}, {0x16B30, 0}, {0x16B37, 1}, {0x16F4F, 0},
    {0x16F50, 1}, {0x16F8F, 0}, {0x16F93, 1}, {0x16FE0, 2}, {0x16FE4, 0}, {0x16FE5, 1},
    {0x16FF0, 2}, {0x16FF2, 1}, {0x17000, 2}, {0x187F8, 1}, {0x18800, 2}, {0x18CD6, 1},
    {0x18D00, 2}, {0x18D09, 1}, {0x1AFF0, 2}, {0x1AFF4, 1}, {0x1AFF5, 2}, {0x1AFFC, 1},
    {0x1AFFD, 2}, {0x1AFFF, 1}, {0x1B000, 2}, {0x1B123, 1}, {0x1B150, 2}, {0x1B153, 1},
    {0x1B164, 2}, {0x1B168, 1}, {0x1B170, 2}, {0x1B2FC, 1}, {0x1BC9D, 0}, {0x1BC9F, 1},
    {0x1BCA0, 0}, {0x1BCA4, 1}, {0x1CF00, 0}, {0x1CF2E, 1}, {0x1CF30, 0}, {0x1CF47, 1},
    {0x1D167, 0}, {0x1D16A, 1}, {0x1D173, 0}, {0x1D183, 1}, {0x1D185, 0}, {0x1D18C, 1},
    {0x1D1AA, 0}, {0x1D1AE, 1}, {0x1D242, 0}, {0x1D245, 1}, {0x1DA00, 0}, {0x1DA37, 1},
    {0x1DA3B, 0}, {0x1DA6D, 1}, {0x1DA75, 0}, {0x1DA76, 1}, {0x1DA84, 0}, {0x1DA85, 1},
    {0x1DA9B, 0}, {0x1DAA0, 1}, {0x1DAA1, 0}, {0x1DAB0, 1}, {0x1E000, 0}, {0x1E007, 1},
    {0x1E008, 0}, {0x1E019, 1}, {0x1E01B, 0}, {0x1E022, 1}, {0x1E023, 0}, {0x1E025, 1},
    {0x1E026, 0}, {0x1E02B, 1}, {0x1E130, 0}, {0x1E137, 1}, {0x1E2AE, 0}, {0x1E2AF, 1},
    {0x1E2EC, 0}, {0x1E2F0, 1}, {0x1E8D0, 0}, {0x1E8D7, 1}, {0x1E944, 0}, {0x1E94B, 1},
    {0x1F004, 2}, {0x1F005, 1}, {0x1F0CF, 2}, {0x1F0D0, 1}, {0x1F18E, 2}, {0x1F18F, 1},
    {0x1F191, 2}, {0x1F19B, 1}, {0x1F200, 2}, {0x1F203, 1}, {0x1F210, 2}, {0x1F23C, 1},
    {0x1F240, 2}, {0x1F249, 1}, {0x1F250, 2}, {0x1F252, 1}, {0x1F260, 2}, {0x1F266, 1},
    {0x1F300, 2}, {0x1F321, 1}, {0x1F32D, 2}, {0x1F336, 1}, {0x1F337, 2}, {0x1F37D, 1},
    {0x1F37E, 2}, {0x1F394, 1}, {0x1F3A0, 2}, {0x1F3CB, 1}, {0x1F3CF, 2}, {0x1F3D4, 1},
    {0x1F3E0, 2}, {0x1F3F1, 1}, {0x1F3F4, 2}, {0x1F3F5, 1}, {0x1F3F8, 2}, {0x1F43F, 1},
    {0x1F440, 2}, {0x1F441, 1}, {0x1F442, 2}, {0x1F4FD, 1}, {0x1F4FF, 2}, {0x1F53E, 1},
    {0x1F54B, 2}, {0x1F54F, 1}, {0x1F550, 2}, {0x1F568, 1}, {0x1F57A, 2}, {0x1F57B, 1},
    {0x1F595, 2}, {0x1F597, 1}, {0x1F5A4, 2}, {0x1F5A5, 1}, {0x1F5FB, 2}, {0x1F650, 1},
    {0x1F680, 2}, {0x1F6C6, 1}, {0x1F6CC, 2}, {0x1F6CD, 1}, {0x1F6D0, 2}, {0x1F6D3, 1},
    {0x1F6D5, 2}, {0x1F6D8, 1}, {0x1F6DD, 2}, {0x1F6E0, 1}, {0x1F6EB, 2}, {0x1F6ED, 1},
    {0x1F6F4, 2}, {0x1F6FD, 1}, {0x1F7E0, 2}, {0x1F7EC, 1}, {0x1F7F0, 2}, {0x1F7F1, 1},
    {0x1F90C, 2}, {0x1F93B, 1}, {0x1F93C, 2}, {0x1F946, 1}, {0x1F947, 2}, {0x1FA00, 1},
    {0x1FA70, 2}, {0x1FA75, 1}, {0x1FA78, 2}, {0x1FA7D, 1}, {0x1FA80, 2}, {0x1FA87, 1},
    {0x1FA90, 2}, {0x1FAAD, 1}, {0x1FAB0, 2}, {0x1FABB, 1}, {0x1FAC0, 2}, {0x1FAC6, 1},
    {0x1FAD0, 2}, {0x1FADA, 1}, {0x1FAE0, 2}, {0x1FAE8, 1}, {0x1FAF0, 2}, {0x1FAF7, 1},
    {0x20000, 2}, {0x2FFFE, 1}, {0x30000, 2}, {0x3FFFE, 1}, {0xE0001, 0}, {0xE0002, 1},
    {0xE0020, 0}, {0xE0080, 1}, {0xE0100, 0}, {0xE01F0, 1},
};

// Whether a line may break between a character of the row's class and one of the column's,
// found by running msgcat on each pair: B always, S only when spaces stand between them,
// N never. Rows and columns are in the order of TBreakClass; the row is the class of the last
// character before any spaces.
const char PairRules[BreakClassCount][BreakClassCount + 1] = {
    "SNSNNSSBSBSBNNNSSSBSNSSSNSBBBBBBBBB", // AL
    "BNBNNBBBBBBBNNNBBBBBNBBBNBBBBBBBBBB", // SP
    "SNSNNSSSSSSSNNNSSSSSNSSSNSSSSSSSSSS", // GL
    "SNSNNSSSSSSSNNNSSSSSNSSSNSSSSSSSSSS", // WJ
    "BNBBNBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", // ZW
    "SNSNNSSSSSSSNNNSSSSSNSSSNSSSSSSSSSS", // ZWJ
    "SNSNNSSBSBSBNNNSSSBSNSSSNSBBBBBBBBB", // CM
    "BNSNNSSNSBSBNNNSSBBSNBBBNBBBBBBBBBB", // B2
    "BNBNNSSBSBSBNNNSSBBSNBBBNBBBBBBBBBB", // BA
    "SNSNNSSSSSSSNNNSSSSSNSSSNSSSSSSSSSS", // BB
    "BNBNNSSBSBSBNNNSSBBSNSBBNBBBBBBBBBB", // HY
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBBBBBB", // CB
    "BNSNNSSBSBSBNNNSNBBSNBSSNBBBBBBBBBB", // CL
    "SNSNNSSBSBSBNNNSSBBSNSSSNSBBBBBBBBB", // CP
    "BNSNNSSBSBSBNNNSSBBSNBBBNBBBBBBBBBB", // EX
    "BNSNNSSBSBSBNNNSSBBSNBBBNBBBBBBBBBB", // IN
    "BNSNNSSBSBSBNNNSSBBSNBBBNBBBBBBBBBB", // NS
    "NNNNNSSNNNNNNNNNNNNNNNNNNNNNNNNNNNN", // OP
    "NNNNNSSNNNNNNNNNNNNNNNNNNNNNNNNNNNN", // OPW
    "SNSNNSSSSSSSNNNSSNNSNSSSNSSSSSSSSSS", // QU
    "BNSNNSSBSBSBNNNSSBBSNSBBNBBBBBBBBBB", // IS
    "SNSNNSSBSBSBNNNSSSBSNSSSNSBBBBBBBBB", // NU
    "SNSNNSSBSBSBNNNSSSSSNSBBNSBBBBBBBBB", // PO
    "SNSNNSSBSBSSNNNSSSSSNSBBNSSSSSSSBSS", // PR
    "BNSNNSSBSBSBNNNSSBBSNSBBNSBBBBBBBBB", // SY
    "SNSNNSSBSBSBNNNSSSBSNSSSNSBBBBBBBBB", // HL
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBBBBBB", // ID
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBSSBBB", // H2
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBBSBBB", // H3
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBSSSSBBBB", // JL
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBSSBBB", // JV
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBBSBBB", // JT
    "BNSNNSSBSBSBNNNSSBBSNBBBNBBBBBBBSBB", // RI
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBBBBBS", // EB
    "BNSNNSSBSBSBNNNSSBBSNBSBNBBBBBBBBBB", // EM
};

// Binary search for the run that holds c: upper_bound finds the first run that begins after c, and
// the one before it is the answer. The table begins at 0, so there is always a run to step back
// to, and its last run has no upper end. For 'a' (0x61) the search stops at 0x7B and steps back to
// 0x5E, which is alphabetic.
TBreakClass BreakClassOf(char32_t c) {
    const auto run = std::upper_bound(std::begin(BreakClassRuns), std::end(BreakClassRuns), c,
                                      [](char32_t c, const TClassRun& r) { return c < r.First; });
    const TBreakClass found = std::prev(run)->Class;
    // Unicode arranges the Hangul syllables in groups of 28 that share their first consonant and
    // vowel, the first of each group having no final consonant. So U+AC00 gives remainder 0 and
    // stays H2, and U+AC01 gives 1 and becomes H3. H2 occurs in the table only from 0xAC00 on, so
    // the subtraction cannot wrap round.
    if (found == bcH2 && (c - 0xAC00) % 28 != 0) return bcH3;
    return found;
}

// Reads the code point that begins at i, which must lie inside text, and reports in *units how far
// to step. The step is 1 or 2 and never 0, so the loops built on it always come to an end.
char32_t CodePointAt(QStringView text, qsizetype i, qsizetype* units) {
    const QChar c = text[i];
    // Both halves must be present and in order. A high surrogate at the very end or before
    // something else falls through and is returned as its own value with a step of one.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

// ---------------------------------------------------------------- format directives

// A text's directives that no line may break inside, each from its '%' to its last character.
// gettext keeps whole the directives up to the first that its format's parser refuses.
struct TSpan {
    // To is the index after the last character, so "%d" at position 5 is {5, 7}. Both are
    // positions in the raw text, before escaping.
    qsizetype From, To;
};

class TDirectiveScanner {
public:
    explicit TDirectiveScanner(QStringView text) : S(text) {}

    // Returns the spans in rising order and without overlap, which EscapeLine relies on to walk
    // them once. In "%d of %y" read as C, "%d" gives {0, 2}, and "%y" is refused and ends the
    // scan.
    std::vector<TSpan> Scan(TPoDirectives format) {
        std::vector<TSpan> spans;
        // A '%' that is the last character has nothing to parse and ends the loop. The next search
        // starts at I, behind the directive just read, so the second '%' of "%%" is not taken for
        // the beginning of another one.
        for (qsizetype from = S.indexOf(u'%'); from >= 0 && from + 1 < S.size();
             from = S.indexOf(u'%', I)) {
            I = from + 1;
            bool ok = false;
            switch (format) {
            case pdC:
                ok = CDirective();
                break;
            case pdPython:
                ok = PythonDirective();
                break;
            case pdObjectPascal:
                ok = PascalDirective();
                break;
            // With no format, ok stays false and the result is empty.
            case pdNone:
                break;
            }
            // Stopping here, instead of skipping to the next '%', means that directives after a
            // refused one get no span and may be broken like other text.
            if (!ok) break;
            spans.push_back({from, I});
        }
        return spans;
    }

private:
    // chars is a set of characters to test against, not a string to match. The bounds check is
    // part of it, so the parsing methods can ask at the end of the text and simply get false.
    bool At(QStringView chars) const { return I < S.size() && chars.contains(S[I]); }
    // Only ASCII digits count. QChar::isDigit would accept the digits of other scripts too, which
    // are no part of a directive.
    bool AtDigit() const { return I < S.size() && S[I] >= u'0' && S[I] <= u'9'; }
    void SkipDigits() {
        while (AtDigit())
            ++I;
    }
    // Consumes at most one character, the one under the cursor, if it is in the set. Callers use
    // the result to branch, or ignore it where the character is optional.
    bool Take(QStringView chars) {
        if (!At(chars)) return false;
        ++I;
        return true;
    }
    // "N$", an argument's number.
    bool TakeArgumentNumber() {
        qsizetype j = I;
        // The number must begin with 1 to 9, so a leading 0 is left to be read as a flag.
        if (j >= S.size() || S[j] < u'1' || S[j] > u'9') return false;
        while (j < S.size() && S[j] >= u'0' && S[j] <= u'9')
            ++j;
        if (j >= S.size() || S[j] != u'$') return false;
        I = j + 1;
        return true;
    }
    // A width or precision: digits, or '*' with an argument number where the directives are
    // numbered.
    bool CNumber() {
        // Without '*' the digits are optional, so this succeeds even where there is no number at
        // all: "%d" has no width and "%.f" has an empty precision.
        if (!Take(u"*")) {
            SkipDigits();
            return true;
        }
        // The '*' must use the same style as the directive: "%*d" and "%1$*2$d" pass, "%1$*d" and
        // "%*2$d" do not. FNumbered has to be settled before this is called.
        return TakeArgumentNumber() == FNumbered;
    }
    // Reads the parts in the order C prescribes: argument number, flags, width, precision, size,
    // conversion. Each step consumes what it recognizes, so what a step leaves behind must suit a
    // later one or the directive is refused.
    bool CDirective() {
        // "%%" takes no argument, so it returns before the style is looked at and may stand among
        // numbered and unnumbered directives alike.
        if (Take(u"%")) return true;
        const bool numbered = TakeArgumentNumber();
        // The first directive that gets here sets the style and later ones must follow it. In
        // "%1$s %s" the second directive is refused, which also ends the scan.
        if (!FSeen) {
            FSeen = true;
            FNumbered = numbered;
        } else if (numbered != FNumbered) {
            return false;
        }
        // Flags may come in any order and number. A space is one of them, so in "100% done" the
        // characters "% d" are read as a directive and kept together.
        while (Take(u"-+ #0'")) {
        }
        if (!CNumber()) return false;
        if (Take(u".") && !CNumber()) return false;
        // The condition itself consumes the first letter, and the inner Take an optional second
        // one, which covers h, hh, l and ll. The other sizes are a single letter, and having no
        // size is fine too, so no result is checked.
        if (Take(u"h"))
            Take(u"h");
        else if (Take(u"l"))
            Take(u"l");
        else
            Take(u"LqjzZt");
        // An <inttypes.h> macro stands in the place of size and conversion, so "%5<PRId64>" has
        // its width read already when the '<' is reached.
        if (At(u"<")) return InttypesMacro();
        return Take(u"diouxXeEfFgGaAcCsSpnm%");
    }
    // <PRIdMAX> and the other conversions of <inttypes.h>.
    bool InttypesMacro() {
        // What may stand between the conversion letter and the '>'. The list is built once, at the
        // first call.
        static const QStringList Kinds = {"8",       "16",      "32",      "64",    "LEAST8",
                                          "LEAST16", "LEAST32", "LEAST64", "FAST8", "FAST16",
                                          "FAST32",  "FAST64",  "MAX",     "PTR"};
        const QStringView rest = S.sliced(I);
        // The tests run from left to right: the prefix and the size are checked first so that
        // rest[4], the conversion letter, exists when it is read.
        if (!rest.startsWith(u"<PRI") || rest.size() < 6 ||
            !QStringView(u"diouxX").contains(rest[4]))
            return false;
        const qsizetype close = rest.indexOf(u'>');
        // The first five characters hold no '>', so close is at least 5 and the length cannot be
        // negative. For "<PRId64>" close is 7 and the two characters from 5 on are "64". "<PRId>"
        // gives an empty kind, which is not in the list.
        if (close < 0 || !Kinds.contains(rest.sliced(5, close - 5))) return false;
        I += close + 1;
        return true;
    }
    // Parses "%", an optional "(name)", flags, width, precision, size and conversion. As in C, the
    // first directive with an argument decides for the whole text, here between named and unnamed
    // ones.
    bool PythonDirective() {
        bool named = false;
        if (Take(u"(")) {
            // The name runs to the first ')' whatever is in between, spaces included, so "%(user
            // name)s" becomes one span that no line break may enter. A name that is never closed
            // refuses the directive.
            const qsizetype close = S.indexOf(u')', I);
            if (close < 0) return false;
            I = close + 1;
            named = true;
        }
        while (Take(u"-+ #0")) {
        }
        // A '*' for the width or for the precision is remembered in the same flag, since either is
        // enough for the check at the end.
        bool star = Take(u"*");
        if (!star) SkipDigits();
        if (Take(u".")) {
            if (Take(u"*"))
                star = true;
            else
                SkipDigits();
        }
        // One optional size letter, of which nothing further depends.
        Take(u"hlL");
        // At only looks. The cursor is moved two lines later, after S[I] has been read once more
        // to tell a '%' conversion from the others.
        if (!At(u"diouxXeEfgGcrs%")) return false;
        const bool percent = S[I] == u'%';
        ++I;
        // An unnamed "%%" uses up no argument and so does not settle the style. "%(x)%" does name
        // an argument and goes on to the style check.
        if (percent && !named) return true;
        if (!FSeen) {
            FSeen = true;
            FNumbered = named;
        } else if (named != FNumbered) {
            return false;
        }
        // A named directive is refused if it takes its width or precision from an argument:
        // "%(n)5d" passes, "%(n)*d" does not. By then it has already set the style, which no
        // longer matters because a refusal ends the scan.
        return !(named && star);
    }
    // Unlike the other two formats this one keeps no style between directives, so "%0:s" and "%s"
    // may stand in one text.
    bool PascalDirective() {
        if (Take(u"%")) return true;
        // An argument index: digits or '*', then ':'.
        qsizetype j = I;
        // The index is read ahead with j and accepted only if a ':' follows. In "%1:5d" the cursor
        // moves behind the colon and 5 is the width; in "%10d" there is no colon, so the cursor
        // stays and 10 itself is the width.
        if (j < S.size() && S[j] == u'*')
            ++j;
        else
            while (j < S.size() && S[j] >= u'0' && S[j] <= u'9')
                ++j;
        if (j < S.size() && S[j] == u':') I = j + 1;
        Take(u"-");
        if (!Take(u"*")) SkipDigits();
        if (Take(u".")) {
            if (!Take(u"*")) {
                // After a '.' Object Pascal needs a digit or '*', where the C and Python parsers
                // let the precision be empty. "%.2f" passes and "%.f" is refused.
                if (!AtDigit()) return false;
                SkipDigits();
            }
        }
        // Conversions are accepted in upper and lower case.
        return Take(u"dDuUeEfFgGnNmMpPsSxX");
    }

    // A view, not a copy: the text must outlive the scanner.
    QStringView S;
    // The next character to read. Scan sets it behind each '%', and the parsing methods move it
    // forward.
    qsizetype I = 0;
    // Whether a directive that takes an argument has been met; until then FNumbered says nothing.
    bool FSeen = false;
    bool FNumbered = false; // numbered (C) or named (Python) arguments, as the first directive
};

// ---------------------------------------------------------------- breaking one line

// One logical line escaped as it is written, with the places no line may break before.
struct TEscapedLine {
    // BreakLine returns views into this string, so a line must be kept unchanged for as long as
    // its pieces are in use.
    QString Text;
    std::vector<bool> Glued; // one per code unit of Text
};

// raw is a logical line, at offset from the beginning of the text; spans are the text's.
TEscapedLine EscapeLine(QStringView raw, qsizetype offset, const std::vector<TSpan>& spans) {
    // Walks raw and the escaped text side by side, r in the one and e in the other, to mark in the
    // escaped text the units that must stay with the unit before them. For raw a"b, written a\"b,
    // the quote at r = 1 is two units at e = 1 and 2, and b is at e = 3.
    TEscapedLine line;
    line.Text.reserve(raw.size() + 8);
    AppendEscaped(line.Text, raw, false);
    // The flags can be sized only now, when the escapes have made the line as long as it will be.
    line.Glued.assign(size_t(line.Text.size()), false);
    auto span = spans.begin();
    qsizetype e = 0;
    for (qsizetype r = 0; r < raw.size(); ++r) {
        // Spans count from the beginning of the whole text, while r counts from the beginning of
        // this line.
        const qsizetype at = offset + r;
        // Spans are sorted and do not overlap, so those that end at or before this position are
        // finished with for the rest of the line too.
        while (span != spans.end() && span->To <= at)
            ++span;
        // The '%' itself is left out by the strict comparison, so a line may still break before a
        // directive but not inside it. With a span {5, 7} only position 6 is glued.
        if (span != spans.end() && span->From < at) line.Glued[size_t(e)] = true;
        // The writer's only backslashes begin escapes: "\xNN" takes four units, others two.
        qsizetype units = 1;
        if (line.Text[e] == u'\\')
            units = line.Text[e + 1] == u'x' ? 4 : 2;
        else if (raw[r].isLowSurrogate())
            line.Glued[size_t(e)] = true;
        // Every unit of an escape after its backslash is glued. The breaking rules see only a
        // backslash and some letters or digits and do not know that they belong together.
        for (qsizetype k = 1; k < units; ++k)
            line.Glued[size_t(e + k)] = true;
        // Nothing breaks before the "\n" that ends a line.
        if (raw[r] == u'\n') line.Glued[size_t(e)] = true;
        // e must grow by exactly what AppendEscaped wrote for this unit, otherwise all later flags
        // would land on the wrong characters. A change to the escapes there has to be followed in
        // the unit counts here.
        e += units;
    }
    return line;
}

// The places a line may break before, one flag per code unit of the escaped line.
std::vector<bool> BreakOpportunities(const TEscapedLine& line) {
    // Goes through the line once, remembering the class of the last character that is no space and
    // whether spaces have come since. In "ab cd" the rule for two letters is S: before b there are
    // no spaces and so no break, before c there is one and breaks[3] becomes true. The space thus
    // stays at the end of the upper line.
    const QStringView text = line.Text;
    std::vector<bool> breaks(size_t(text.size()), false);
    qsizetype i = 0, units = 0;
    // No break after the spaces a line begins with.
    TBreakClass before = bcSP;
    // The condition also stores the class of the first character that is no space, which the code
    // below uses as the left side of the first pair.
    while (i < text.size() && (before = BreakClassOf(CodePointAt(text, i, &units))) == bcSP)
        i += units;
    // A line that is empty or all spaces has no place to break.
    if (i >= text.size()) return breaks;
    // A combining mark with nothing before it to belong to is treated as a letter. From here on,
    // before is never bcSP or bcCM.
    if (before == bcCM) before = bcAL;
    i += units;
    bool spaces = false;
    bool afterHebrewHyphen = false; // a hyphen or break-after character right after Hebrew
    // The length of the unbroken run of regional indicators that ends at the last character.
    int regionalIndicators = before == bcRI ? 1 : 0;
    for (; i < text.size(); i += units) {
        const TBreakClass cls = BreakClassOf(CodePointAt(text, i, &units));
        // A space changes neither before nor the flags, so a break is never set in front of one:
        // however many spaces there are, they all stay on the line they follow.
        if (cls == bcSP) {
            spaces = true;
            continue;
        }
        // The row is the character on the left and the column the one on the right, so the order
        // of the two indices matters.
        const char rule = PairRules[before][cls];
        bool allowed = rule == 'B' || (rule == 'S' && spaces);
        // Hebrew letter, hyphen, next character: these hold together whatever the pair of the last
        // two would allow. Spaces after the hyphen lift this.
        if (!spaces && afterHebrewHyphen) allowed = false;
        // An even count means that whole flags are complete. With four indicators in a row the
        // counts before the second, third and fourth are 1, 2 and 3, so the only break is in the
        // middle.
        if (!spaces && before == bcRI && cls == bcRI) allowed = regionalIndicators % 2 == 0;
        // Directives, escapes and the closing "\n" overrule the character rules. The state below
        // still works with allowed and not with this result, since gluing changes nothing about
        // the classes.
        breaks[size_t(i)] = allowed && !line.Glued[size_t(i)];
        if (cls == bcCM) {
            // A mark belongs to the character before it; after spaces it stands as a letter.
            if (allowed) {
                before = bcAL;
                afterHebrewHyphen = false;
                regionalIndicators = 0;
            }
        } else {
            // Holds for just one following character, because this is worked out afresh for each
            // one that is no mark. A space between the letter and the hyphen prevents it.
            afterHebrewHyphen = !spaces && before == bcHL && (cls == bcHY || cls == bcBA);
            // Spaces end a run of indicators: the one after them starts again at 1.
            regionalIndicators =
                cls != bcRI ? 0 : (!spaces && before == bcRI ? regionalIndicators + 1 : 1);
            before = cls;
        }
        // Reached only for characters that are no spaces, since the branch for spaces continues
        // the loop before it.
        spaces = false;
    }
    return breaks;
}

// The pieces of an escaped line as the lines they are written on, the first starting at
// column startColumn (before its opening quote): each ends at the last break that keeps it
// within width with both quotes, or at the first break when even that is too wide.
std::vector<QStringView> BreakLine(const TEscapedLine& line, int startColumn, int width) {
    // Fills lines greedily in one pass and never looks back further than the last break. The
    // pieces are views into line.Text, leave out nothing and, put together in order, give the
    // whole text again.
    const QStringView text = line.Text;
    // A width of 0 means no wrapping. An empty text must still give one piece, as the caller
    // writes a pair of quotes for each.
    if (width <= 0 || text.isEmpty()) return {text};
    const std::vector<bool> breaks = BreakOpportunities(line);
    std::vector<QStringView> pieces;
    // lastBreak is -1 while the current piece has no break inside it yet.
    qsizetype lineStart = 0, lastBreak = -1;
    // The opening quote takes one column, on the first line and on the following ones alike.
    const int firstColumn = startColumn + 1;
    // column is where the character at i would be placed, and columnAtBreak is the value it had at
    // lastBreak.
    int column = firstColumn, columnAtBreak = 0;
    qsizetype units = 0;
    for (qsizetype i = 0; i < text.size(); i += units) {
        const int w = PoCharColumns(CodePointAt(text, i, &units));
        // The break is recorded before the width is checked, so the very character that would
        // overflow can be the first of the next line. A break at the piece's own start would give
        // an empty piece and is ignored.
        if (breaks[size_t(i)] && i > lineStart) {
            lastBreak = i;
            columnAtBreak = column;
        }
        // The 1 is for the closing quote. With startColumn 0 and width 20, "aaaa bbbb cccc dddd
        // eeee" overflows at the last d (column 19), and the cut falls at the last break, before
        // "dddd". The first line is then 15 characters and two quotes, 17 columns. A piece of 18
        // characters would just fit.
        if (column + w + 1 > width && lastBreak > lineStart) {
            pieces.push_back(text.sliced(lineStart, lastBreak - lineStart));
            lineStart = lastBreak;
            // The characters between the break and i are already measured and move to the new
            // line. In the example i was at column 19 and the break at 16, so the last d is now at
            // 1 + 3 = 4.
            column = firstColumn + (column - columnAtBreak);
            // No other break lies between the new start and i, since lastBreak was the latest one.
            // If what has moved is still too wide, it stays whole until the next break turns up.
            lastBreak = -1;
        }
        column += w;
    }
    // The last cut was at or before the last character, so this piece is never empty.
    pieces.push_back(text.sliced(lineStart));
    return pieces;
}

// The formats whose flags gettext knows, in the order it looks for the one an entry declares.
const char* const FormatOrder[] = {
    "c",          "objc",         "python",        "python-brace", "java",   "csharp",
    "javascript", "scheme",       "lisp",          "elisp",        "librep", "sh",
    "awk",        "lua",          "object-pascal", "smalltalk",    "qt",     "qt-plural",
    "kde",        "kde-kuit",     "boost",         "tcl",          "perl",   "perl-brace",
    "php",        "gcc-internal", "gfc-internal",  "ycp"};

} // namespace

// ---------------------------------------------------------------- public

int PoCharColumns(char32_t c) {
    // A short way for ASCII that gives what the table would: 1 for printable characters, 0 for
    // control characters. 0x7F is left to the table, which has it as 0.
    if (c < 0x7F) return c >= 0x20 ? 1 : 0;
    const auto run = std::upper_bound(std::begin(WidthRuns), std::end(WidthRuns), c,
                                      [](char32_t c, const TWidthRun& r) { return c < r.First; });
    // WidthRuns begins at 0, so there is always a run before the one found. Code points past the
    // last entry take its width of 1.
    return std::prev(run)->Width;
}

// Adds up the columns of a text as it stands, without escaping it: a raw tab counts 0, while its
// written escape counts as the characters it consists of. One accented Latin letter and one
// Chinese character make 1 + 2 = 3.
int PoColumns(QStringView text) {
    int columns = 0;
    qsizetype units = 0;
    for (qsizetype i = 0; i < text.size(); i += units) {
        const char16_t u = text[i].unicode();
        // Printable ASCII is counted right here, which spares the usual text the surrogate check
        // and the call.
        if (u >= 0x20 && u < 0x7F) {
            ++columns;
            units = 1;
            continue;
        }
        columns += PoCharColumns(CodePointAt(text, i, &units));
    }
    return columns;
}

// The width that wrapping works with: 0 or less becomes 0, meaning no wrapping, and small widths
// are raised to 20. So 10 gives 20 and 79 stays 79. Code that wraps should ask this and not read
// Width.
int TPoLayout::PageWidth() const {
    if (Width <= 0) return 0;
    return std::max(Width, 20);
}

// Gives a copy of this layout adjusted to one entry; the layout itself stays the same for the
// entries that follow. flagLines may hold other comment lines as well, because those without "#,"
// are skipped.
TPoLayout TPoLayout::ForEntry(const QStringList& flagLines) const {
    TPoLayout entry = *this;
    // Directives depend on the entry's own flags alone, so whatever the general layout holds is
    // dropped first.
    entry.Directives = pdNone;
    QStringList flags;
    for (const QString& line : flagLines) {
        if (!line.startsWith(u"#,")) continue;
        // Flags are separated by commas with optional spaces, and an entry may have several flag
        // lines, all gathered into one list.
        for (const QStringView flag : QStringView(line).sliced(2).split(u','))
            flags.append(flag.trimmed().toString());
    }
    if (flags.contains(u"no-wrap")) entry.Width = 0;
    // The order of the names decides, not the order in the entry: with "python-format, c-format"
    // the result is pdC, as "c" is looked for first.
    for (const char* name : FormatOrder) {
        const QString flag = QString::fromLatin1(name) + QStringLiteral("-format");
        // Flags are compared as a whole, so "possible-c-format" counts like "c-format" but
        // "no-c-format" does not match.
        if (!flags.contains(flag) && !flags.contains(QStringLiteral("possible-") + flag)) continue;
        const QLatin1StringView format(name);
        entry.Directives = format == "c"               ? pdC
                           : format == "python"        ? pdPython
                           : format == "object-pascal" ? pdObjectPascal
                                                       : pdNone;
        // Ends the search even if the format found is one whose directives are not scanned. With
        // "java-format, object-pascal-format" the result is pdNone, because java comes first.
        break;
    }
    return entry;
}

namespace {
// Splits a text after each line feed and escapes the parts. "a\nb" gives two lines and "a\n" just
// one, with no empty line after it.
std::vector<TEscapedLine> EscapedLines(QStringView text, const TPoLayout& layout) {
    // Without wrapping nothing can cut a directive, so the scan is skipped. Otherwise it covers
    // the whole text at once, since the argument style and the stop at a refused directive reach
    // across line feeds.
    const std::vector<TSpan> spans = layout.Directives == pdNone || layout.PageWidth() == 0
                                         ? std::vector<TSpan>()
                                         : TDirectiveScanner(text).Scan(layout.Directives);
    std::vector<TEscapedLine> lines;
    qsizetype from = 0;
    // The body runs at least once, so an empty text gives one empty line and is written as a pair
    // of quotes.
    do {
        const qsizetype lf = text.indexOf(u'\n', from);
        // The line feed stays with the line it ends, where it is escaped and glued.
        const qsizetype to = lf < 0 ? text.size() : lf + 1;
        lines.push_back(EscapeLine(text.sliced(from, to - from), from, spans));
        from = to;
    } while (from < text.size());
    return lines;
}

// Every string line is put together here. piece goes out unchanged, so it must have been escaped
// before; lineBreak is added after the last line too.
void AppendLine(QString& out, QStringView head, QStringView piece, QStringView lineBreak) {
    out += head;
    out += u'"';
    out += piece;
    out += u'"';
    out += lineBreak;
}

void AppendLines(QString& out, QStringView prefix, const std::vector<TEscapedLine>& lines,
                 int width, QStringView lineBreak) {
    // These lines hold no keyword, so all of them begin at the column where the prefix ends.
    const int prefixColumns = PoColumns(prefix);
    for (const TEscapedLine& line : lines)
        for (const QStringView piece : BreakLine(line, prefixColumns, width))
            AppendLine(out, prefix, piece, lineBreak);
}
} // namespace

// Writes an entry's string in one of two forms: on the keyword's line if the whole text is one
// piece there, otherwise as an empty string after the keyword with the text on lines of its own
// below it. prefix goes before every line, keyword only before the first.
void AppendKeyText(QString& out, QStringView prefix, QStringView keyword, QStringView text,
                   const TPoLayout& layout, QStringView lineBreak) {
    const int width = layout.PageWidth();
    const std::vector<TEscapedLine> lines = EscapedLines(text, layout);
    QString head;
    head.reserve(prefix.size() + keyword.size() + 1);
    head += prefix;
    head += keyword;
    head += u' ';
    // A line feed inside the text forces the long form however short the text is: "a\nb" is
    // written as "", "a\n" and "b" on three lines.
    if (lines.size() == 1) {
        // Measured with the keyword in front. With "msgid " and a width of 79, 71 columns of text
        // fit here. A longer word that cannot be broken is also a single piece and stays on this
        // line, since moving it would not make it breakable.
        const std::vector<QStringView> pieces = BreakLine(lines.front(), PoColumns(head), width);
        if (pieces.size() == 1) {
            AppendLine(out, head, pieces.front(), lineBreak);
            return;
        }
    }
    AppendLine(out, head, {}, lineBreak);
    // The breaks are worked out again because these lines start at the prefix and have more room.
    // A text of 75 columns that had to be broken behind "msgid " now fits on one line, where 77
    // columns are available.
    AppendLines(out, prefix, lines, width, lineBreak);
}

// Writes the text as string lines alone, with no keyword and no empty first string. An empty text
// still gives one line with a pair of quotes.
void AppendStringLines(QString& out, QStringView prefix, QStringView text, const TPoLayout& layout,
                       QStringView lineBreak) {
    AppendLines(out, prefix, EscapedLines(text, layout), layout.PageWidth(), lineBreak);
}

// ---------------------------------------------------------------- probe

namespace {
// The marks before the strings of obsolete entries, of previous texts, and of both at once. The
// space belongs to each, so a mark without it is not recognized.
const QStringView StringPrefixes[] = {u"#~| ", u"#~ ", u"#| "};
// msgid_plural has to come before msgid: the search takes the first keyword the line starts with,
// and msgid would match, then fail for want of a space and a quote.
const QStringView Keywords[] = {u"msgctxt", u"msgid_plural", u"msgid", u"msgstr"};

// The text of a string line after its prefix and keyword, from its opening quote; empty for
// a line that is no string line. *begins is set for the lines of msgctxt and msgid, with
// which a new entry may begin.
QStringView StringPart(QStringView line, bool* keyword, bool* begins) {
    // At most one prefix is removed, and line is changed to what remains, so the loop must stop
    // there.
    for (const QStringView prefix : StringPrefixes)
        if (line.startsWith(prefix)) {
            line = line.sliced(prefix.size());
            break;
        }
    *keyword = false;
    *begins = false;
    // A line that begins with a quote continues the string above it; *keyword stays false to tell
    // the caller so.
    if (line.startsWith(u'"')) return line;
    for (const QStringView word : Keywords) {
        if (!line.startsWith(word)) continue;
        QStringView rest = line.sliced(word.size());
        // The plural forms are written "msgstr[0]", "msgstr[1]" and so on. The index is skipped
        // without a look at what it holds.
        if (word == u"msgstr" && rest.startsWith(u'[')) {
            const qsizetype close = rest.indexOf(u']');
            if (close < 0) return {};
            rest = rest.sliced(close + 1);
        }
        // Exactly one space and then a quote must follow, which is how the writer above puts them.
        // It also rejects longer words that merely begin with a keyword.
        if (!rest.startsWith(u" \"")) return {};
        *keyword = true;
        *begins = word == u"msgctxt" || word == u"msgid";
        // Drops the space, so that the result begins with the opening quote like that of a
        // continuation line.
        return rest.sliced(1);
    }
    return {};
}

// Whether the quoted string ends with the escape "\n" (not with an escaped backslash and n).
bool EndsWithNewline(QStringView quoted) {
    if (!quoted.endsWith(u"\\n\"")) return false;
    qsizetype backslashes = 0;
    // Starts at the backslash in front of the n, third from the end, and counts the whole run to
    // its left.
    for (qsizetype i = quoted.size() - 3; i >= 0 && quoted[i] == u'\\'; --i)
        ++backslashes;
    // Backslashes pair up from the left, so an odd run leaves one over that belongs to the n. One
    // backslash is a line feed; two are an escaped backslash followed by a plain n.
    return backslashes % 2 == 1;
}

// The columns of the piece a continuation line begins with, up to its first spaces and
// them included: at least the piece the writer could not fit on the line before.
int FirstPieceColumns(QStringView quoted) {
    // quoted has at least its opening quote, as StringPart returned it. The closing one is checked
    // for, since the line may lack it.
    QStringView inner = quoted.sliced(1);
    if (inner.endsWith(u'"')) inner.chop(1);
    // The spaces after the word count because the writer keeps them on the same line as the word:
    // for "foo bar" the piece is "foo " with 4 columns. Without spaces the whole string is the
    // piece.
    qsizetype end = inner.indexOf(u' ');
    if (end < 0) return PoColumns(inner);
    while (end < inner.size() && inner[end] == u' ')
        ++end;
    return PoColumns(inner.first(end));
}

// Expects a line that begins with "#,", as sliced needs those two characters. no-wrap must be a
// whole flag, with spaces around it allowed.
bool FlagsSayNoWrap(QStringView line) {
    for (const QStringView flag : line.sliced(2).split(u','))
        if (flag.trimmed() == u"no-wrap") return true;
    return false;
}
} // namespace

// Takes the next line of the file, which must come in order and without its line feed. Each place
// where a string goes on in the next line bounds the width: the upper line fitted, and with the
// next piece added it would not have. Such a place is one vote for all the widths in between.
void TPoLayoutProbe::Look(QStringView line) {
    // A file with CRLF line ends leaves a carriage return here, which would hide the closing quote
    // from EndsWithNewline and the checks below.
    if (line.endsWith(u'\r')) line.chop(1);
    bool keyword = false, begins = false;
    const QStringView quoted = StringPart(line, &keyword, &begins);
    if (quoted.isEmpty()) {
        // A blank or comment line after an entry's strings ends the entry; a flag line says
        // whether the next one wraps.
        if (FInStrings) FNoWrapEntry = FInStrings = FInTranslation = false;
        // Comes after the reset, as the flag belongs to the entry that follows.
        if (line.startsWith(u"#,") && FlagsSayNoWrap(line)) FNoWrapEntry = true;
        FOpenBreak = false;
        return;
    }
    // msgctxt or msgid after a translation begins an entry with no blank line before it.
    if (begins && FInTranslation) FNoWrapEntry = FInTranslation = false;
    // Set by msgstr and also by msgid_plural, the two keywords with which no entry begins.
    if (keyword && !begins) FInTranslation = true;
    FInStrings = true;
    // Strings of a no-wrap entry are not cut at the page width and would give false votes.
    if (FNoWrapEntry) return;

    // Counts the whole line with prefix, keyword and both quotes, which is just what BreakLine
    // compares with the width.
    const int columns = PoColumns(line);
    FWidest = std::max(FWidest, columns);
    // A continuation after a string that did not end in "\n" is a cut made inside a logical line.
    // It shows that the file is wrapped, even if the line cannot be measured.
    if (!keyword && FOpenBreak) {
        FBroken = true;
        if (FOpenMeasured && FOpenColumns <= MaxWidth) {
            // The narrowest width at which the next piece would have stayed on the upper line. If
            // that line has 75 columns and the next begins with "foo ", it is 79, so the widths 75
            // to 78 agree. The cap keeps the index within MaxWidth + 1, a slot FAgreeing must
            // have.
            const int refused = std::min(FOpenColumns + FirstPieceColumns(quoted), MaxWidth + 1);
            // Only the two ends of the range are noted: one more vote from FOpenColumns on, one
            // fewer from refused on. Result adds them up, so a vote costs the same however wide
            // its range is.
            ++FAgreeing[size_t(FOpenColumns)];
            --FAgreeing[size_t(refused)];
            ++FMeasured;
        }
    }
    // An empty string, as after a keyword in the long form, is not open: what follows it was put
    // on its own line by choice and not for want of room. Nor is a string that ends its logical
    // line.
    FOpenBreak = quoted.size() > 2 && !EndsWithNewline(quoted);
    // A line of a single piece may overflow the page where no break is allowed: it says
    // nothing of the width.
    const QStringView inner = quoted.sliced(1);
    // Looks for a space with more than the closing quote behind it. "foo bar " has one and is
    // measured, while "foo " has only its last space and is not.
    const qsizetype space = inner.indexOf(u' ');
    FOpenMeasured = space >= 0 && inner.sliced(space).trimmed().size() > 1;
    // Kept for the next call, which knows whether and with what the string goes on.
    FOpenColumns = columns;
}

// Can be called at any point, as it only reads what Look has gathered so far, and the layout it
// returns sets the width alone.
TPoLayout TPoLayoutProbe::Result() const {
    // Without a measured break there is only the widest line to go by. If no string was ever
    // continued and a line is wider than 79, the file is taken as not wrapped; otherwise the
    // default of 79 stands.
    if (FMeasured == 0) return TPoLayout(!FBroken && FWidest > 79 ? 0 : 79);
    // The widths most breaks agree with: a line that overflows where no break is allowed
    // disagrees with the others. They are a range where no line reached the width and no
    // piece missed it by one column; its middle is the best guess, and gettext's default
    // where the range holds it.
    std::array<int, MaxWidth + 1> agreeing{};
    int best = 0, running = 0;
    for (int width = 0; width <= MaxWidth; ++width) {
        // The running sum turns the noted ends into the number of votes for each width. With one
        // vote for 75 to 78 and another for 77 to 80, the widths 77 and 78 have two and are the
        // best.
        running += FAgreeing[size_t(width)];
        agreeing[size_t(width)] = running;
        best = std::max(best, running);
    }
    // 79 wins whenever no other width has more votes, even if the middle of the range would be a
    // different number.
    if (agreeing[79] == best) return TPoLayout(79);
    // The first width with the most votes. The search finds one, because best was taken from these
    // same sums.
    const int low = int(std::find(agreeing.begin(), agreeing.end(), best) - agreeing.begin());
    int high = low;
    // Follows only the unbroken range from low on. Widths further up with as many votes but a gap
    // before them are left out.
    while (high < MaxWidth && agreeing[size_t(high + 1)] == best)
        ++high;
    // The middle, rounded up: for 75 to 78 this is 154 / 2 = 77, and a range of one width gives
    // that width.
    return TPoLayout((low + high + 1) / 2);
}
