// trace_line.h - one trace line of libcardlink.so, formatted into a fixed buffer and written whole.
//
// A line is built with printf-style pieces into a buffer of N bytes (200 for most lines, 500 for those
// of Qep_String) and never past it: text that does not fit is cut. A cut line still ends with its
// "\r\n", so that every record in a trace file stays one line. When the trace is off, nothing is
// formatted.
#ifndef CARDLINK_TRACE_LINE_H
#define CARDLINK_TRACE_LINE_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "trace_sink.h"

namespace cardlink {

inline constexpr size_t kTraceLineBytes = 200;
inline constexpr size_t kStringTraceLineBytes = 500;

template <size_t N>
class TraceLine {
    static_assert(N >= 3);

public:
    TraceLine() : enabled_(platform::TraceEnabled()) {}

    bool Enabled() const { return enabled_; }
    bool Full() const { return cut_; }

    __attribute__((format(printf, 2, 3))) void Append(const char *format, ...) {
        va_list args;
        va_start(args, format);
        AppendV(format, args);
        va_end(args);
    }

    void AppendV(const char *format, va_list args) {
        if (!enabled_ || cut_) return;
        int n = std::vsnprintf(buffer_ + length_, N - length_, format, args);
        if (n < 0) return;
        if (static_cast<size_t>(n) >= N - length_) {
            length_ = N - 1;
            cut_ = true;
        } else {
            length_ += static_cast<size_t>(n);
        }
    }

    // Writes the line as one record.
    void Emit() {
        if (!enabled_ || length_ == 0) return;
        if (cut_) {
            buffer_[N - 3] = '\r';
            buffer_[N - 2] = '\n';
        }
        platform::TraceWrite(std::string_view(buffer_, length_));
    }

private:
    bool enabled_;
    bool cut_ = false;
    size_t length_ = 0;
    char buffer_[N];
};

// Formats and writes one line of at most kTraceLineBytes - 1 bytes.
__attribute__((format(printf, 1, 2))) inline void Trace(const char *format, ...) {
    TraceLine<kTraceLineBytes> line;
    if (!line.Enabled()) return;
    va_list args;
    va_start(args, format);
    line.AppendV(format, args);
    va_end(args);
    line.Emit();
}

}  // namespace cardlink

#endif
