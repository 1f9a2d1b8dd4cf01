// card_mode.h - the card mode of the qepsim command: the scenario's network behind simulated PCI
// interface cards in a fake sysfs tree.
#ifndef QEPSIM_CARD_CARD_MODE_H
#define QEPSIM_CARD_CARD_MODE_H

namespace qepsim::card {

// The usage text of the card mode.
extern const char *const kCardModeUsage;

// Runs `qepsim --card ...` (argv[0] is the program, argv[1] "--card"); returns the exit status.
int RunCardMode(int argc, char **argv);

}  // namespace qepsim::card

#endif
