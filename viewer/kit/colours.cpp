/*
 * Splits a colour number into bytes, lowest first; bits above 23 are dropped.
 */
#include "kit/colours.h"

QColor BgrColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
