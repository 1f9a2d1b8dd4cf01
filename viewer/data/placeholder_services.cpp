// Placeholder bodies of the data services (data_services.h): they do nothing until the data views,
// logging, CSV conversion and graphs replace this file.
#include "data/data_services.h"

void Write_Log_File(int16_t, int16_t, int32_t) {}
void Start_Log_File(int16_t) {}
void Stop_Log_File(int16_t) {}
void ShowStreamView(int16_t) {}
void ShowStatusView() {}
void ShowLogFileSetup() {}
void ShowNewSelChan() {}
void LoadCSVConverter() {}
void ShowGraphSetup() {}
void ShowGraphWindow() {}
void PrinterSetup() {}
void QuinnCurtis() {}
void Strm0GridSetCurrentText(const std::string &) {}
