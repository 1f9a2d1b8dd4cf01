// The answer a message box gives when its first button is pressed, for tests that answer every box
// without showing it.
#ifndef TELLARC_TESTS_SUPPORT_FIRST_BUTTON_H
#define TELLARC_TESTS_SUPPORT_FIRST_BUTTON_H

#include "kit/seams.h"

inline int FirstButton(const MessageBoxRequest &r) {
    switch (r.flags & mb::ButtonMask) {
    case mb::YesNo:
    case mb::YesNoCancel: return mb::IdYes;
    case mb::AbortRetryIgnore: return mb::IdAbort;
    case mb::RetryCancel: return mb::IdRetry;
    default: return mb::IdOK;
    }
}

#endif
