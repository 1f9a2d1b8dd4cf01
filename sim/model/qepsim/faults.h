// faults.h - faults an interface injects into its exchanges, chosen per request.
//
// A FaultRule names a fault kind, the requests it applies to (those whose text begins with `match`;
// empty = every request), how many matching requests to let pass first (`skip`) and how many to hit
// (`count`, -1 = all). A FaultPlan holds the rules; for each request the interface asks Next(), which
// gives the first rule that applies and counts it.
#ifndef QEPSIM_FAULTS_H
#define QEPSIM_FAULTS_H

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qepsim {

enum class FaultKind {
    Silence,      // no reply at all; the request is not carried out
    Late,         // the reply comes `value` ms late
    Split,        // the reply comes in two parts, `value` ms apart
    ExtraLine,    // one more line ("X" and CR) follows the reply at once
    Status,       // the reply is the status line S<value> instead; the request is not carried out
    BadChecksum,  // a data frame's checksum is wrong
    MissingCr,    // the reply lacks its final CR
    NoStx,        // a data frame lacks its STX
    Garbage,      // junk bytes without a CR follow the reply, waiting before the next request
    Reply,        // the reply is `text` instead; the request is not carried out
};

// "silence", "late", "split", "extra-line", "status", "bad-checksum", "missing-cr", "no-stx", "garbage",
// "reply".
std::optional<FaultKind> ParseFaultKind(std::string_view name);
// Whether the kind takes a number (late, split: ms; status: the status number).
bool FaultKindTakesValue(FaultKind kind);
// Whether the kind takes a text (reply: the bytes to answer with).
bool FaultKindTakesText(FaultKind kind);

struct FaultRule {
    FaultKind kind = FaultKind::Silence;
    int value = 0;
    std::string text;
    std::string match;
    int skip = 0;
    int count = 1;  // -1: every matching request
};

class FaultPlan {
public:
    void Add(const FaultRule &rule);
    void Clear();
    // The rule that hits this request, if any (and counts it).
    std::optional<FaultRule> Next(std::string_view request);
    // How many requests each rule has hit so far, in the order added.
    std::vector<int> Hits();

private:
    struct Entry {
        FaultRule rule;
        int seen = 0;
        int hits = 0;
    };
    std::mutex mutex_;
    std::vector<Entry> rules_;
};

}  // namespace qepsim

#endif
