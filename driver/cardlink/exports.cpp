// exports.cpp - the exports of libcardlink.so: Cardlink_Attach and the 13 Qep_ functions.
//
// Each Qep_ function writes its entry trace line, hands the call to the back-end of the slot that the
// handle names (the four functions without a handle go to slot 0), then writes its exit trace line.
// Every integer in a trace line is the caller's variable at that moment. A handle outside 0 to 8 is
// traced and changes nothing; so does a slot without a back-end (a 5Z slot, or any slot before a
// successful attach).
#include "cardlink.h"

#include <cstring>

#include <strings.h>

#include "registry_file.h"
#include "slot_table.h"
#include "trace_line.h"

namespace cl = cardlink;

namespace {

// A version text fills at most this many bytes of the caller's buffer (Qep_DLLVersion).
constexpr size_t kVersionBufferBytes = 34;

// The slot that a client handle names, or nullptr when the handle lies outside 0 to 8.
cl::InterfaceSlot *SlotOf(const int16_t *handle) {
    if (*handle < 0 || *handle >= cl::kSlotCount) return nullptr;
    return &cl::Slots().slots[*handle];
}

cl::InterfaceSlot &Slot0() { return cl::Slots().slots[0]; }

// The command text as a trace shows it: up to its 0 byte, but never more than StringLength bytes, so
// that a command the caller did not end with a 0 byte is not read past its end.
size_t CommandTextLength(const char *command, int16_t stringLength) {
    return stringLength > 0 ? strnlen(command, static_cast<size_t>(stringLength)) : 0;
}

void TracePollTab(cl::TraceLine<cl::kTraceLineBytes> &line, const int16_t *pollTab) {
    char map[QEP_MAX_DEVICES + 1];
    for (int i = 0; i < QEP_MAX_DEVICES; ++i) map[i] = pollTab[i] != 0 ? '1' : '0';
    map[QEP_MAX_DEVICES] = '\0';
    line.Append("%s", map);
}

void TraceInit(const char *prefix, const int16_t *pollTab, const int16_t *pInitStat, const int16_t *pCurHand) {
    cl::TraceLine<cl::kTraceLineBytes> line;
    if (!line.Enabled()) return;
    line.Append("%s Qep_Init Poll_Tab = ", prefix);
    TracePollTab(line, pollTab);
    line.Append(" pInitStat = %d pCurHand %d\r\n", *pInitStat, *pCurHand);
    line.Emit();
}

void TraceTx(const char *prefix, const int16_t *QepAddress, const char *Command, const int16_t *ErrorFlag,
             const int16_t *StringLength, const int16_t *CardHandle) {
    cl::Trace("%s Qep_Tx QepAddress %d Command %.*s ErrorFlag %d StringLength %d CardHandle %d \r\n", prefix,
              *QepAddress, static_cast<int>(CommandTextLength(Command, *StringLength)), Command, *ErrorFlag,
              *StringLength, *CardHandle);
}

}  // namespace

extern "C" {

QEP_API int Cardlink_Attach(void) {
    // Once per process, whoever asks first; later calls answer the same.
    static const bool attached = [] {
        std::string cardLibrary = cl::CardLibraryPathBesideUs();
        cl::platform::RegistryFile registry =
            cl::platform::RegistryFile::Load(cl::platform::RegistryFile::PathFromEnvironment());
        return cl::LoadBackEnds(cl::Slots(), cardLibrary, registry);
    }();
    return attached ? 1 : 0;
}

QEP_API void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand) {
    cl::Trace("Into Qep_Connect pCardAddress %x pCurHand %d\r\n",
              static_cast<unsigned>(static_cast<uint16_t>(*pCardAddress)), *pCurHand);
    cl::SlotTable &table = cl::Slots();
    for (int i = 0; i < cl::kSlotCount; ++i) {
        cl::InterfaceSlot &slot = table.slots[i];
        if (slot.key != static_cast<uint16_t>(*pCardAddress)) continue;
        if (slot.binding == cl::Binding::Serial) {
            if (slot.entry.ConnectByName) slot.entry.ConnectByName(slot.portName, &slot.backEndHandle);
        } else if (slot.entry.Connect) {
            slot.entry.Connect(pCardAddress, &slot.backEndHandle);
        }
        if (slot.backEndHandle >= 0) *pCurHand = static_cast<int16_t>(i);
        break;
    }
    cl::Trace("Out of Qep_Connect pCardAddress %x pCurHand %d\r\n",
              static_cast<unsigned>(static_cast<uint16_t>(*pCardAddress)), *pCurHand);
}

QEP_API void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand) {
    TraceInit("Into", Poll_Tab, pInitStat, pCurHand);
    if (cl::InterfaceSlot *slot = SlotOf(pCurHand); slot && slot->entry.Init)
        slot->entry.Init(Poll_Tab, pInitStat, &slot->backEndHandle);
    TraceInit("Out of", Poll_Tab, pInitStat, pCurHand);
}

QEP_API void Qep_Disconnect(int16_t *pCurHand) {
    cl::Trace("Into Qep_Disconnect pCurHand %d\r\n", *pCurHand);
    if (cl::InterfaceSlot *slot = SlotOf(pCurHand)) {
        int16_t released = slot->backEndHandle;
        if (slot->entry.Disconnect) slot->entry.Disconnect(&slot->backEndHandle);
        // The back-end has freed its entry, and may give it to the next connection of any slot: no slot
        // may keep naming it. Two serial slots with one port name share one entry, so both let go.
        if (released >= 0) {
            for (cl::InterfaceSlot &other : cl::Slots().slots)
                if (other.binding == slot->binding && other.backEndHandle == released) other.backEndHandle = -1;
        }
        slot->backEndHandle = -1;
    }
    cl::Trace("Out of Qep_Disconnect pCurHand %d\r\n", *pCurHand);
}

QEP_API void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength,
                    int16_t *CardHandle) {
    TraceTx("Into", QepAddress, Command, ErrorFlag, StringLength, CardHandle);
    if (cl::InterfaceSlot *slot = SlotOf(CardHandle); slot && slot->entry.Tx)
        slot->entry.Tx(QepAddress, Command, ErrorFlag, StringLength, &slot->backEndHandle);
    TraceTx("Out of", QepAddress, Command, ErrorFlag, StringLength, CardHandle);
    if (cl::platform::TraceEnabled() && CommandTextLength(Command, *StringLength) == 2 &&
        strncasecmp(Command, "TR", 2) == 0)
        cl::platform::TraceWrite("Qep Trigger");
}

QEP_API void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle) {
    cl::Trace("Into Qep_Test QepAddress %d QepStream %d ErrorFlag %d CardHandle %d \r\n", *QepAddress, *QepStream,
              *ErrorFlag, *CardHandle);
    if (cl::InterfaceSlot *slot = SlotOf(CardHandle); slot && slot->entry.Test)
        slot->entry.Test(QepAddress, QepStream, ErrorFlag, &slot->backEndHandle);
    cl::Trace("Out of Qep_Test QepAddress %d QepStream %d ErrorFlag %d CardHandle %d \r\n", *QepAddress, *QepStream,
              *ErrorFlag, *CardHandle);
}

QEP_API void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                        int16_t *CardHandle) {
    const int thread = cl::platform::TraceEnabled() ? cl::platform::CurrentThreadId() : 0;
    {
        cl::TraceLine<cl::kStringTraceLineBytes> line;
        line.Append("Into Qep_String Thread %d QepAddress %d QepStream %d NumChars %d ErrorFlag %d CardHandle %d\r\n",
                    thread, *QepAddress, *QepStream, *NumChars, *ErrorFlag, *CardHandle);
        line.Emit();
    }
    if (cl::InterfaceSlot *slot = SlotOf(CardHandle); slot && slot->entry.String)
        slot->entry.String(QepAddress, QepStream, Buffer, NumChars, ErrorFlag, &slot->backEndHandle);
    cl::TraceLine<cl::kStringTraceLineBytes> line;
    if (!line.Enabled()) return;
    line.Append("Out of Qep_String Thread %d QepAddress %d QepStream %d NumChars %d ErrorFlag %d CardHandle %d", thread,
                *QepAddress, *QepStream, *NumChars, *ErrorFlag, *CardHandle);
    if (*ErrorFlag == 0) {
        line.Append("Bytes ");
        for (int i = 0; i < *NumChars && !line.Full(); ++i)
            line.Append("%02x", static_cast<unsigned>(static_cast<unsigned char>(Buffer[i])));
    }
    line.Append("\r\n");
    line.Emit();
}

QEP_API void Qep_Numeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag,
                         float *Values, int16_t *Status, int16_t *CardHandle) {
    cl::Trace("Into Qep_Numeric QepAddress %d QepStream %d NumValuesToRead %d ErrorFlag %d CardHandle %d \r\n",
              *QepAddress, *QepStream, *NumValuesToRead, *ErrorFlag, *CardHandle);
    if (cl::InterfaceSlot *slot = SlotOf(CardHandle); slot && slot->entry.Numeric)
        slot->entry.Numeric(QepAddress, QepStream, NumValuesToRead, ErrorFlag, Values, Status, &slot->backEndHandle);
    cl::Trace("Out of Qep_Numeric QepAddress %d QepStream %d NumValuesToRead %d ErrorFlag %d CardHandle %d\r\n",
              *QepAddress, *QepStream, *NumValuesToRead, *ErrorFlag, *CardHandle);
}

QEP_API void Qep_ValToByte(float *Value, int16_t *Bytes) {
    cl::Trace("Into Qep_ValToByte\r\n");
    if (Slot0().entry.ValToByte) Slot0().entry.ValToByte(Value, Bytes);
    cl::Trace("Out of Qep_ValToByte\r\n");
}

QEP_API void Qep_DLLVersion(char *pszVersion) {
    cl::Trace("Into Qep_DLLVersion Proc %d\r\n", static_cast<int>(cl::Slots().loadCount));
    if (Slot0().entry.DLLVersion) Slot0().entry.DLLVersion(pszVersion);
    // The caller's buffer holds at least 34 bytes; a text without its 0 byte is not read past them.
    cl::Trace("Out of Qep_DLLVersion pszVersion %.*s\r\n", static_cast<int>(kVersionBufferBytes), pszVersion);
}

QEP_API void Qep_DLLDelay(int16_t nDelay) {
    cl::Trace("Into Qep_DLLDelay nDelay %d\r\n", nDelay);
    if (Slot0().entry.DLLDelay) Slot0().entry.DLLDelay(nDelay);
    cl::Trace("Out of Qep_DLLDelay nDelay %d\r\n", nDelay);
}

QEP_API void Qep_PowerOff(int16_t *pCurHand) {
    cl::Trace("Into Qep_PowerOff pCurHand %d\r\n", *pCurHand);
    if (cl::InterfaceSlot *slot = SlotOf(pCurHand); slot && slot->entry.PowerOff)
        slot->entry.PowerOff(&slot->backEndHandle);
}

QEP_API int16_t Qep_CardInUse(void) {
    cl::Trace("Into Qep_CardInUse\r\n");
    return Slot0().entry.CardInUse ? Slot0().entry.CardInUse() : 0;
}

QEP_API void Qep_DumpPage(int16_t *pCurHand, int32_t Page) {
    cl::Trace("Into Qep_DumpPage\r\n");
    cl::Trace("Out of Qep_DumpPage\r\n");
}

}  // extern "C"
