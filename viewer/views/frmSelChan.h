// frmSelChan, the channel selection dialog ("Select Channels"), with one check box per channel. Each
// dialog keeps the purpose it was loaded with (g_SelChanMode at its load), so dialogs of both purposes
// can be open side by side:
//   purpose 1  clear event-totalise counters: a new dialog for each Operate "Clear Event Counter...";
//              OK sends every selected device "CL" commands for its ticked channels 1 to 20.
//   purpose 0  choose the multi-view channels of the device in the stream-0 single view: one shared
//              dialog, opened by the view's cmdSelChan; OK stores the choice for that device.
#ifndef TELLARC_VIEWS_FRMSELCHAN_H
#define TELLARC_VIEWS_FRMSELCHAN_H

#include <QCheckBox>
#include <QPointer>

#include <array>
#include <cstdint>
#include <utility>

#include "shared/records.h"
#include "views/view_window.h"

class frmSelChan : public ViewWindow {
    Q_OBJECT
public:
    // Purpose 0: shows the shared dialog for the stream-0 view's device, loading it at the given place
    // when it is not open (OpenMultiViewChoice, view_state.h).
    static frmSelChan *OpenShared(int halfWidthTw, int halfHeightTw, void (*stored)());
    static frmSelChan *Shared();
    // A new dialog for the purpose in g_SelChanMode, shown modeless.
    static frmSelChan *OpenNew();

    QLabel *lblChanSel;
    std::array<QCheckBox *, kMaxChannels> chkChan {};
    std::array<QLabel *, kMaxChannels> lblChan {};
    QPushButton *cmdSelect, *cmdDeSelect, *cmdOK, *cmdCancel;

    int16_t Purpose() const { return purpose_; }
    int16_t Device() const { return qep_; }

    void Form_Load();
    void cmdSelect_Click();
    void cmdDeSelect_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Unload() override;

private:
    frmSelChan();
    int offeredCount() const;
    void clearCounters();
    void storeMultiViewChoice();
    int16_t purpose_ = 0;
    int16_t qep_ = -1;                  // purpose 0: the device whose channels are chosen
    std::pair<int, int> place_ {0, 0};  // purpose 0: where the dialog is placed when it loads, in twips
    void (*stored_)() = nullptr;        // purpose 0: run after OK stored a choice
};

#endif
