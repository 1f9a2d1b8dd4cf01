// Placeholder of the logging room: its hand-offs from core (core/room_services.h: LoggingRoom) do
// nothing yet. The code that builds the room replaces these bodies (and may split them over its forms'
// files: the LOGFILE module, frmLogFile).
#include "logging/logging_room.h"

#include "core/room_services.h"

namespace {
class LoggingRoomImpl final : public LoggingRoom {
    void Write_Log_File(int16_t, int16_t, int32_t) override {}
    void FlushAndStopLogs() override {}
    void mnuLoggingItem_Click(int16_t) override {}
    void mnuLoggingItemSetup_Click(int16_t) override {}
    void mnuLoggingItemStart_Click(int16_t) override {}
    void mnuLoggingItemStop_Click(int16_t) override {}
};
}  // namespace

void InstallLoggingRoom() {
    static LoggingRoomImpl room;
    SetLoggingRoom(&room);
}
