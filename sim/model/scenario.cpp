/*
 * Turns scenario text into a Scenario value, and sets up a Network and a FaultPlan from such a
 * value. The text is cut into lines and each line into words; the first word picks the handler
 * that checks the rest and stores the result in the one Scenario being built. Parsing touches no
 * network: the first bad line ends it with an error and no scenario, so nothing half-read can be
 * applied. Channel and events lines need their device on an earlier line.
 */
#include "qepsim/scenario.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace qepsim {

namespace {

// Splits a line into words; a double-quoted text is one word (with its escapes resolved).
bool Words(std::string_view line, std::vector<std::string> &out, std::string &error) {
    // A line of blanks or a comment gives no words and still succeeds. Words carry no mark of
    // having been quoted, so "all" in quotes and a bare all are the same to the statements.
    size_t p = 0;
    while (p < line.size()) {
        char c = line[p];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
            continue;
        }
        // A # starts a comment only where a word could begin: in ab#c it belongs to the word, and
        // between quotes it is text.
        if (c == '#') break;
        std::string w;
        // A quote opens a text only at the start of a word. The closing quote ends the word even
        // with no blank after it, so "a""b" gives two words, and "" gives one empty word.
        if (c == '"') {
            ++p;
            bool closed = false;
            while (p < line.size()) {
                char d = line[p++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // A backslash as the last character of the line leaves closed false, so it is
                    // reported as an unclosed text.
                    if (p >= line.size()) break;
                    char e = line[p++];
                    if (e == 'x') {
                        unsigned v = 0;
                        // Exactly two hex digits must follow: the length test keeps from_chars
                        // inside the line, and the pointer test refuses \x4g, where only the 4 is
                        // read. \x41 gives 65, the letter A.
                        if (p + 2 > line.size() ||
                            std::from_chars(line.data() + p, line.data() + p + 2, v, 16).ptr != line.data() + p + 2) {
                            error = "bad \\x escape";
                            return false;
                        }
                        w += static_cast<char>(v);
                        p += 2;
                    } else if (e == '\\' || e == '"') {
                        w += e;
                    } else {
                        error = std::string("unknown escape \\") + e;
                        return false;
                    }
                } else {
                    w += d;
                }
            }
            if (!closed) {
                error = "text not closed by \"";
                return false;
            }
        } else {
            while (p < line.size() && line[p] != ' ' && line[p] != '\t' && line[p] != '\r') w += line[p++];
        }
        out.push_back(std::move(w));
    }
    return true;
}

// Takes the whole word or fails: 12x stops short of its end, and from_chars accepts neither a
// leading blank nor a plus sign. v is already written when the range test fails, so it must not be
// used after false; the handlers below give up the whole parse.
bool Int(const std::string &w, int &v, int lo, int hi) {
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && v >= lo && v <= hi;
}

// The same whole-word rule without a range. from_chars ignores the locale, so the decimal sign is
// a point everywhere.
bool Real(const std::string &w, double &v) {
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// One parser serves one text: s_ gathers the results of all lines and is not reset, so a second
// Run would add to the first. Handlers set err without a line number; Run puts it in front.
class ScenarioParser {
public:
    std::optional<Scenario> Run(std::string_view text, std::string *error) {
        int lineNo = 0;
        size_t p = 0;
        // For "a\nb" p goes 0, 2, 4 and the loop ends. The <= makes a text that is empty or ends
        // in a newline yield one last empty line, which holds no statement.
        while (p <= text.size()) {
            size_t e = text.find('\n', p);
            if (e == std::string_view::npos) e = text.size();
            ++lineNo;
            std::vector<std::string> w;
            std::string err;
            // Empty lines count for the line number but must not reach Statement, which reads w[0]
            // unchecked.
            if (!Words(text.substr(p, e - p), w, err) || (!w.empty() && !Statement(w, err))) {
                if (error) *error = "line " + std::to_string(lineNo) + ": " + err;
                return std::nullopt;
            }
            p = e + 1;
        }
        return s_;
    }

private:
    // The pointer leads into the devices vector, so it is good only until the next push_back
    // there. Null when no earlier line gave this address.
    DeviceSpec *FindDevice(int a) {
        for (DeviceSpec &d : s_.devices)
            if (d.address == a) return &d;
        return nullptr;
    }

    bool Statement(const std::vector<std::string> &w, std::string &err) {
        const std::string &k = w[0];
        if (k == "throttle") {
            if (w.size() != 2 || !Int(w[1], s_.throttleBaud, 0, 100000000)) {
                err = "throttle wants a speed in bits per second (0 = off)";
                return false;
            }
            return true;
        }
        if (k == "power") {
            if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
                err = "power wants on or off";
                return false;
            }
            s_.powerOn = w[1] == "on";
            return true;
        }
        if (k == "device") return Device(w, err);
        if (k == "channel") return Channel(w, err);
        if (k == "events") return Events(w, err);
        if (k == "fault") return Fault(w, err);
        err = "unknown statement \"" + k + "\"";
        return false;
    }

    bool Device(const std::vector<std::string> &w, std::string &err) {
        // Built aside and added to s_ only after every option was taken.
        DeviceSpec d;
        if (w.size() < 3 || !Int(w[1], d.address, 1, kMaxDevices)) {
            err = "device wants an address 1 to 50 and a type";
            return false;
        }
        auto t = ParseDeviceType(w[2]);
        if (!t) {
            err = "unknown device type \"" + w[2] + "\" (K1 K2 K3 K4 D1 D2 U1 U2)";
            return false;
        }
        d.type = *t;
        if (FindDevice(d.address)) {
            err = "device " + w[1] + " given twice";
            return false;
        }
        for (size_t i = 3; i < w.size(); ++i) {
            const std::string &o = w[i];
            // An option that lacks its value because it is the last word fails this test and ends
            // in the unknown-option error.
            bool more = i + 1 < w.size();
            if (o == "status" && more) {
                d.statusText = w[++i];
                // Checked here because SetStatusText would cut a longer text without an error.
                // Escapes are already resolved, so \x00 counts as one byte.
                if (d.statusText->size() > static_cast<size_t>(kStatusTextLength)) {
                    err = "a status text has at most 12 bytes";
                    return false;
                }
            } else if (o == "capture") {
                d.capture = true;
            } else if (o == "silent") {
                d.faults.silent = true;
            } else if (o == "disappear-after" && more) {
                if (!Int(w[++i], d.faults.disappearAfter, 0, 1000000)) {
                    err = "disappear-after wants a number of commands";
                    return false;
                }
            } else if (o == "reject" && more) {
                d.faults.rejectPrefix = w[++i];
            } else if (o == "in-delay" && more) {
                if (!Int(w[++i], d.faults.initialiseDelayMs, 0, 3600000)) {
                    err = "in-delay wants milliseconds";
                    return false;
                }
            } else if (o == "in-silent") {
                d.faults.initialiseSilent = true;
            } else {
                err = "unknown device option \"" + o + "\"";
                return false;
            }
        }
        s_.devices.push_back(std::move(d));
        return true;
    }

    bool Channel(const std::vector<std::string> &w, std::string &err) {
        int a = 0;
        // The device must be known by now because its type sets the highest channel number.
        if (w.size() < 3 || !Int(w[1], a, 1, kMaxDevices) || !FindDevice(a)) {
            err = "channel wants the address of a device given before";
            return false;
        }
        DeviceSpec &d = *FindDevice(a);
        int n = ChannelCount(d.type), first = 1, last = n;
        if (w[2] != "all") {
            if (!Int(w[2], first, 1, n)) {
                err = "channel number 1 to " + std::to_string(n) + " or all expected";
                return false;
            }
            last = first;
        }
        // With "all", the same option words are read again for each channel, so each one fills its
        // own source.
        for (int c = first; c <= last; ++c) {
            // The default goes in only the first time, so later lines refine earlier ones: after
            // "channel 3 all ramp 0 1", "channel 3 2 decimals 1" keeps the ramp on channel 2 and
            // changes just its decimals.
            if (!d.channels.count(c)) d.channels[c] = DefaultSource(a, c);
            if (!ChannelOptions(w, d.channels[c], err)) return false;
        }
        return true;
    }

    bool ChannelOptions(const std::vector<std::string> &w, ValueSource &s, std::string &err) {
        for (size_t i = 3; i < w.size(); ++i) {
            const std::string &o = w[i];
            // Reads the word after i and moves i onto it, so calls can be chained. In "channel 3 1
            // ramp 10 0.5", i starts at 3, the first call takes w[4] = 10, the second w[5] = 0.5,
            // and the loop goes on at 6. o still refers to the option word, so the error names
            // "ramp" even when the second number is bad.
            auto real = [&](double &v) {
                if (i + 1 >= w.size() || !Real(w[i + 1], v)) {
                    err = o + " wants a number";
                    return false;
                }
                ++i;
                return true;
            };
            auto integer = [&](int &v, int lo, int hi) {
                if (i + 1 >= w.size() || !Int(w[i + 1], v, lo, hi)) {
                    err = o + " wants a number " + std::to_string(lo) + " to " + std::to_string(hi);
                    return false;
                }
                ++i;
                return true;
            };
            // Constant, ramp and noise share base, and the last one named decides the kind.
            if (o == "constant") {
                s.kind = ValueSource::Kind::Constant;
                if (!real(s.base)) return false;
            } else if (o == "ramp") {
                s.kind = ValueSource::Kind::Ramp;
                if (!real(s.base) || !real(s.step)) return false;
            } else if (o == "noise") {
                s.kind = ValueSource::Kind::Noise;
                if (!real(s.base) || !real(s.amplitude)) return false;
            } else if (o == "seed") {
                int v = 0;
                if (!integer(v, 0, 2147483647)) return false;
                s.seed = static_cast<uint32_t>(v);
            } else if (o == "decimals") {
                // Status words from 128 up mean an error, so 127 is the highest number of
                // decimals.
                if (!integer(s.decimals, 0, 127)) return false;
            } else if (o == "error") {
                // The code is added to 128, giving at most 255. 0 means no error, so a later
                // "error 0" clears an earlier one.
                if (!integer(s.errorCode, 0, 127)) return false;
            } else if (o == "strain") {
                if (!real(s.strainOffset) || !real(s.strainInitialVolt)) return false;
            } else {
                err = "unknown channel option \"" + o + "\"";
                return false;
            }
        }
        return true;
    }

    bool Events(const std::vector<std::string> &w, std::string &err) {
        int a = 0;
        EventGenerator g;
        // The size test comes first because the others index up to w[4]. Event channels count from
        // 0, unlike those of the channel statement, and are held to 0 to 31 whatever the device
        // type.
        if (w.size() != 5 || !Int(w[1], a, 1, kMaxDevices) || !FindDevice(a) || !Int(w[2], g.channel, 0, 31) ||
            w[3] != "every" || !Int(w[4], g.periodMs, 1, 86400000)) {
            err = "events wants: events ADDR CHANNEL(0-31) every MS, for a device given before";
            return false;
        }
        FindDevice(a)->generators.push_back(g);
        return true;
    }

    bool Fault(const std::vector<std::string> &w, std::string &err) {
        FaultRule r;
        auto kind = w.size() >= 2 ? ParseFaultKind(w[1]) : std::nullopt;
        if (!kind) {
            err =
                "fault wants a kind: silence late split extra-line status bad-checksum missing-cr no-stx garbage reply";
            return false;
        }
        r.kind = *kind;
        // Options begin at word 2, or at 3 when the kind takes a number or a text, which is then
        // required.
        size_t i = 2;
        if (FaultKindTakesValue(r.kind)) {
            if (w.size() < 3 || !Int(w[2], r.value, 0, 600000)) {
                err = "fault " + w[1] + " wants a number";
                return false;
            }
            i = 3;
        } else if (FaultKindTakesText(r.kind)) {
            if (w.size() < 3) {
                err = "fault " + w[1] + " wants a text";
                return false;
            }
            r.text = w[2];
            i = 3;
        }
        for (; i < w.size(); ++i) {
            const std::string &o = w[i];
            bool more = i + 1 < w.size();
            if (o == "match" && more) {
                r.match = w[++i];
            } else if (o == "skip" && more) {
                if (!Int(w[++i], r.skip, 0, 100000000)) {
                    err = "skip wants a number";
                    return false;
                }
            } else if (o == "count" && more) {
                // Looks ahead without moving i, since the number branch moves it itself; either
                // way one word is consumed. -1 can only come from "always", as the number range
                // starts at 0.
                if (w[i + 1] == "always") {
                    r.count = -1;
                    ++i;
                } else if (!Int(w[++i], r.count, 0, 100000000)) {
                    err = "count wants a number or always";
                    return false;
                }
            } else {
                err = "unknown fault option \"" + o + "\"";
                return false;
            }
        }
        // File order matters: FaultPlan gives the first rule that applies to a request.
        s_.faults.push_back(r);
        return true;
    }

    Scenario s_;
};

}  // namespace

std::optional<Scenario> ParseScenario(std::string_view text, std::string *error) {
    return ScenarioParser().Run(text, error);
}

std::optional<Scenario> LoadScenario(const std::string &path, std::string *error) {
    // Binary, so the bytes arrive unchanged; the \r of a CRLF line end is skipped as a blank by
    // Words.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string e;
    auto s = ParseScenario(ss.str(), &e);
    if (!s && error) *error = path + ": " + e;
    return s;
}

// throttleBaud is not applied here, since neither the network nor the plan holds it; the caller
// has to read it from the scenario.
void ApplyScenario(const Scenario &scenario, Network &network, FaultPlan *faults) {
    network.SetPower(scenario.powerOn);
    for (const DeviceSpec &d : scenario.devices) {
        // Comes before the other calls, which find the device by its address. Results are not
        // checked: a parsed scenario has unique addresses from 1 to 50 and channel numbers that
        // fit the type, but one filled in by hand must keep to this itself.
        network.AddDevice(d.address, d.type);
        if (d.statusText) network.SetStatusText(d.address, *d.statusText);
        network.SetFaults(d.address, d.faults);
        // Only channels named in the scenario have an entry; the others keep the network's default
        // source.
        for (const auto &[c, src] : d.channels) network.SetChannelSource(d.address, c, src);
        for (const EventGenerator &g : d.generators) network.AddEventGenerator(d.address, g);
        if (d.capture) network.SetEventCapture(d.address, true);
    }
    // Rules are added after those the plan already holds, which therefore come first.
    if (faults)
        for (const FaultRule &r : scenario.faults) faults->Add(r);
}

}  // namespace qepsim
