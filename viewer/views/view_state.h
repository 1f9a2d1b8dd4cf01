// State and helpers that the views share: the stream-0 view with its refresh, and the stream-0 view
// with the channel selection dialog, which meet here rather than through each other's forms.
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

// The multi view's channel choice, the one shared channel selection dialog of purpose 0 (frmSelChan),
// for the viewed device g_ViewQep. When it is not open it is loaded and placed at the point
// (HalfWidthTw, HalfHeightTw) in twips, moved left as far as the screen needs; then it is brought to
// the front. Stored runs each time its OK has stored a device's multi-view channels.
void OpenMultiViewChoice(int HalfWidthTw, int HalfHeightTw, void (*Stored)());

#endif
