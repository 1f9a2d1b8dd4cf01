// The configuration file reader's record handlers: the interface, device and channel records of a
// configuration file, each checked against the devices connected now (the load frame is cfg_load.cpp).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "config_files/cfg_load.h"
#include "config_files/confact.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/interface_settings.h"
#include "shared/numbers.h"

// Cuts the next field off the front of Text. A comma is looked for first in all that is left, and
// a ";" only when no comma remains: "2,5,1;" gives "2", "5", "1" and leaves Text empty. Without a
// separator the answer is "Error" and Text stays as it was, so a loop over fields has to stop on
// that answer itself. "Error" is not numeric, so callers that expect a number report it like any
// other bad field.
std::string_view get_next_field(std::string_view &Text) {
    std::size_t sep = Text.find(',');
    if (sep == std::string_view::npos) sep = Text.find(';');
    if (sep == std::string_view::npos) return "Error";
    const std::string_view field = Text.substr(0, sep);
    Text.remove_prefix(sep + 1);
    return field;
}

namespace cfgload {
namespace {
// Two characters as one number, to choose a record's handler at once.
constexpr uint32_t twoChars(const char *c) {
    // The first character takes the high byte, so "AD" becomes 0x4144. No pair exceeds 0xFFFF,
    // which is why 0x10000 can stand for a line that is too short.
    return static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 8 | static_cast<unsigned char>(c[1]);
}
// A record's two-letter keyword as that number.
constexpr uint32_t kw(const char (&k)[3]) { return twoChars(k); }
// The two characters of the line at the 0-based position p as a keyword; one that no keyword equals
// when the line ends before them.
uint32_t keyword(const std::string &line, std::size_t p) { return line.size() < p + 2 ? 0x10000 : twoChars(&line[p]); }

// A number of a message as a plain integer.
std::string intText(double v) {
    // Converting a double beyond the long long range is undefined, so larger values are written by
    // to_chars. The buffer has room for the 309 digits of the largest double.
    if (std::fabs(v) < 9.0e18) return PlainText(static_cast<long long>(v));
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Fields of a line; positions count from 1.
std::string at(const std::string &s, std::size_t p, std::size_t count) {
    // A field that runs past the end comes back shorter, and one that starts past it comes back
    // empty, so callers need no length check of their own.
    return p - 1 >= s.size() ? std::string() : s.substr(p - 1, count);
}
// From p up to, but not including, the last character.
std::string tailFrom(const std::string &s, std::size_t p) {
    // The character left out is the ";" that ends a record: from position 3, "SP1000;" gives
    // "1000". A record without its ";" loses its last digit instead and gives "100".
    return s.size() < p ? std::string() : s.substr(p - 1, s.size() - p);
}
// From p to the end of the line.
std::string_view restFrom(const std::string &s, std::size_t p) {
    // The answer is a view into the line itself, so the line must not change while fields are
    // being taken from it.
    return p - 1 >= s.size() ? std::string_view() : std::string_view(s).substr(p - 1);
}

// A numeric field's value rounded as it is stored into a 16-bit integer field.
bool intField(std::string_view f, double &v) {
    // Halves go to the even neighbour, so 2.5 becomes 2. Only rounding is done here: v stays a
    // double, and the caller has to check its range before narrowing it.
    if (!NumericField(f, v)) return false;
    v = RoundHalfEven(v);
    return true;
}
// A numeric field's value rounded to single precision; a value beyond the single range is refused.
bool realField(std::string_view f, float &v) {
    double d;
    return NumericField(f, d) && ToSingle(d, v);
}

// ---- Interface and device records ----

void recordAD(Load &L) {
    // Compares the file's card settings with those in use and changes neither. "AD1,768;" has the
    // handle in position 3 and the address from position 5. A wrong handle does not end the check,
    // so one record can log two errors.
    const std::string &line = L.Line;
    double v;
    std::string f = at(line, 3, 1);
    if (!intField(f, v))
        log_config_error(L, "Non-numeric Interface card handle " + f);
    else if (v != g_CardHandle)
        log_config_error(
            L, "The card handle does not match the handle currently in use (" + PlainText(g_CardHandle) + ").");
    // The shortest record with an address has seven characters: the keyword, the handle, a
    // separator, two more and the ";".
    if (line.size() <= 6) {
        log_config_error(L, "Interface card address missing");
        return;
    }
    f = tailFrom(line, 5);
    if (!intField(f, v)) {
        log_config_error(L, "Non-numeric Interface card address " + f);
    } else if (v != g_CardAddress) {
        log_config_error(
            L, "The card address does not match the address currently in use(" + HexText16(g_CardAddress) + ").");
    }
}

void recordUR(Load &L) {
    const std::string f = tailFrom(L.Line, 3);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-Numeric Poll Rate: " + f);
    // The rate must equal one of the listed ones. It is put into force at once; if the load fails
    // later, restorePrevious brings the old rate back.
    for (int16_t r : kPollRates) {
        if (v == r) {
            g_PollRate = r;
            return;
        }
    }
    log_config_error(L, "Invalid Poll Rate of: " + f);
}

void recordPO(Load &L) {
    const std::string f = at(L.Line, 3, 1);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-Numeric Power On Setting: " + f);
    if (v != 0 && v != 1) return log_config_error(L, "Invalid Power On of: " + f);
    // This too takes effect during the load and is undone by restorePrevious.
    g_PowerOffOnExit = static_cast<int16_t>(v);
}

// Begins a new device: the records that follow go to L.CurQep until the next IM record. The number
// stands in positions 3 and 4, the type in 6 and 7 and the channel count in 9 and 10. The type in
// the file is checked against the connected device, but the record is filled in even when they
// differ, so that the rest of the file can still be checked.
void recordIM(Load &L) {
    const std::string &line = L.Line;
    double v;
    bool valid = true;
    std::string f = at(line, 3, 2);
    if (!intField(f, v)) {
        log_config_error(L, "Non-numeric QEP number " + f);
        valid = false;
    } else if (v < 1 || v > kMaxQeps) {
        log_config_error(L, "Invalid QEP number of " + f);
        valid = false;
    }
    // "05" becomes index 4. A bad number falls back to index 0 to keep the index valid for the
    // records that follow. What they write there does not last, because the logged error makes the
    // load end by restoring the old configurations.
    L.CurQep = valid ? static_cast<int16_t>(v - 1) : 0;
    const std::string typeField = at(line, 6, 2);
    if (valid) {
        const int16_t number = static_cast<int16_t>(L.CurQep + 1);
        const std::string connected = g_QepTable[L.CurQep].Ident.left(2);
        if (IsNoDeviceCode(connected)) {
            log_config_error(L, "Configuration for QEP number " + PlainText(number) +
                                    " has been found although an QEP is not Connected.");
        } else if (typeField != connected) {
            log_config_error(L, "QEP Types differ for QEP number " + PlainText(number) + " Connected QEP is " +
                                    trimmedText(connected));
        }
    }
    // The unit belongs to one device, so an earlier device's UN record must not affect this one's
    // temperature limits.
    L.DegF = false;
    L.CurType = typeField;
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    rec.QepType = GetQEPTypeCode(typeField);
    const DeviceType &type = DeviceTypeOf(rec.QepType);
    if (!type.IsDevice()) log_config_error(L, "Unknown QEP type " + typeField);

    f = at(line, 9, 2);
    if (!intField(f, v)) return log_config_error(L, "Non-numeric number of channels " + f);
    // A known type has its own channel count; any other count would let the users of the record walk
    // past the channels that the device has (or past the tables).
    if (type.IsDevice()) {
        const int16_t own = type.channels;
        rec.NumChannels = own;
        if (v != own) log_config_error(L, "Invalid number of channels " + f + " for " + L.CurType + " QEP");
    } else if (v >= 0 && v <= kMaxChannels) {
        rec.NumChannels = static_cast<int16_t>(v);
    } else {
        log_config_error(L, "Invalid number of channels " + f + " for " + L.CurType + " QEP");
    }
}

void recordSP(Load &L) {
    // The connected device decides here, not the type in the file. One that cannot set a scan
    // period has the record passed over without an error.
    if (!CanSetScanPeriod(g_QepTable[L.CurQep].Ident.str())) return;
    const std::string f = tailFrom(L.Line, 3);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric scan period " + f);
    // Only these exact periods are accepted, 0 among them; 1200, for example, is logged as
    // unknown.
    static const int kPeriods[] = {0, 250, 500, 750, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 10000};
    for (int p : kPeriods) {
        if (v == p) {
            g_QepConfig[L.CurQep].ScanPeriod = static_cast<int16_t>(p);
            return;
        }
    }
    log_config_error(L, "Unknown scan period " + f);
}

void recordFR(Load &L) {
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    // Two different checks: a type without analogue settings makes the record an error, while a
    // connected device that merely cannot set the integration time has it ignored.
    if (!DeviceTypeOf(rec.QepType).analogSettings)
        return log_config_error(L, "Integration time not valid for " + L.CurType + " QEP");
    if (!CanSetIntegration(g_QepTable[L.CurQep].Ident.str())) return;
    const std::string f = at(L.Line, 3, 1);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric integration time " + f);
    if (v < 0 || v > 5) return log_config_error(L, "Unknown integration time " + f);
    rec.Analog.Integration = static_cast<int16_t>(v);
}

void recordTE(Load &L) {
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    if (!DeviceTypeOf(rec.QepType).thermoSettings)
        return log_config_error(L, "External temperature not valid for " + L.CurType + " QEP");
    const std::string f = tailFrom(L.Line, 3);
    double v;
    if (!NumericField(f, v)) return log_config_error(L, "Non-numeric external temperature " + f);
    // The limits depend on whether a UN record has been read for this device, so UN has to come
    // before TE. "TE100;" is out of range without it and accepted after it. The value is stored as
    // written, without conversion.
    const bool inRange = L.DegF ? (v >= -22 && v <= 177) : (v >= -30 && v <= 80);
    if (!inRange) return log_config_error(L, "External temperature out of range " + f);
    // Giving an external temperature switches the ambient reference off, and a later AM record
    // switches it on again. With 0 here load_config sends TE instead of AM.
    rec.Thermo.AmbientRef = 0;
    rec.Thermo.ExtTemp = static_cast<float>(v);
}

// UT and PL: the number field at 3 and the values of the rest from 5, stored from element 5 down.
// Answers the number k (1 or 2) through *k, or false after reporting a bad number.
bool coefficientNumber(Load &L, const std::string &what, int &k) {
    const std::string f = at(L.Line, 3, 1);
    double v;
    if (!intField(f, v)) {
        log_config_error(L, "Non-numeric " + what + " number " + f);
        return false;
    }
    if (v != 1 && v != 2) {
        log_config_error(L, "Non-numeric " + what + " number " + intText(v));
        return false;
    }
    // The range check above comes first because k is used directly as an index into the record's
    // tables.
    k = static_cast<int>(v);
    return true;
}

// Takes six values from list into values[5] down to values[0]; false at the first one that is not
// numeric (the values before it stay stored).
bool takeSix(std::string_view &list, float (&values)[6]) {
    // Each field taken also shortens the caller's list, so a second call goes on with the next six
    // values.
    for (int i = 5; i >= 0; --i) {
        float x;
        if (!realField(get_next_field(list), x)) return false;
        values[i] = x;
    }
    return true;
}

void recordUT(Load &L) {
    int k;
    if (!coefficientNumber(L, "user thermocouple", k)) return;
    UserThermoRec &u = g_QepConfig[L.CurQep].UserThermo[k];
    // The entry is marked as defined before its values are read. A bad value logs an error, and
    // with that the whole load is undone, so a half-filled entry is not kept.
    u.Enabled = -1;
    std::string_view list = restFrom(L.Line, 5);
    // Twelve values in a row: six for Poly, then six for InvPoly. If the first six fail, the
    // others are not tried and a single error is logged.
    if (!takeSix(list, u.Poly) || !takeSix(list, u.InvPoly))
        log_config_error(L, "Error in coefficients for user thermocouple number " + PlainText(k));
}

void recordPL(Load &L) {
    int k;
    if (!coefficientNumber(L, "post linearisation equation", k)) return;
    PostLinRec &p = g_QepConfig[L.CurQep].PostLin[k];
    p.Enabled = -1;
    // "PL1,0,0,0,0,2,1;" stores 2 in Coef[1], 1 in Coef[0] and 0 in the others.
    std::string_view list = restFrom(L.Line, 5);
    if (!takeSix(list, p.Coef))
        log_config_error(L, "Error in coefficients for post linearisation equation number " + PlainText(k));
}

void recordHW(Load &L) {
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    if (!DeviceTypeOf(rec.QepType).watchdogs)
        return log_config_error(L, "Hardware watchdog not valid for " + L.CurType + " QEP");
    const std::string f = at(L.Line, 3, 1);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric HW watch " + f);
    // Just 0 and 1 are valid, and the value is stored as it stands; load_config sends the watchdog
    // commands when it is 1.
    if (v != 0 && v != 1) return log_config_error(L, "Unknown HW watch " + f);
    rec.Digital.HwWatchdog = static_cast<int16_t>(v);
}

void recordSW(Load &L) {
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    if (!DeviceTypeOf(rec.QepType).watchdogs)
        return log_config_error(L, "Software watchdog not valid for " + L.CurType + " QEP");
    const std::string f = tailFrom(L.Line, 3);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric SW watch " + f);
    // One number carries both the switch and the time. 0 switches the watchdog off and leaves the
    // stored time alone; 1 to 255 switches it on with that time.
    if (v == 0) {
        rec.Digital.SwWatchdog = 0;
    } else if (v >= 1 && v <= 255) {
        rec.Digital.SwWatchdog = 1;
        rec.Digital.SwWatchdogTime = static_cast<int16_t>(v);
    } else {
        log_config_error(L, "SW watch time out of range " + f);
    }
}

// ---- Channel records ----

// The type of the device of the current IM record.
const DeviceType &deviceType(const Load &L) { return DeviceTypeOf(g_QepConfig[L.CurQep].QepType); }

// Only reports: channelMO has already stored the mode and range, and an error logged here causes
// them to be dropped with the rest of the load.
void check_mode_range(Load &L, int16_t type, int16_t m, int16_t r) {
    const std::string &line = L.Line;
    switch (ModeRangeCheck(type, m, r)) {
    case ModeRangeFit::Ok: break;
    case ModeRangeFit::SkipRange: log_config_error(L, "Unknown range for " + line); break;
    case ModeRangeFit::BadRange: log_config_error(L, "Unknown range of " + PlainText(r) + " for " + line); break;
    case ModeRangeFit::TypeMismatch:
        log_config_error(
            L, "Mode/QEP type mismatch, mode " + PlainText(m) + " QEP number " + PlainText(L.CurQep + 1) + " " + line);
        break;
    case ModeRangeFit::UnknownMode:
        log_config_error(
            L, "Unknown mode of " + PlainText(m) + ", QEP number " + PlainText(L.CurQep + 1) + " for " + line);
        break;
    }
}

// The 0-based position of the first "'" from the 0-based position from on; npos when a ";" comes first
// or there is none.
std::size_t closingQuote(const std::string &line, std::size_t from) {
    for (std::size_t i = from; i < line.size(); ++i) {
        if (line[i] == '\'') return i;
        // Stopping at ";" keeps a missing closing quote from being mistaken for the opening quote
        // of a later field. It also means that a label or unit cannot contain a ";".
        if (line[i] == ';') break;
    }
    return std::string::npos;
}

// Reads mode, range, label, unit and optional scaling by position. "CH01MO052,'Flow','l/s',{2;5}"
// gives mode 5, range 2, label Flow, unit l/s, M 2 and C 5. Each part is located from the end of
// the one before, so the first misplaced quote ends the record; what was stored up to then stays
// until the load is undone.
void channelMO(Load &L, QepConfigRec &rec, ChanConfigRec &ch) {
    const std::string &line = L.Line;
    const std::string f = at(line, 7, 3);
    double mode, range;
    // The three characters must form one number as a whole, and the mode and range must also be
    // numeric by themselves. The "3A" that load_config sends for mode 30 is refused here.
    if (!IsNumeric(f) || !intField(at(line, 7, 2), mode) || !intField(at(line, 9, 1), range))
        return log_config_error(L, "Non-numeric channel mode/range " + f);
    ch.Mode = static_cast<int16_t>(mode);
    ch.Range = static_cast<int16_t>(range);
    check_mode_range(L, rec.QepType, ch.Mode, ch.Range);

    // Label: quoted from position 11.
    if (line.size() < 11 || line[10] != '\'')
        return log_config_error(L, "Quote for label not in position 11 for " + line);
    const std::size_t q = closingQuote(line, 11);  // 0-based
    if (q == std::string::npos) return log_config_error(L, "Closing quote for label missing for " + line);
    // A label longer than 15 characters is cut without an error, as is a unit longer than 5 below.
    // An empty label is accepted.
    ch.Label.assign(line, 11, std::min<std::size_t>(q - 11, 15));

    // Unit: quoted, two characters after the label's closing quote.
    const std::size_t p = q + 3;  // 0-based start of the unit text
    // The unit is required: at least two characters must remain, enough for one character and its
    // closing quote.
    if (p + 1 >= line.size()) return log_config_error(L, "Format for channel command incorrect " + line);
    if (line[p - 1] != '\'') return log_config_error(L, "Quote for unit not in correct position for " + line);
    const std::size_t q2 = closingQuote(line, p);
    if (q2 == std::string::npos) return log_config_error(L, "Closing quote for unit missing for " + line);
    ch.Unit.assign(line, p, std::min<std::size_t>(q2 - p, 5));

    // Scaling: "{M;C}" two characters after the unit's closing quote; optional.
    const std::size_t b = q2 + 2;  // 0-based
    // A record that ends after the unit is complete, and M and C keep the values they had.
    if (b + 1 >= line.size()) return;
    if (line[b] != '{') return log_config_error(L, "Brace({) for Mx+c not in correct position for " + line);
    std::size_t mark = b + 1;
    // mark is the start of the number being read. A ";" ends M and moves mark behind it, and "}"
    // ends C and the loop: with "{2;5}" the ";" stores 2 in M and the "}" stores 5 in C.
    for (std::size_t i = b + 1; i < line.size(); ++i) {
        if (line[i] != ';' && line[i] != '}') continue;
        float x;
        // Text that begins with no number counts as 0, so only a value beyond the single range is
        // an error here.
        if (!ToSingle(LeadingValue(std::string_view(line).substr(mark, i - mark)), x))
            return log_config_error(L, "Value out of range in Mx+c for " + line);
        if (line[i] == '}') {
            ch.C = x;
            break;
        }
        ch.M = x;
        mark = i + 1;
    }
}

void channelRA(Load &L, QepConfigRec &rec, int ch) {
    const std::string f = tailFrom(L.Line, 7);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric sample rate " + f);
    // Rates are the codes 0 to 4. "CH05RA3;" stores 3 in SampleRate[4], since ch is already the
    // 0-based index.
    if (v < 0 || v > 4) return log_config_error(L, "Unknown sample rate " + f);
    rec.Digital.SampleRate[ch] = static_cast<int16_t>(v);
}

void channelTI(Load &L, QepConfigRec &rec, int ch) {
    const std::string f = tailFrom(L.Line, 7);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric timeout " + f);
    // A bit mask of the timeouts the type accepts: bit 1 stands for timeout 1, bit 6 for timeout
    // 6, so a mask of 0x42 would accept just those two. With no bit set, a numeric timeout is
    // ignored without an error.
    const uint16_t accepted = DeviceTypeOf(rec.QepType).timeouts;
    if (accepted == 0) return;
    // The range is tested before the shift, because shifting by a negative or too large count is
    // undefined.
    if (v < 0 || v > 15 || (accepted & (1u << static_cast<int>(v))) == 0)
        return log_config_error(L, "Unknown timeout " + f);
    rec.Digital.Timeout[ch] = static_cast<int16_t>(v);
}

void channelGA(Load &L, QepConfigRec &rec, int ch) {
    const std::string f = tailFrom(L.Line, 7);
    float x;
    // A number too large for a single is reported in the same way as text that is no number.
    if (!realField(f, x)) return log_config_error(L, "Non-numeric Gauge factor " + f);
    rec.Strain[ch].GaugeFactor = x;
}

// Two values, each ended by ";": "CH01OF0.5;2.5;" gives offset 0.5 and initial voltage 2.5. A bad
// offset is logged and the voltage is still read, so one record can report both.
void channelOF(Load &L, QepConfigRec &rec, int ch) {
    const std::string &line = L.Line;
    float x;
    std::size_t start = line.size() + 1;  // past the end when there is no ";"
    const std::size_t s = line.size() > 6 ? line.find(';', 6) : std::string::npos;
    if (s != std::string::npos) {
        if (realField(line.substr(6, s - 6), x))
            rec.Strain[ch].Offset = x;
        else
            log_config_error(L, "Non-numeric offset " + line);
        start = s + 1;
    }
    // Reached with nothing left either when the first ";" is absent, as start then lies past the
    // end, or when nothing follows it.
    if (start >= line.size()) return log_config_error(L, "Initial volt missing for " + line);
    const std::size_t s2 = line.find(';', start);
    if (s2 == std::string::npos) return;
    if (realField(line.substr(start, s2 - start), x))
        rec.Strain[ch].InitialVolt = x;
    else
        log_config_error(L, "Non-numeric initial volt " + line);
}

void channelUC(Load &L, ChanConfigRec &ch, int n) {
    const std::string &line = L.Line;
    if (!deviceType(L).IsUniversalInput(n - 1))
        return log_config_error(
            L, "Unit Conversion not allowed in QEP Type " + L.CurType + " channel " + PlainText(n) + " : " + line);
    // The fields are M, C and an enable flag: "CH01UC,2,5,1;" stores M 2 and C 5. A bad M does not
    // stop C or the flag from being checked.
    std::string_view list = restFrom(line, 8);
    float x;
    if (realField(get_next_field(list), x))
        ch.M = x;
    else
        log_config_error(L, "M value must be a number: " + line);
    if (realField(get_next_field(list), x))
        ch.C = x;
    else
        log_config_error(L, "C value must be a number: " + line);
    const std::string_view flag = get_next_field(list);
    double v;
    // Turning an unreadable flag into -1 lets it share the error below with numbers other than 0
    // and 1.
    if (!NumericField(flag, v)) v = -1.0;
    if (v == 1) return;
    // Switched off is stored as M 1 and C 0, which leaves a reading unchanged, so no separate flag
    // is kept. The M and C read above are discarded.
    if (v == 0) {
        ch.M = 1.0f;
        ch.C = 0.0f;
        return;
    }
    log_config_error(L, "Unit conversion enable flag must be 1 or 0. " + line);
}

void channelPL(Load &L, ChanConfigRec &ch, int n) {
    const std::string &line = L.Line;
    if (!deviceType(L).IsUniversalInput(n - 1))
        return log_config_error(
            L, "Post Linearisation not allowed in QEP Type " + L.CurType + " channel " + PlainText(n) + " : " + line);
    std::string_view list = restFrom(line, 7);
    double v;
    if (!intField(get_next_field(list), v)) return log_config_error(L, "Equation specifier must be a number: " + line);
    // 0 means no equation; 1 and 2 name the device's PostLin entries. Whether that entry is
    // defined is not checked here.
    if (v != 0 && v != 1 && v != 2) return log_config_error(L, "Post Linearisation number must be 0,1 or 2: " + line);
    ch.PostLinEq = static_cast<int16_t>(v);
}

void channelAlarm(Load &L, ChanConfigRec &ch, int n, bool high) {
    const char *const level = high ? "high" : "low";
    const char *const which = high ? "High" : "Low";
    // The mode is the one stored so far, so the channel's MO record has to come before its alarm
    // records for this test to see it.
    if (!deviceType(L).universal || ch.Mode == 70)
        return log_config_error(L, std::string("Trying to set ") + level +
                                       " alarm level for an invalid channel - Chan: " + PlainText(n) +
                                       " QEP Type = " + L.CurType);
    // "CH03HL,50,2;" gives limit 50 and hysteresis 2. The alarm is switched on only after both
    // have been read.
    std::string_view list = restFrom(L.Line, 8);
    float limit, hyst;
    if (!realField(get_next_field(list), limit))
        return log_config_error(L, std::string("Invalid alarm limit for ") + which + " Alarm on Chan: " + PlainText(n));
    (high ? ch.HighAlarmLimit : ch.LowAlarmLimit) = limit;
    if (!realField(get_next_field(list), hyst))
        return log_config_error(
            L, std::string("Invalid Hysteresis Limit for ") + which + " Alarm on Chan: " + PlainText(n));
    (high ? ch.HighAlarmHyst : ch.LowAlarmHyst) = hyst;
    (high ? ch.HighAlarmOn : ch.LowAlarmOn) = 1;
}

void channelGO(Load &L, QepConfigRec &rec, int n) {
    const std::string &line = L.Line;
    // Besides refusing the wrong channels, this keeps the group index below within the table: the
    // outputs follow the inputs, so the first output channel is group 0.
    if (!deviceType(L).IsUniversalOutput(n - 1))
        return log_config_error(L, "Alarm group not allowed in QEP Type " + L.CurType + " channel " + PlainText(n));
    AlarmGroupRec &g = rec.AlarmGroup[n - 1 - kUniversalInputs];
    double state;
    if (!intField(at(line, 7, 1), state)) return log_config_error(L, "Non-numeric alarm output state  ");
    // State 2 has no member list, and load_config leaves such a group out. Any text after the
    // state is not looked at.
    if (state == 2) {
        g.OutputState = 2;
        return;
    }
    if (state != 0 && state != 1) return log_config_error(L, "Invalid alarm output state  ");
    g.OutputState = static_cast<int16_t>(state);
    // The members are pairs of channel number and letter from position 9: "CH19GO1,1,L,3,H;" sets
    // Low[0] and High[2].
    std::string_view list = restFrom(line, 9);
    std::string_view channelField;
    // get_next_field removes nothing when it answers "Error", so without the second condition a
    // rest that has no separator would keep this loop running for ever.
    while (!list.empty() && channelField != "Error") {
        channelField = get_next_field(list);
        double m;
        if (!intField(channelField, m)) {
            log_config_error(L,
                             "Non-numeric channel number (" + std::string(channelField) + ") in alarm group: " + line);
            continue;
        }
        // Only channels 1 to 18 can be members, which keeps the index m - 1 within the 18 entries
        // of High and Low.
        if (m < 1 || m > 18) {
            log_config_error(L, "Channel number " + intText(m) + " is out of range for alarm group: " + line);
            continue;
        }
        const std::string_view letter = get_next_field(list);
        const int member = static_cast<int>(m) - 1;
        if (letter == "H")
            g.High[member] = 1;
        else if (letter == "L")
            g.Low[member] = 1;
        else
            log_config_error(L,
                             "Expecting 'H' or 'L' in alarm group channel " + PlainText(n) + " QEP type " + L.CurType);
    }
}

void recordCH(Load &L) {
    const std::string &line = L.Line;
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    const std::string f = at(line, 3, 2);
    double v;
    if (!intField(f, v)) return log_config_error(L, "Non-numeric channel number " + f);
    // The channel count comes from the device's IM record, so that record has to come first. Both
    // limits are tested while v is still a double, before it becomes an index.
    if (v > rec.NumChannels || v > kConfigChannels) return log_config_error(L, "Channel number exceeds maximum " + f);
    if (v < 1) return log_config_error(L, "Channel number below minimum " + f);
    // Handlers that index the record take ch, from 0; those that check the channel's kind or name
    // it in messages take n, from 1.
    const int ch = static_cast<int>(v) - 1;
    const int n = ch + 1;
    switch (keyword(line, 4)) {
    case kw("MO"): return channelMO(L, rec, rec.Chan[ch]);
    case kw("RA"): return channelRA(L, rec, ch);
    case kw("TI"): return channelTI(L, rec, ch);
    case kw("GA"): return channelGA(L, rec, ch);
    case kw("OF"): return channelOF(L, rec, ch);
    case kw("UC"): return channelUC(L, rec.Chan[ch], n);
    case kw("PL"): return channelPL(L, rec.Chan[ch], n);
    case kw("HL"): return channelAlarm(L, rec.Chan[ch], n, true);
    case kw("LL"): return channelAlarm(L, rec.Chan[ch], n, false);
    case kw("GO"): return channelGO(L, rec, n);
    default: break;
    }
    log_config_error(L, "Unknown channel command. " + line);
}

}  // namespace

// Chooses the handler by the first two characters. Handlers store values as they go and report
// trouble through log_config_error; a single logged error makes loadFile restore every
// configuration at the end, so they need not undo anything themselves. Reading goes on after an
// error, so that one load can list several.
void dispatch(Load &L) {
    // The device of the latest IM record, or index 0 before the first. recordIM changes L.CurQep
    // and therefore looks up its record again.
    QepConfigRec &rec = g_QepConfig[L.CurQep];
    switch (keyword(L.Line, 0)) {
    case kw("AD"): return recordAD(L);
    case kw("UR"): return recordUR(L);
    case kw("PO"): return recordPO(L);
    case kw("IM"): return recordIM(L);
    // For SE, AR and CO the record's presence is the setting; the rest of the line is not read.
    case kw("SE"): rec.SetupOn = 1; return;
    case kw("AR"): rec.ArmOn = 1; return;
    case kw("CO"): rec.ContScan = 1; return;
    case kw("KA"):
        // Here too presence alone counts: a digit after KA, UN or TC is not read.
        if (DeviceTypeOf(rec.QepType).analogSettings) {
            rec.CalOn = 1;
            return;
        }
        return log_config_error(L, "Calibration not valid for " + L.CurType + " QEP");
    case kw("SP"): return recordSP(L);
    case kw("FR"): return recordFR(L);
    case kw("UN"):
        if (DeviceTypeOf(rec.QepType).analogSettings) {
            rec.Analog.DegF = 1;
            // The record's own DegF is what is sent to the device; this copy in the load state
            // selects the limits that recordTE applies.
            L.DegF = true;
            return;
        }
        return log_config_error(L, "Temperature units not valid for " + L.CurType + " QEP");
    case kw("AM"):
        if (DeviceTypeOf(rec.QepType).thermoSettings) {
            // Undoes an earlier TE record's choice, so whichever of AM and TE comes last in the
            // file decides.
            rec.Thermo.AmbientRef = 1;
            return;
        }
        return log_config_error(L, "Ambient temperature not valid for " + L.CurType + " QEP");
    case kw("TE"): return recordTE(L);
    case kw("TC"):
        if (DeviceTypeOf(rec.QepType).thermoSettings) {
            rec.Thermo.OpenTcCheck = 1;
            return;
        }
        return log_config_error(L, "TC open not valid for " + L.CurType + " QEP");
    case kw("UT"): return recordUT(L);
    case kw("PL"): return recordPL(L);
    case kw("HW"): return recordHW(L);
    case kw("SW"): return recordSW(L);
    case kw("CH"): return recordCH(L);
    // An empty or one-character line also ends here, since keyword matches no case for it, and so
    // it counts as an error.
    default: log_config_error(L, "Unknown command of " + L.Line.substr(0, 2));
    }
}

}  // namespace cfgload
