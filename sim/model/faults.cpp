/*
 * Keeps a list of fault rules and decides which one, if any, applies to a request. Next tries the
 * rules in the order they were added and returns a copy of the first one that fires, so an earlier
 * rule hides later ones. Each entry counts its matches, which makes the answer depend on the
 * requests seen before. A mutex guards the list and its counters.
 */
#include "qepsim/faults.h"

namespace qepsim {

namespace {
struct KindName {
    FaultKind kind;
    const char *name;
    bool value;
};
constexpr KindName kKinds[] = {
    {FaultKind::Silence, "silence", false},      {FaultKind::Late, "late", true},
    {FaultKind::Split, "split", true},           {FaultKind::ExtraLine, "extra-line", false},
    {FaultKind::Status, "status", true},         {FaultKind::BadChecksum, "bad-checksum", false},
    {FaultKind::MissingCr, "missing-cr", false}, {FaultKind::NoStx, "no-stx", false},
    {FaultKind::Garbage, "garbage", false},      {FaultKind::Reply, "reply", false},
};
}  // namespace

std::optional<FaultKind> ParseFaultKind(std::string_view name) {
    for (const KindName &k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

bool FaultKindTakesValue(FaultKind kind) {
    for (const KindName &k : kKinds)
        if (k.kind == kind) return k.value;
    return false;
}

bool FaultKindTakesText(FaultKind kind) { return kind == FaultKind::Reply; }

void FaultPlan::Add(const FaultRule &rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back({rule});
}

void FaultPlan::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

std::optional<FaultRule> FaultPlan::Next(std::string_view request) {
    std::lock_guard lock(mutex_);
    for (Entry &e : rules_) {
        if (request.substr(0, e.rule.match.size()) != e.rule.match) continue;
        // A negative count means no limit. A spent rule is passed over, so later rules get their
        // turn.
        if (e.rule.count >= 0 && e.hits >= e.rule.count) continue;
        // With skip 2 and count 1, the first two matching requests only raise seen, the third
        // fires, and the rule is then spent.
        if (e.seen++ < e.rule.skip) continue;
        ++e.hits;
        return e.rule;
    }
    return std::nullopt;
}

std::vector<int> FaultPlan::Hits() {
    std::lock_guard lock(mutex_);
    std::vector<int> h;
    for (const Entry &e : rules_) h.push_back(e.hits);
    return h;
}

}  // namespace qepsim
