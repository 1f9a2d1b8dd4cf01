// The strain-gauge initialise exchange (strain_initialise.h).
#include "core/strain_initialise.h"

#include <algorithm>
#include <string>

#include "core/cardlink_binder.h"
#include "shared/device_types.h"
#include "shared/globals.h"
#include "shared/qep_commands.h"

namespace {

// The outcome of one driver step: go on, or end with a result.
struct Step {
    bool done = false;
    StrainInitResult result = StrainInitResult::Answered;
};
Step Continue() { return {}; }
Step End(StrainInitResult r) { return {true, r}; }

// The driver takes pointers, so it gets local copies and g_CardHandle itself is out of its reach.
// Callers take 0 as nothing waiting, 1 as data ready and a negative flag as a failure.
int16_t TestStream1(int16_t address) {
    int16_t stream = 1, flag = 0, handle = g_CardHandle;
    Cardlink::Qep_Test(&address, &stream, &flag, &handle);
    return flag;
}

// The values fill the device's stream-1 arrays from element 0, whichever channel they belong to,
// so count must not exceed kMaxChannels. Addresses start at 1 and table indexes at 0: address 3 is
// g_QepTable[2].
int16_t ReadStream1(int16_t address, int16_t count) {
    int16_t stream = 1, flag = 0, handle = g_CardHandle;
    QepRecord &q = g_QepTable[address - 1];
    Cardlink::Qep_Numeric(&address, &stream, &count, &flag, q.Stream1Value, q.Stream1Status, &handle);
    return flag;
}

// Reads whatever waits on stream 1 so that no earlier result is taken for the answer.
Step Drain(int16_t address, int16_t count) {
    // The limit ends the loop even when the device keeps sending.
    for (int read = 0; read < kStrainDrainReads; ++read) {
        const int16_t test = TestStream1(address);
        if (test < 0) return End(StrainInitResult::ReceiveError);
        if (test == 0) return Continue();
        const int16_t got = ReadStream1(address, count);
        if (got < 0 || got == 1) return End(StrainInitResult::ReceiveError);
        if (got == 2) return Continue();
    }
    return Continue();
}

Step Send(int16_t address, int16_t chan) {
    std::string command = QepCmd::InitialiseUnit(chan + 1);
    // The length is taken before the padding below, so the driver is told the command's own size
    // and not 10.
    int16_t flag = 0, length = static_cast<int16_t>(command.size()), handle = g_CardHandle;
    command.resize(10, ' ');
    Cardlink::Qep_Tx(&address, command.c_str(), &flag, &length, &handle);
    if (flag < 0) return End(StrainInitResult::ReceiveError);
    if (flag != 0) return End(StrainInitResult::TransmitError);
    return Continue();
}

Step AwaitAnswer(int16_t address) {
    // Each try waits before it tests, so a silent device holds the caller for five tries of one
    // second.
    for (int attempt = 0; attempt < kStrainAnswerTries; ++attempt) {
        Cardlink::Qep_DLLDelay(kStrainTryDelay);
        const int16_t test = TestStream1(address);
        if (test == 1) return Continue();
        if (test < 0) return End(StrainInitResult::ReceiveError);
    }
    return End(StrainInitResult::NotResponding);
}

StrainInitAnswer ReadAnswer(int16_t qep) {
    const int16_t address = static_cast<int16_t>(qep + 1);
    // Two values are asked for, the offset and then the initial voltage; they land in elements 0
    // and 1 even when Chan is 7.
    const int16_t got = ReadStream1(address, 2);
    if (got == 2) return {StrainInitResult::NotResponding};
    if (got != 0) return {StrainInitResult::ReceiveError};
    const QepRecord &q = g_QepTable[qep];
    return {StrainInitResult::Answered, q.Stream1Value[0], q.Stream1Value[1]};
}

}  // namespace

StrainInitAnswer RequestStrainInitialise(int16_t Qep, int16_t Chan, int16_t StaleCount) {
    if (!DeviceTypeOfCode(g_QepTable[Qep].Ident.left(2)).strain) return {StrainInitResult::NotK2};
    const int16_t address = static_cast<int16_t>(Qep + 1);
    // A StaleCount of 0 becomes 1, and 40 becomes 32, which keeps the drain reads within the
    // arrays.
    const int16_t count = std::clamp<int16_t>(StaleCount, 1, kMaxChannels);
    // Each later step runs only while s.done is false, so the first failure becomes the result.
    Step s = Drain(address, count);
    if (!s.done) s = Send(address, Chan);
    if (!s.done) s = AwaitAnswer(address);
    if (s.done) return {s.result};
    return ReadAnswer(Qep);
}
