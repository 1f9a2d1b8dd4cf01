// Opens the channel detail dialogs for the device dialog. Each opening builds its dialog afresh, loads
// it from the working copy and shows it modal; closing it discards it.
#include "config_dialogs/detail_dialogs.h"

#include <memory>

#include "config_dialogs/detail_dialog.h"
#include "config_dialogs/frmCopyChan.h"
#include "config_dialogs/frmGroup.h"

namespace {

// The built dialog of a detail, nullptr for one that is not available yet.
std::unique_ptr<DetailDialog> MakeDetailDialog(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::UnitConversion:
    case ChannelDetail::PostLinearise:
    case ChannelDetail::UserThermocouple:
    case ChannelDetail::AlarmLimits:
        break;
    case ChannelDetail::AlarmGroup: {
        auto dialog = std::make_unique<frmGroup>();
        dialog->Form_Load();
        return dialog;
    }
    case ChannelDetail::CopyChannels: {
        auto dialog = std::make_unique<frmCopyChan>();
        dialog->Form_Load();
        return dialog;
    }
    }
    return nullptr;
}

// Whether a detail's dialog is built (its button may be enabled).
bool Built(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::UnitConversion:
    case ChannelDetail::PostLinearise:
    case ChannelDetail::UserThermocouple:
    case ChannelDetail::AlarmLimits:
        break;
    case ChannelDetail::AlarmGroup:
    case ChannelDetail::CopyChannels:
        return true;
    }
    return false;
}

}  // namespace

bool ChannelDetailAvailable(ChannelDetail which) { return Built(which); }

void ShowChannelDetail(ChannelDetail which) {
    if (std::unique_ptr<DetailDialog> dialog = MakeDetailDialog(which)) dialog->ShowModal();
}
