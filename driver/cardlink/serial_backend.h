// The serial back-end of libcardlink.so: the twelve entry points that a serial interface slot binds.
// Each has the argument list of the Qep_ function of the same name; the handle arguments are the
// back-end's own handle (an index 0-9 of its port table), which the slot keeps for the client.
#ifndef CARDLINK_SERIAL_BACKEND_H
#define CARDLINK_SERIAL_BACKEND_H

#include <cstdint>

namespace cardlink {

// Connects by port name (the slot passes its port name in place of the card address): answers the
// port-table index in *handle, or -1 when the table cannot take the name. Opens nothing.
void SerialConnect(const char *portName, int16_t *handle);
void SerialInit(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *handle);
void SerialTx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength, int16_t *handle);
void SerialTest(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *handle);
void SerialString(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                  int16_t *handle);
void SerialNumeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag, float *Values,
                   int16_t *Status, int16_t *handle);
void SerialValToByte(float *Value, int16_t *Bytes);
void SerialDisconnect(int16_t *handle);
void SerialDLLVersion(char *pszVersion);
void SerialDelay(int16_t nDelay);
void SerialPowerOff(int16_t *handle);
int16_t SerialCardInUse();

}  // namespace cardlink

#endif
