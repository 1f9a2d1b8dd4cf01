// trace_sink.h - the debugger output of the driver libraries.
//
// Both libraries trace their calls as lines of text. Where the lines go is set by CARDLINK_TRACE:
// unset, empty or "off" = nowhere (the default); "-" = standard error; anything else = the path of a
// file that is opened once, for appending (created when missing, mode 0644). Every record is written
// with a single write() call on a descriptor in append mode, so lines of the two libraries, or of two
// processes tracing into one file, never interleave.
#ifndef CARDLINK_PLATFORM_TRACE_SINK_H
#define CARDLINK_PLATFORM_TRACE_SINK_H

#include <string_view>

namespace cardlink::platform {

class TraceSink {
public:
    // `setting` as CARDLINK_TRACE holds it (nullptr when unset).
    explicit TraceSink(const char *setting);
    ~TraceSink();
    TraceSink(const TraceSink &) = delete;
    TraceSink &operator=(const TraceSink &) = delete;

    bool Enabled() const { return fd_ >= 0; }
    // Writes the record (line end included, as given) in one write() call.
    void Write(std::string_view record) const;

private:
    int fd_ = -1;
    bool ownsFd_ = false;
};

// The process's sink, set up from CARDLINK_TRACE at its first use and kept until the library that holds it
// is unloaded or the process ends; then the trace file is closed.
const TraceSink &ProcessTraceSink();

inline bool TraceEnabled() { return ProcessTraceSink().Enabled(); }
inline void TraceWrite(std::string_view record) { ProcessTraceSink().Write(record); }

// The calling thread's identifier, as trace lines show it.
int CurrentThreadId();

}  // namespace cardlink::platform

#endif
