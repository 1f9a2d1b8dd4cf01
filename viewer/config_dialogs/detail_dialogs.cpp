// Opens the channel detail dialogs for the device dialog. Each opening builds its dialog afresh, loads
// it from the working copy and shows it modal; closing it discards it.
#include "config_dialogs/detail_dialogs.h"

#include <memory>

#include "config_dialogs/detail_dialog.h"
#include "config_dialogs/frmAlarm.h"
#include "config_dialogs/frmCoeff.h"
#include "config_dialogs/frmCopyChan.h"
#include "config_dialogs/frmGroup.h"
#include "config_dialogs/frmMx_c.h"
#include "config_dialogs/frmPost.h"

namespace {

// A new dialog of form D, loaded from the working copy.
template <typename D>
std::unique_ptr<DetailDialog> Loaded() {
    auto dialog = std::make_unique<D>();
    dialog->Form_Load();
    return dialog;
}

// The built and loaded dialog of a detail; nullptr for one that does not open on the current channel.
std::unique_ptr<DetailDialog> MakeDetailDialog(ChannelDetail which) {
    switch (which) {
    case ChannelDetail::UnitConversion: return Loaded<frmMx_c>();
    case ChannelDetail::PostLinearise: return Loaded<frmPost>();
    case ChannelDetail::UserThermocouple: {
        auto dialog = std::make_unique<frmCoeff>();
        if (!dialog->Form_Load()) return nullptr;  // not on a user thermocouple channel
        return dialog;
    }
    case ChannelDetail::AlarmLimits: return Loaded<frmAlarm>();
    case ChannelDetail::AlarmGroup: return Loaded<frmGroup>();
    case ChannelDetail::CopyChannels: return Loaded<frmCopyChan>();
    }
    return nullptr;
}

}  // namespace

void ShowChannelDetail(ChannelDetail which) {
    if (std::unique_ptr<DetailDialog> dialog = MakeDetailDialog(which)) dialog->ShowModal();
}
