// Opens the channel detail dialogs for the device dialog. Each opening builds its dialog afresh, loads
// it from the working copy and shows it modal; closing it discards it.
#include "config_dialogs/detail_dialogs.h"

#include <memory>

#include "config_dialogs/detail_dialog.h"
#include "config_dialogs/frmAlarm.h"
#include "config_dialogs/frmMx_c.h"

namespace {

// A new dialog of form D, loaded from the working copy.
template <typename D>
std::unique_ptr<DetailDialog> Loaded() {
    auto dialog = std::make_unique<D>();
    dialog->Form_Load();
    return dialog;
}

// The built dialog of a detail, nullptr for one that is not available yet.
std::unique_ptr<DetailDialog> MakeDetailDialog(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::UnitConversion:
        return Loaded<frmMx_c>();
    case ChannelDetail::AlarmLimits:
        return Loaded<frmAlarm>();
    case ChannelDetail::PostLinearise:
    case ChannelDetail::UserThermocouple:
    case ChannelDetail::AlarmGroup:
    case ChannelDetail::CopyChannels:
        break;
    }
    return nullptr;
}

// Whether a detail's dialog is built (its button may be enabled).
bool Built(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::UnitConversion:
    case ChannelDetail::AlarmLimits:
        return true;
    case ChannelDetail::PostLinearise:
    case ChannelDetail::UserThermocouple:
    case ChannelDetail::AlarmGroup:
    case ChannelDetail::CopyChannels:
        break;
    }
    return false;
}

}  // namespace

bool ChannelDetailAvailable(ChannelDetail which) { return Built(which); }

void ShowChannelDetail(ChannelDetail which) {
    if (std::unique_ptr<DetailDialog> dialog = MakeDetailDialog(which)) dialog->ShowModal();
}
