// confqep: the procedures that set the device configuration dialog up for a device type, a channel and
// a channel mode, and the dialog state that they and the channel detail dialogs share.
//
// Every procedure works on the open dialog F and on the working record g_QepConfigEdit[g_CurQep]. They
// change the dialog's controls from code only; the dialog's change handlers answer the user's
// changes alone, so a procedure here that must reach the working copy through a handler's rule calls
// that handler explicitly (set_check_items ticking Arm, set_no_device unticking Setup, Cont Scan and
// Calibration).
#ifndef TELLARC_CONFIG_DIALOGS_CONFQEP_H
#define TELLARC_CONFIG_DIALOGS_CONFQEP_H

#include <cstdint>

class frmConfigQEP;
struct QepConfigRec;

// --- Dialog state (all 16-bit, program-wide) ---
extern int16_t g_DialogChanged;  // 1 = the working copy changed since the device dialog opened
extern int16_t g_CurChan;        // 0-based channel being edited
extern int16_t g_CurChanMode;    // mode code of the selected channel-mode entry
extern int16_t g_QepPreset;      // 1 = opened for a device chosen on the main window
// Frame states: 1 applied on, 0 applied off, 99 to be applied in full by the next call.
extern int16_t g_AnalogFrameOn, g_DigitalFrameOn, g_StrainFrameOn, g_ThermoFrameOn, g_NoDeviceShown;
extern int16_t g_TimeoutListState;    // 2 = five basic time-outs, 1 = also "70s (TI4)" and "130s (TI5)"
extern int16_t g_SwitchOutputListed;  // 1 = the mode list holds the managed "Switch Output" entry

// Puts the dialog state back to its start values (the room's part of ResetAllState, core/state_reset.h;
// tests that run many cases in one dialog also call it between cases).
void ResetDialogState();

// --- Lists filled straight from the vocabulary ---
// Fills cboChanMode with the modes of type TypeIdx (universal: channels 1-18, D2: channels 1-28) and
// empties cboRange; selects nothing.
void set_channel_mode(frmConfigQEP &F, int16_t TypeIdx);
// Fills the integration, sample-rate, scan-period and time-out lists (disabled, nothing selected).
void set_common_combo(frmConfigQEP &F);

// --- Per-type set-up ---
void set_QEP_type(frmConfigQEP &F);
void set_no_device(frmConfigQEP &F);
void set_channels(frmConfigQEP &F, int16_t Count);
void set_check_items(frmConfigQEP &F, int16_t TypeIdx);
void set_scan_period(frmConfigQEP &F);
void set_analog_on(frmConfigQEP &F);
void set_analog_off(frmConfigQEP &F);
void set_thermo_on(frmConfigQEP &F);
void set_thermo_off(frmConfigQEP &F);
void set_strain_on(frmConfigQEP &F);
void set_strain_off(frmConfigQEP &F);
void set_digital_on(frmConfigQEP &F, int16_t TypeIdx);
void set_digital_off(frmConfigQEP &F);
void set_timeout(frmConfigQEP &F);

// --- Channel mode and range ---
void change_chan_no(frmConfigQEP &F);
void change_channel_mode(frmConfigQEP &F);

// The modes that take two channels on a universal device (only odd-numbered channels offer them).
bool IsSixPoleMode(int16_t Mode);
// Sets or clears the 6-pole mark of channel index ch of a record (an odd-numbered channel of a
// universal device). Set, the channel also takes the next channel, whose mode becomes 0; cleared, the
// next channel is free again, keeping mode 0.
void MarkSixPole(QepConfigRec &rec, int16_t ch, bool sixPole);

// Whether the connected device of g_CurQep lets the integration time (capability 'F' at character 7)
// or the scan period ('A' at character 4) be set for the applied type g_CurQepType.
bool IntegrationAvailable();
bool ScanPeriodAvailable();

#endif
