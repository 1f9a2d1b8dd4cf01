// The device command language's parser.
#include "qepsim/command.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace qepsim {

// Shifting puts the most significant byte first whatever the host's byte order: 1.0 is 0x3F800000
// and gives 3F 80 00 00.
std::array<uint8_t, 4> FloatBytes(float v) {
    uint32_t u = std::bit_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
            static_cast<uint8_t>(u)};
}

// The inverse of FloatBytes; it reads four bytes without a check, so the caller must have made
// sure they are there.
float BytesFloat(const uint8_t *b) {
    uint32_t u = (uint32_t {b[0]} << 24) | (uint32_t {b[1]} << 16) | (uint32_t {b[2]} << 8) | uint32_t {b[3]};
    return std::bit_cast<float>(u);
}

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Reads a unit from left to right with p_ as the one read position. A step that fails sets error_
// and returns false, and its callers pass the false up to Run. An object serves for one unit,
// since Run moves p_ and does not set it back.
class Parser {
public:
    explicit Parser(std::span<const uint8_t> u) : u_(u) {}

    ParseResult Run() {
        ParseResult r;
        while (p_ < u_.size()) {
            if (u_[p_] == ';') {  // empty command
                ++p_;
                continue;
            }
            Command c;
            if (!ParseCommand(c)) {
                r.commands.clear();
                r.error = error_ + " at byte " + std::to_string(p_);
                // One bad command drops those parsed before it, so a caller gets either the whole
                // unit or no command.
                return r;
            }
            r.commands.push_back(std::move(c));
            r.valueOffsets.insert(r.valueOffsets.end(), offsets_.begin(), offsets_.end());
            offsets_.clear();
            if (p_ < u_.size()) {
                if (u_[p_] != ';') {
                    r.commands.clear();
                    r.error = "unexpected byte after command at byte " + std::to_string(p_);
                    return r;
                }
                // A separator at the very end is accepted, because the loop then just ends.
                ++p_;
            }
        }
        // Reached for no bytes at all and for separators alone, such as ";;".
        if (r.commands.empty()) r.error = "empty unit";
        return r;
    }

private:
    bool Fail(const std::string &e) {
        error_ = e;
        return false;
    }
    bool Letters(std::string &out) {
        if (p_ + 2 > u_.size()) return Fail("keyword expected");
        char a = static_cast<char>(u_[p_]), b = static_cast<char>(u_[p_ + 1]);
        if (!(a >= 'A' && a <= 'Z') || !(b >= 'A' && b <= 'Z')) return Fail("keyword expected");
        out = {a, b};
        p_ += 2;
        return true;
    }
    // One or more digits; at most `maxDigits`.
    bool Number(int &out, size_t maxDigits = 4) {
        size_t s = p_;
        int v = 0;
        // Stops at maxDigits even when more digits follow, which also keeps v from overflowing. In
        // "SW1234" the number is 123, and Run then refuses the "4" because it is not a separator.
        while (p_ < u_.size() && IsDigit(u_[p_]) && p_ - s < maxDigits) {
            v = v * 10 + (u_[p_] - '0');
            ++p_;
        }
        if (p_ == s) return Fail("number expected");
        out = v;
        return true;
    }
    bool Digit(int &out) {
        if (p_ >= u_.size() || !IsDigit(u_[p_])) return Fail("digit expected");
        out = u_[p_++] - '0';
        return true;
    }
    // A value: the 4 raw bytes that stood for a quoted number.
    bool Value(std::vector<float> &out) {
        // A raw value may contain any byte, even 0x3B, the code of ';'. It must therefore be taken
        // by its length and not by looking for the next separator.
        if (p_ + 4 > u_.size()) return Fail("value of 4 bytes expected");
        out.push_back(BytesFloat(&u_[p_]));
        // RenderUnit needs these positions to tell raw values from text.
        offsets_.push_back(p_);
        p_ += 4;
        return true;
    }
    bool Values(std::vector<float> &out, int n) {
        for (int i = 0; i < n; ++i)
            if (!Value(out)) return false;
        return true;
    }

    bool ParseCommand(Command &c) {
        if (!Letters(c.keyword)) return false;
        const std::string &k = c.keyword;
        if (k == "SE" || k == "AR" || k == "AM" || k == "CO" || k == "TR" || k == "HA" || k == "RE" || k == "ST")
            return true;
        if (k == "KA" || k == "FR" || k == "UN" || k == "TC" || k == "HW" || k == "EV") return Digit(c.number);
        if (k == "SW") return Number(c.number, 3);
        if (k == "CL" || k == "ME" || k == "IN") return Number(c.channel, 3);
        if (k == "SP" || k == "TE") return Value(c.values);
        if (k == "UT" || k == "PL") {
            if (!Digit(c.number)) return false;
            // Apply uses this number minus 1 as an array index, so only 1 and 2 may pass.
            if (c.number != 1 && c.number != 2) return Fail("equation 1 or 2 expected");
            return Values(c.values, k == "UT" ? 12 : 6);
        }
        if (k == "CH") return ParseChannel(c);
        return Fail("unknown keyword " + k);
    }

    bool ParseChannel(Command &c) {
        if (!Number(c.channel, 2) || !Letters(c.sub)) return false;
        const std::string &s = c.sub;
        if (s == "MO") {
            if (p_ + 2 > u_.size()) return Fail("mode expected");
            // "3A" is stored as 30, the same number that the digits "30" give.
            if (u_[p_] == '3' && u_[p_ + 1] == 'A')
                c.mode = 30;
            else if (IsDigit(u_[p_]) && IsDigit(u_[p_ + 1]))
                c.mode = (u_[p_] - '0') * 10 + (u_[p_ + 1] - '0');
            else
                return Fail("mode expected");
            p_ += 2;
            return Number(c.range, 3);
        }
        if (s == "GA") return Values(c.values, 1);
        if (s == "OF" || s == "HL" || s == "LL") return Values(c.values, 2);
        if (s == "RA" || s == "TI") return Number(c.number, 2);
        if (s == "PL") {
            if (!Digit(c.number)) return false;
            return c.number == 1 || c.number == 2 ? true : Fail("equation 1 or 2 expected");
        }
        if (s == "GO") {
            if (!Digit(c.number)) return false;
            // Takes groups of two digits and a letter until one does not fit: "05L12H" gives (5,
            // L) and (12, H). No members at all is valid. Bytes left over are not an error here,
            // but Run refuses them unless a separator comes next.
            while (p_ + 3 <= u_.size() && IsDigit(u_[p_]) && IsDigit(u_[p_ + 1]) &&
                   (u_[p_ + 2] == 'L' || u_[p_ + 2] == 'H')) {
                c.members.emplace_back((u_[p_] - '0') * 10 + (u_[p_ + 1] - '0'), static_cast<char>(u_[p_ + 2]));
                p_ += 3;
            }
            return true;
        }
        return Fail("unknown channel keyword " + s);
    }

    // A view only: the caller's bytes must outlive the parser.
    std::span<const uint8_t> u_;
    // Value positions of the command being parsed; Run moves them to the result after each
    // command.
    std::vector<size_t> offsets_;
    size_t p_ = 0;
    std::string error_;
};

}  // namespace

ParseResult ParseUnit(std::span<const uint8_t> unit) { return Parser(unit).Run(); }

std::string RenderUnit(std::span<const uint8_t> u) {
    ParseResult r = ParseUnit(u);
    std::string out;
    size_t next = 0;  // index into r.valueOffsets (empty when the unit does not parse)
    size_t p = 0;
    while (p < u.size()) {
        // Offsets were collected from left to right, so one index that moves forward is enough.
        // "SP" followed by 41 20 00 00 is shown as SP'10'.
        if (next < r.valueOffsets.size() && r.valueOffsets[next] == p) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "'%g'", static_cast<double>(BytesFloat(&u[p])));
            out += buf;
            p += 4;
            ++next;
            continue;
        }
        uint8_t c = u[p++];
        // Bytes outside printable ASCII appear as hex, so 0x0D becomes \x0D.
        if (c < 0x20 || c > 0x7E) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace qepsim
