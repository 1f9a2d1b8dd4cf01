// The viewer's binding of the driver library libcardlink.so.
//
// The library is loaded from the folder of the tellarc executable at the first call of any of these
// functions (dlopen with RTLD_NOW | RTLD_LOCAL, then Cardlink_Attach()), and each function is looked
// up by its exported name at its own first call. The library then stays loaded until the process
// ends. A library or function that cannot be bound raises a run-time error in the calling procedure,
// whose trap ends the program through the fatal-error report:
//    53 "File not found: <path>"                     the library file is not there
//    48 "Error in loading DLL: <path> (<reason>)"     it is there but cannot be loaded, or it refused
//                                                     to attach (Cardlink_Attach answered 0)
//   453 "Can't find DLL entry point <name> in <path>" the library lacks the function
// Integers travel by reference, nDelay by value; texts are the caller's eight-bit buffers.
#ifndef TELLARC_CORE_CARDLINK_BINDER_H
#define TELLARC_CORE_CARDLINK_BINDER_H

#include <cstdint>
#include <string>

namespace Cardlink {

void Qep_Connect(int16_t *pCardAddress, int16_t *pCurHand);
void Qep_Init(int16_t *Poll_Tab, int16_t *pInitStat, int16_t *pCurHand);
void Qep_Disconnect(int16_t *pCurHand);
void Qep_Tx(int16_t *QepAddress, const char *Command, int16_t *ErrorFlag, int16_t *StringLength, int16_t *CardHandle);
void Qep_Test(int16_t *QepAddress, int16_t *QepStream, int16_t *ErrorFlag, int16_t *CardHandle);
void Qep_String(int16_t *QepAddress, int16_t *QepStream, char *Buffer, int16_t *NumChars, int16_t *ErrorFlag,
                int16_t *CardHandle);
void Qep_Numeric(int16_t *QepAddress, int16_t *QepStream, int16_t *NumValuesToRead, int16_t *ErrorFlag, float *Values,
                 int16_t *Status, int16_t *CardHandle);
void Qep_ValToByte(float *Value, int16_t *Bytes);
void Qep_DLLVersion(char *pszVersion);
void Qep_DLLDelay(int16_t nDelay);
void Qep_PowerOff(int16_t *pCurHand);

// The library file the binder loads: "<folder of the executable>/libcardlink.so" unless a test has
// named another one.
std::string LibraryPath();
// Test hook: load this file instead (an empty path returns to the default). Only before the first
// call, or after ResetBindingForTests().
void SetLibraryPathForTests(const std::string &path);
// Test hook: forgets the loaded library and every function looked up (the library is closed).
void ResetBindingForTests();
// True once the library is loaded and attached.
bool IsLoaded();

}  // namespace Cardlink

#endif
