// State and helpers that the views share (view_state.h).
#include "views/view_state.h"

#include <algorithm>

#include "shared/globals.h"

int16_t g_Strm0BottomMargin = 0;

void ForEachMultiViewChannel(const std::function<void(int q, int c)> &fn) {
    for (int q = 0; q < kMaxQeps; ++q) {
        if (g_Strm0Listed[q] != 1 || g_MultiViewQep[q] != 1) continue;
        // The clamp keeps c within the kMaxChannels range whatever count the device record holds;
        // a negative count yields no channels.
        const int n = std::clamp<int>(g_QepTable[q].NumChannels, 0, kMaxChannels);
        for (int c = 0; c < n; ++c)
            if (g_QepTable[q].MultiViewChan[c] == 1) fn(q, c);
    }
}
