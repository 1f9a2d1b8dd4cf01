// State and helpers that the stream-0 view and its refresh share.
#ifndef TELLARC_VIEWS_VIEW_STATE_H
#define TELLARC_VIEWS_VIEW_STATE_H

#include <cstdint>
#include <functional>

// Distance in twips from the bottom of the stream-0 view's bottom strip to the bottom of the window,
// taken from the design layout when the view loads.
extern int16_t g_Strm0BottomMargin;

// Calls fn(device index, channel index) for each channel of the multi view, in its row order: devices
// in address order that are listed in the view and have multi-view channels, then their channels below
// NumChannels whose MultiViewChan is 1.
void ForEachMultiViewChannel(const std::function<void(int q, int c)> &fn);

// Writes one channel of the stream-0 grid into the row that the caller made current: the value (or the
// device error's mnemonic), and each peak flagged new, clearing its flag and counting it in count.
void DispChan(int16_t Qep, int16_t Chan, int16_t &count);

#endif
