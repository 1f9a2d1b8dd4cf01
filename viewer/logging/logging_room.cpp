// The logging room as core reaches it (core/room_services.h: LoggingRoom): the poll tick's records,
// the Logging menu, and the stop of every running log before the device table is reset.
#include "logging/logging_room.h"

#include "core/room_services.h"
#include "core/state_reset.h"
#include "logging/LOGFILE.h"
#include "logging/logging_menu.h"

namespace {
class LoggingRoomImpl final : public LoggingRoom {
    void Write_Log_File(int16_t LogNo, int16_t Flush, int32_t Tick) override { ::Write_Log_File(LogNo, Flush, Tick); }
    void FlushAgedLogBuffers() override { ::FlushAgedLogBuffers(); }
    void FlushAndStopLogs() override { ::FlushAndStopLogs(); }
    void mnuLoggingItem_Click(int16_t Index) override { ::mnuLoggingItem_Click(Index); }
    void mnuLoggingItemSetup_Click(int16_t Index) override { ::mnuLoggingItemSetup_Click(Index); }
    void mnuLoggingItemStart_Click(int16_t Index) override { ::mnuLoggingItemStart_Click(Index); }
    void mnuLoggingItemStop_Click(int16_t Index) override { ::mnuLoggingItemStop_Click(Index); }
};
}  // namespace

void InstallLoggingRoom() {
    static LoggingRoomImpl room;
    SetLoggingRoom(&room);
    RegisterStateReset(ResetLoggerState);
}
