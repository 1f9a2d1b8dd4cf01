// Field-by-field comparison of configuration records (floats by their bits, so that -0 and 0 are told
// apart exactly as the program stores them).
#ifndef TELLARC_TESTS_CFG_CONFIG_EQUAL_H
#define TELLARC_TESTS_CFG_CONFIG_EQUAL_H

#include <cstddef>
#include <cstring>
#include <string>

#include "shared/records.h"

namespace cfgtest {

// Decides whether two whole configurations match, with SameConfig as the entry point. It compares
// plain members with == and hands floats, arrays and nested records to the overload set `same`,
// which recurses through the array template down to single values. Each level joins its results
// with &&, so the first difference ends the work and gives false. Comparing bits also makes a NaN
// equal to a copy with the same bits, which == would deny.
inline bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool same(int16_t a, int16_t b) { return a == b; }
inline bool same(const std::string &a, const std::string &b) { return a == b; }
// Declared ahead of the array template because ordinary name lookup for the call in its body sees
// only the overloads declared before it.
bool same(const ChanConfigRec &a, const ChanConfigRec &b);
bool same(const StrainConfigRec &a, const StrainConfigRec &b);
bool same(const UserThermoRec &a, const UserThermoRec &b);
bool same(const PostLinRec &a, const PostLinRec &b);
bool same(const AlarmGroupRec &a, const AlarmGroupRec &b);

// N is deduced from both arguments, so arrays of different lengths do not compile instead of being
// compared in part.
template <typename T, std::size_t N>
bool same(const T (&a)[N], const T (&b)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

inline bool same(const ChanConfigRec &a, const ChanConfigRec &b) {
    // A field added to the record needs a term here, or a difference in it goes unnoticed.
    return a.Mode == b.Mode && a.Range == b.Range && a.Label == b.Label && a.Unit == b.Unit && same(a.M, b.M) &&
           same(a.C, b.C) && a.PostLinEq == b.PostLinEq && a.LowAlarmOn == b.LowAlarmOn &&
           same(a.LowAlarmLimit, b.LowAlarmLimit) && same(a.LowAlarmHyst, b.LowAlarmHyst) &&
           a.HighAlarmOn == b.HighAlarmOn && same(a.HighAlarmLimit, b.HighAlarmLimit) &&
           same(a.HighAlarmHyst, b.HighAlarmHyst);
}
inline bool same(const StrainConfigRec &a, const StrainConfigRec &b) {
    return same(a.GaugeFactor, b.GaugeFactor) && same(a.Offset, b.Offset) && same(a.InitialVolt, b.InitialVolt);
}
inline bool same(const UserThermoRec &a, const UserThermoRec &b) {
    // The polynomials count even when Enabled is off on both sides.
    return a.Enabled == b.Enabled && same(a.Poly, b.Poly) && same(a.InvPoly, b.InvPoly);
}
inline bool same(const PostLinRec &a, const PostLinRec &b) { return a.Enabled == b.Enabled && same(a.Coef, b.Coef); }
inline bool same(const AlarmGroupRec &a, const AlarmGroupRec &b) {
    return a.OutputState == b.OutputState && same(a.High, b.High) && same(a.Low, b.Low);
}

// Chan is compared over its full length, not just the first NumChannels entries, so a difference
// in an unused channel also gives false.
inline bool SameConfig(const QepConfigRec &a, const QepConfigRec &b) {
    return a.QepType == b.QepType && a.NumChannels == b.NumChannels && a.ScanPeriod == b.ScanPeriod &&
           a.SetupOn == b.SetupOn && a.ArmOn == b.ArmOn && a.CalOn == b.CalOn && a.ContScan == b.ContScan &&
           same(a.Chan, b.Chan) && a.Analog.Integration == b.Analog.Integration && a.Analog.DegF == b.Analog.DegF &&
           a.Thermo.AmbientRef == b.Thermo.AmbientRef && same(a.Thermo.ExtTemp, b.Thermo.ExtTemp) &&
           a.Thermo.OpenTcCheck == b.Thermo.OpenTcCheck && same(a.Digital.SampleRate, b.Digital.SampleRate) &&
           same(a.Digital.Timeout, b.Digital.Timeout) && a.Digital.HwWatchdog == b.Digital.HwWatchdog &&
           a.Digital.SwWatchdog == b.Digital.SwWatchdog && a.Digital.SwWatchdogTime == b.Digital.SwWatchdogTime &&
           same(a.Strain, b.Strain) && same(a.SixPole, b.SixPole) && same(a.UserThermo, b.UserThermo) &&
           same(a.PostLin, b.PostLin) && same(a.AlarmGroup, b.AlarmGroup);
}

}  // namespace cfgtest

#endif
