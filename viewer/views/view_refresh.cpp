// The poll tick's writes into the open data views (views/view_refresh.h): the stream-0 refresh with
// DispChan, the stream-1 refresh, and the event view's DisplayStream2.
#include <algorithm>
#include <cstring>

#include "core/TELLARC.h"
#include "kit/colours.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/text.h"
#include "shared/globals.h"
#include "shared/numbers.h"
#include "views/frmStrm0.h"
#include "views/frmStrm1.h"
#include "views/frmStrm2.h"
#include "views/view_refresh.h"
#include "views/view_state.h"
#include "views/view_text.h"

namespace {
// Values are compared bit for bit: a change in the last bit is redrawn, and a NaN that stays the same
// is not redrawn at every boundary.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Hands DispChan the grid as a reference, so a closed view must end in a raised error here;
// DispChan calls it inside its Trap.
Grid &strm0Grid() {
    frmStrm0 *v = frmStrm0::Instance();
    if (!v) RaiseError(kErrInternal, "The scan-data view is not open");
    return *v->grdStrm0;
}
}  // namespace

// The status does two jobs: up to 128 it is the number of decimals, above that it is 128 plus a
// device error code, so 130 looks up the mnemonic of code 2 and 3 shows the value with three
// decimals. Only the column is set here, and it is left on the last cell written; the row stays
// the caller's.
void DispChan(int16_t Qep, int16_t Chan, int16_t &count) {
    Trap("frmMain/DispChan", [&] {
        QepRecord &rec = g_QepTable[Qep];
        Grid &grid = strm0Grid();
        grid.setCol(1);
        if (rec.ValueStatus[Chan] > 128) {
            // A code without a mnemonic leaves the cell as it was.
            if (const auto mnemonic = DispQEPErr(static_cast<int16_t>(rec.ValueStatus[Chan] - 128)))
                grid.setText(*mnemonic);
        } else
            grid.setText(FormatValue(rec.Value[Chan], rec.ValueStatus[Chan]));
        // Each peak has its own flag, cleared once written so that the next pass does not write or
        // count it again. The peak takes its decimals from the same status as the value; under an
        // error status FormatValue falls back to six.
        if (rec.PeakMinNew[Chan] == 1) {
            grid.setCol(4);
            grid.setText(FormatValue(rec.PeakMin[Chan], rec.ValueStatus[Chan]));
            rec.PeakMinNew[Chan] = 0;
            ++count;
        }
        if (rec.PeakMaxNew[Chan] == 1) {
            grid.setCol(5);
            grid.setText(FormatValue(rec.PeakMax[Chan], rec.ValueStatus[Chan]));
            rec.PeakMaxNew[Chan] = 0;
            ++count;
        }
    });
}

// Redraws just the rows whose value, status or peaks differ from what the grid last showed. The
// g_Strm0Shown arrays remember that, indexed like RowMap, and index r is also the grid row; entry
// 0 is passed over.
void RefreshStream0View() {
    frmStrm0 *view = frmStrm0::Instance();
    if (!view) return;
    Grid &grid = *view->grdStrm0;
    const Grid::Batch batch(grid);
    const auto &rows = view->RowMap();
    int16_t count = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const int q = rows[r].qep, c = rows[r].chan;
        const QepRecord &rec = g_QepTable[q];
        // The peak flags are tested too, because a new peak can arrive while value and status stay
        // the same.
        if (sameBits(rec.Value[c], g_Strm0ShownValue[r]) && rec.ValueStatus[c] == g_Strm0ShownStatus[r] &&
            rec.PeakMinNew[c] != 1 && rec.PeakMaxNew[c] != 1)
            continue;
        grid.setRow(static_cast<int>(r));
        DispChan(static_cast<int16_t>(q), static_cast<int16_t>(c), count);
        // Recorded after the drawing; without these two lines the row would count as changed at
        // every pass.
        g_Strm0ShownValue[r] = rec.Value[c];
        g_Strm0ShownStatus[r] = rec.ValueStatus[c];
    }
    bool anyListed = false;
    for (int q = 0; q < kMaxQeps; ++q) {
        if (g_Strm0Listed[q] != 1) continue;
        anyListed = true;
        // Marks the listed devices' stream-0 data as viewed; the View menu reads this flag while
        // the view is closed.
        g_QepTable[q].StreamNew[0] = 0;
    }
    if (anyListed) {
        // count holds the peaks written in this pass, not the rows redrawn, so it returns to 0
        // after a pass without new peaks. With no device listed the label keeps its text.
        const QString text = ToQ(DecText(count));
        if (view->lblUpdateNum->text() != text) view->lblUpdateNum->setText(text);
    }
}

namespace {
std::string stream1ResultText(int q, int c) {
    const QepRecord &rec = g_QepTable[q];
    const int16_t status = rec.Stream1Status[c];
    if (status > 128) return QEPError(static_cast<int16_t>(status - 128));
    if (g_Stream1Kind[q][c] == 0) return FormatValue(rec.Stream1Value[c], status);
    return "Offset=" + FormatValue(rec.Stream1Value[c], status) +
           " Initial Volt=" + FormatValue(rec.Stream1InitVolt[c], status);
}

// The row of the first device channel after (q, c) that already has one, or -1.
int insertionRow(int q, int c) {
    // The search starts at c + 1 for device q itself and at channel 0 for later devices, so the
    // first row found is the next one in address order. Inserting there keeps the rows sorted.
    for (int qq = q; qq < kMaxQeps; ++qq)
        for (int cc = qq == q ? c + 1 : 0; cc < kMaxChannels; ++cc)
            if (g_Stream1Row[qq][cc] != -1) return g_Stream1Row[qq][cc];
    return -1;
}

// Overwrites the result cell when the channel has a row; otherwise makes a row in address order.
// g_Stream1Row maps a channel to its row (-1 for none) and must stay in step with the grid.
void showStream1Result(frmStrm1 &view, int q, int c) {
    Grid &grid = *view.grdMeasure;
    const std::string result = stream1ResultText(q, c);
    if (g_Stream1Row[q][c] != -1) {
        grid.setTextAt(g_Stream1Row[q][c], 4, result);
        return;
    }
    const int insertAt = insertionRow(q, c);
    ++g_Stream1LastRow;
    if (g_Stream1LastRow + 1 > grid.Rows()) {
        // A last row of 14 gives a maximum of 3, which brings rows 3 to 14 into view.
        view.vsbMeasure->setVisible(true);
        // Twelve rows show at once: the scroll range ends where the last row comes into view (it has
        // nothing to scroll while fewer rows are in use).
        view.vsbMeasure->setMaximum(std::max(0, g_Stream1LastRow - 11));
        grid.setRows(g_Stream1LastRow + 1);
    }
    int row = g_Stream1LastRow;
    if (insertAt >= 0) {
        row = insertAt;
        // Runs from the bottom up, so each row is copied down before its own cells are
        // overwritten.
        for (int r = g_Stream1LastRow - 1; r >= row; --r) {
            for (int col = 0; col < 5; ++col) grid.setTextAt(r + 1, col, grid.TextAt(r, col));
            // The moved row tells whose it is: columns 0 and 1 hold the 1-based device and
            // channel, so "03" and "07" mean indices 2 and 6. Both columns must stay numeric, as
            // std::stoi throws on other text.
            const int mq = std::stoi(grid.TextAt(r + 1, 0)) - 1, mc = std::stoi(grid.TextAt(r + 1, 1)) - 1;
            g_Stream1Row[mq][mc] = static_cast<int16_t>(r + 1);
        }
    }
    grid.setTextAt(row, 0, DecText(q + 1, 2));
    grid.setTextAt(row, 1, DecText(c + 1, 2));
    grid.setTextAt(row, 2, g_QepConfig[q].Chan[c].Label);
    grid.setTextAt(row, 3, g_QepConfig[q].Chan[c].Unit);
    grid.setTextAt(row, 4, result);
    g_Stream1Row[q][c] = static_cast<int16_t>(row);
}
}  // namespace

void RefreshStream1View() {
    frmStrm1 *view = frmStrm1::Instance();
    if (!view) return;
    for (int q = 0; q < kMaxQeps; ++q) {
        QepRecord &rec = g_QepTable[q];
        for (int c = 0; c < kMaxChannels; ++c) {
            // Shown is set after the write, so a result is written once until that flag is cleared
            // elsewhere.
            if (rec.Stream1Shown[c] != 0 || rec.Stream1New[c] != 1) continue;
            showStream1Result(*view, q, c);
            rec.Stream1Shown[c] = 1;
        }
        rec.StreamNew[1] = 0;
    }
}

void DisplayStream2() {
    Trap("TELLARC/DisplayStream2", [&] {
        frmStrm2 *view = frmStrm2::Instance();
        const int q = g_EventViewQep;
        if (!view || q < 0 || q >= kMaxQeps) return;
        Grid &grid = *view->grdStrm2;
        constexpr int kLast = frmStrm2::kRows - 1;
        g_QepTable[q].StreamNew[2] = 0;
        const EventRec &ev = g_EventTable[q];
        // g_EventCount serves as the index of the last event: 0 still writes event 0, and a
        // negative value writes nothing.
        const int last = std::min<int>(g_EventCount[q], kMaxEvents - 1);
        for (int e = 0; e <= last; ++e) {
            if (g_EventViewRow > kLast) {
                // The grid is full. If this event and those after it fit, the newest old rows move
                // up to make room; otherwise writing restarts at the top. With a kLast of 9 and
                // remaining 2, rows 3 to 9 move to 0 to 6, and the events go to rows 7, 8 and 9.
                const int remaining = last - e;
                if (remaining <= kLast) {
                    for (int r = remaining + 1; r <= kLast; ++r)
                        for (int col = 0; col < 4; ++col) grid.setTextAt(r - remaining - 1, col, grid.TextAt(r, col));
                    g_EventViewRow = static_cast<int16_t>(kLast - remaining);
                } else {
                    g_EventViewRow = 0;
                }
            }
            const int row = g_EventViewRow;
            grid.setTextAt(row, 0, EventDateText(ev.Day[e], ev.Month[e]));
            grid.setTextAt(row, 1, EventTimeText(ev.Hour[e], ev.Minute[e], ev.Second[e], ev.Millisecond[e]));
            grid.setTextAt(row, 2, DecText(ev.ChanNo[e], 2));
            grid.setTextAt(row, 3, EventLevelText(ev.Kind[e], ev.Level[e]));
            // May reach kRows, one past the last row, which marks the grid as full for the next
            // event. The position lasts between calls, so later events continue below.
            if (g_EventViewRow < frmStrm2::kRows) ++g_EventViewRow;
        }
    });
}
