// The confact module: configuration files (.CFG) and the configuration command builder.
//
//   save_file          writes g_QepConfig and the interface settings to a configuration file
//   open_file          reads a configuration file into g_QepConfig, checking every line against the
//                      devices connected now; any error line puts the previous configuration back and
//                      leaves a configuration error log beside the file
//   load_config        builds the command text that configures one device
//   Config menu        Open File, Save, Save As, Transmit Config, Delete and Default Cont Scan
//
// Files are Latin-1 text with CR LF line ends; numbers always use "." whatever the locale.
#ifndef TELLARC_CONFIG_FILES_CONFACT_H
#define TELLARC_CONFIG_FILES_CONFACT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/device_types.h"  // ModeRangeCheck, which the reader applies

// ---- Writing ----

// Writes the configuration. Mode 1 asks for a file name (Save As); any other value writes to the file
// last saved or loaded, asking only when there is none yet (Save). Answers 1 when cancelled (nothing
// written), 0 when the file was written. A file that cannot be written is reported in a message box
// and answers 1, keeping the previous file intact.
int16_t save_file(int16_t Mode);

// The whole text of a configuration file for the current g_QepConfig and interface settings, every
// line ended by CR LF; Stamp is the date and time written into the header.
std::string ConfigFileText(const std::string &Stamp);

// The alarm-group statement of group Group (0 to 2) of device QepIndex as the file writes it after
// "CH19GO" / "CH20GO": "1,03,L,05,L,05,H;", "0;", "2;".
std::string FormCHmGOStatement(int16_t QepIndex, int16_t Group);

// ---- Reading ----

// Loads a configuration file chosen by the user (Config menu "&Open File...").
void open_file();

// The load proper, from the header check on, of the file FileName as if the user had chosen it:
// backup, record loop, error log, and either the loaded configuration or the previous one restored.
// Used by open_file after its dialogs.
void LoadConfigFile(const std::string &FileName);

// The field splitter of the reader: gives the text before the first "," (or, only when the text holds
// no ",", before the first ";") and leaves the text after it; gives "Error" and leaves the text as it
// is when neither is found. The field is a view into the text.
std::string_view get_next_field(std::string_view &Text);

// ---- Command building ----

// The command text that configures device QepIndex (0 to 49) from its g_QepConfig entry. When the
// configured type differs from the type of the device connected there, tells the user and answers
// the empty text.
std::string load_config(int16_t QepIndex);

// The alarm-group statement of the command text: "103L05L05H;", "0;", "2;".
std::string TxCHmGOStatement(int16_t QepIndex, int16_t Group);

// ---- Config menu items ----

void ConfigMenu_OpenFile();         // "&Open File..."
void ConfigMenu_Save();             // "&Save"
void ConfigMenu_SaveAs();           // "Sa&ve As..."
void ConfigMenu_TransmitConfig();   // "&Transmit Config" (also the Transmit button)
void ConfigMenu_Delete();           // "&Delete"
void ConfigMenu_DefaultContScan();  // "Default &Cont Scan"

#endif
