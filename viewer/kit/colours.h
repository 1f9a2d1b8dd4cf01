// Colours as the program gives them: Windows colour references 0x00BBGGRR (&HFF is red, &HFF0000
// blue), turned into Qt colours in one place.
#ifndef TELLARC_KIT_COLOURS_H
#define TELLARC_KIT_COLOURS_H

#include <QColor>

#include <cstdint>

inline constexpr uint32_t kColourRed = 0x0000FF;
inline constexpr uint32_t kColourBlue = 0xFF0000;
inline constexpr uint32_t kColourBlack = 0x000000;
inline constexpr uint32_t kColourWhite = 0xFFFFFF;
inline constexpr uint32_t kColourGrey = 0xC0C0C0;
inline constexpr uint32_t kColourYellow = 0x00FFFF;

QColor BgrColor(uint32_t bgr);

#endif
