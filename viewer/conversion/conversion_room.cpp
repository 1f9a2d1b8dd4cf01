// The CSV conversion room's hand-offs from core (core/room_services.h: ConversionRoom), and its part in
// the fatal-error report.
#include "conversion/conversion_room.h"

#include "conversion/CSVPROG.h"
#include "conversion/frmCSVConv.h"
#include "conversion/frmCSVProg.h"
#include "core/room_services.h"
#include "core/state_reset.h"
#include "kit/errlog.h"
#include "kit/fatal_error.h"
#include "kit/runtime_error.h"

namespace {
// The error log's line for a conversion that the program's end (Cause: "SIGTERM", "a fatal error")
// ended; empty when no conversion had made its unfinished file, which is now removed.
std::string abandonRunningConversion(const std::string &Cause) {
    std::string logPath, unfinishedPath;
    if (!AbandonRunningConversion(&logPath, &unfinishedPath)) return {};
    return "Conversion of " + logPath + " ended by " + Cause + ": the unfinished file " + unfinishedPath +
           " was removed";
}

// The fatal-error report ends the program: a conversion running under it goes, and a line after the
// report's entry in the error log says which.
void endConversionOnFatalError() {
    const std::string line = abandonRunningConversion("a fatal error");
    if (!line.empty()) AppendErrLogEntryAndClose(line);
}

class ConversionRoomImpl final : public ConversionRoom {
    void LoadCSVConverter() override { ::LoadCSVConverter(); }
    bool EndConversionOnSignal(const std::string &SignalName) override {
        const std::string line = abandonRunningConversion(SignalName);
        if (line.empty() || !ErrLogIsOpen()) return false;
        try {
            WriteErrLog(line);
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
    static const bool closerRegistered = [] {
        RegisterFatalEndCloser(endConversionOnFatalError);
        return true;
    }();
    (void)closerRegistered;
    RegisterStateReset([] { g_CancelConversion = 0; });
}
