// The CSV conversion room's hand-offs from core (core/room_services.h: ConversionRoom).
#include "conversion/conversion_room.h"

#include "conversion/CSVPROG.h"
#include "conversion/frmCSVConv.h"
#include "conversion/frmCSVProg.h"
#include "core/room_services.h"
#include "core/state_reset.h"
#include "kit/errlog.h"
#include "kit/runtime_error.h"

namespace {
class ConversionRoomImpl final : public ConversionRoom {
    void LoadCSVConverter() override { ::LoadCSVConverter(); }
    bool EndConversionOnSignal(const std::string &SignalName) override {
        std::string logPath, csvPath;
        if (!AbandonRunningConversion(&logPath, &csvPath) || !ErrLogIsOpen()) return false;
        try {
            WriteErrLog("Conversion of " + logPath + " ended by " + SignalName + ": the unfinished file " + csvPath +
                        " was removed");
        } catch (const RuntimeError &) {
            return false;  // a log that cannot take the line keeps what it has
        }
        return true;
    }
};
}  // namespace

void InstallConversionRoom() {
    static ConversionRoomImpl room;
    SetConversionRoom(&room);
    RegisterStateReset([] { g_CancelConversion = 0; });
}
