// Placeholder bodies of the dialog services (dialog_services.h): they do nothing until the
// configuration dialogs replace this file.
#include "config_dialogs/dialog_services.h"

void ShowConfigAdap() {}
void ShowConfigQEP(bool) {}
