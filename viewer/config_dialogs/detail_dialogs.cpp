// Opens the channel detail dialogs for the device dialog. Each opening builds its dialog afresh, loads
// it from the working copy and shows it modal; closing it discards it.
#include "config_dialogs/detail_dialogs.h"

#include <memory>

#include "config_dialogs/detail_dialog.h"
#include "config_dialogs/frmCoeff.h"
#include "config_dialogs/frmCopyChan.h"
#include "config_dialogs/frmGroup.h"
#include "config_dialogs/frmPost.h"

namespace {

// Builds and loads a dialog of a kind whose loading always succeeds.
template <typename Dialog>
std::unique_ptr<DetailDialog> Loaded() {
    auto dialog = std::make_unique<Dialog>();
    dialog->Form_Load();
    return dialog;
}

// The built and loaded dialog of a detail; nullptr for one that is not available yet or that does not
// open on the current channel.
std::unique_ptr<DetailDialog> MakeDetailDialog(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::PostLinearise: return Loaded<frmPost>();
    case ChannelDetail::UserThermocouple: {
        auto dialog = std::make_unique<frmCoeff>();
        if (!dialog->Form_Load()) return nullptr;  // not on a user thermocouple channel
        return dialog;
    }
    case ChannelDetail::AlarmGroup: return Loaded<frmGroup>();
    case ChannelDetail::CopyChannels: return Loaded<frmCopyChan>();
    case ChannelDetail::UnitConversion:
    case ChannelDetail::AlarmLimits:
        break;
    }
    return nullptr;
}

// Whether a detail's dialog is built (its button may be enabled).
bool Built(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::PostLinearise:
    case ChannelDetail::UserThermocouple:
    case ChannelDetail::AlarmGroup:
    case ChannelDetail::CopyChannels:
        return true;
    case ChannelDetail::UnitConversion:
    case ChannelDetail::AlarmLimits:
        break;
    }
    return false;
}

}  // namespace

bool ChannelDetailAvailable(ChannelDetail which) { return Built(which); }

void ShowChannelDetail(ChannelDetail which) {
    if (std::unique_ptr<DetailDialog> dialog = MakeDetailDialog(which)) dialog->ShowModal();
}
