/*
 * Runs the dialog in which the user opens a log file, moves its devices into a conversion list,
 * ticks their channels and starts the conversion. The handlers share one selection, Sel: preScan
 * fills it from the log's header, the list and tick handlers set its flags, and cmdConvert_Click
 * hands it to ConvertLogFile with a DialogHost that shows progress and puts the questions to the
 * user. SelectedChanTotal has to match the number of channels marked in Sel. SuppressChanClick is
 * set while code changes the tick boxes, so that their signals are not counted as the user's
 * ticks.
 */
#include "conversion/frmCSVConv.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>

#include "conversion/frmCSVProg.h"
#include "kit/MSGBOX.h"
#include "kit/common_dialog.h"
#include "kit/controls.h"
#include "kit/form_kit.h"
#include "kit/runtime_error.h"
#include "kit/seams.h"
#include "kit/text.h"
#include "shared/numbers.h"

namespace {

// The one open dialog, or null. A QPointer turns null by itself when its object is destroyed, so
// it cannot dangle.
QPointer<frmCSVConv> g_convForm;

constexpr int kBoxWidth = 450;  // twips; the 16 columns of both rows
// Both follow "Maximum of 253" in a message: the first after a tick by hand, the second after
// Select All.
const char *const kLimitByHand = " channels exceeded for .CSV file.";
const char *const kLimitBySelectAll = " channels exceeded for the .CSV file.";

// The two lists share height, width and top edge; only x differs. The parent widget owns the list.
QListWidget *makeList(QWidget *parent, const char *name, QAbstractItemView::SelectionMode mode, int x) {
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(mode);
    PlaceTwips(l, x, 840, 2400, 1800);
    return l;
}

// "03 - K1": the address with at least two digits and the type code.
QString itemText(int16_t address, const std::string &typeCode) { return ToQ(DecText(address, 2) + " - " + typeCode); }

// The log's answers to a conversion: the progress window, Cancel and the questions as message boxes.
class DialogHost : public ConversionHost {
public:
    // An answer other than OK counts as no, which ends the conversion as OverwriteDeclined.
    bool ConfirmOverwrite(const std::string &CsvPath) override {
        Beep();
        return Msg_Box(MessageText::Naming("The file ", CsvPath, " exists.\r\n\r\nOverwrite?"),
                       mb::OKCancel | mb::Question, "TELLARC") == mb::IdOK;
    }
    void ShowProgress(int16_t Percent) override {
        // Zero comes when a conversion starts. It opens the progress window and clears a cancel
        // request left from an earlier run, which would otherwise end this one at its first
        // CancelRequested.
        if (Percent == 0) {
            ShowCSVProg();
            g_CancelConversion = 0;
        }
        Update_Progress(Percent);
    }
    bool CancelRequested() override {
        // Events run before the flag is read, so a cancel among those just delivered counts in
        // this same call. Handlers of other windows can also run here, in the middle of the
        // conversion.
        QCoreApplication::processEvents();
        if (g_CancelConversion != 1) return false;
        // Reading the request uses it up: one cancel is answered with true once.
        g_CancelConversion = 0;
        return true;
    }
    // An answer other than Yes ends the conversion as DatesRefused, which still keeps the rows
    // written so far.
    bool ContinueWithWrongDates() override {
        Beep();
        return Msg_Box(
                   "Conversion cannot process correctly past midnight because the file MSAFINX.DLL could not be "
                   "found. Please insure this file is present in the windows/system directory. Do you wish to "
                   "continue with incorrect dates in your CSV file?",
                   mb::YesNo | mb::Critical, "Conversion Error") == mb::IdYes;
    }
};

}  // namespace

// Null while no dialog is open, and already so once closeEvent has accepted a close, even if the
// form is not yet deleted.
frmCSVConv *CSVConvForm() { return g_convForm.data(); }

// At most one dialog is open: a second call brings it to the front with its file and selection as
// they are.
void LoadCSVConverter() {
    if (g_convForm) {
        ShowInFront(g_convForm.data());
        return;
    }
    // No show call is needed, since the constructor ends with Form_Load, which shows the dialog.
    g_convForm = new frmCSVConv();
}

frmCSVConv::frmCSVConv(QWidget *parent) : QDialog(parent) {
    SetUpForm(this, {.name = "frmCSVConv",
                     .caption = "Binary to ASCII (.CSV) Conversion",
                     .widthTw = 7800,
                     .heightTw = 5700,
                     .flags = kFixedDialogFlags,
                     .unloadOnClose = true,
                     .centred = true});
    // Other windows stay usable beside this one, also while a conversion runs.
    setModal(false);

    cmdFile =
        MakeButton(this, QStringLiteral("cmdFile"), QStringLiteral("&Select Binary File..."), 120, 120, 2400, 375);
    lblFile = MakeLabel(this, QStringLiteral("lblFile"), QStringLiteral("Data File:"), 2640, 180, 5040, 255);
    lblQEPFile = MakeLabel(this, QStringLiteral("lblQEPFile"), QStringLiteral("&QEPs On File:"), 120, 600, 2400, 255);
    lstQEPFile = makeList(this, "lstQEPFile", QAbstractItemView::ExtendedSelection, 120);
    lblQEPFile->setBuddy(lstQEPFile);
    cmdCopyFromFile = MakeButton(this, QStringLiteral("cmdCopyFromFile"), QStringLiteral(">>"), 2640, 1200, 600, 375);
    cmdCopyFromFile->setAccessibleName(QStringLiteral("Move to conversion list"));
    cmdCopyToFile = MakeButton(this, QStringLiteral("cmdCopyToFile"), QStringLiteral("<<"), 2640, 1800, 600, 375);
    cmdCopyToFile->setAccessibleName(QStringLiteral("Move back to file list"));
    lblQEPConv =
        MakeLabel(this, QStringLiteral("lblQEPConv"), QStringLiteral("&QEPs For Conversion:"), 3360, 600, 2400, 255);
    lstQEPConv = makeList(this, "lstQEPConv", QAbstractItemView::SingleSelection, 3360);
    lblQEPConv->setBuddy(lstQEPConv);
    cmdConvert = MakeButton(this, QStringLiteral("cmdConvert"), QStringLiteral("&Convert"), 6000, 840, 1560, 375);
    cmdCancel = MakeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("C&ancel"), 6000, 1320, 1560, 375);
    buildChannelArea();

    connect(cmdFile, &QPushButton::clicked, this, [this] { cmdFile_Click(); });
    connect(cmdCopyFromFile, &QPushButton::clicked, this, [this] { cmdCopyFromFile_Click(); });
    connect(cmdCopyToFile, &QPushButton::clicked, this, [this] { cmdCopyToFile_Click(); });
    // This signal also comes when code changes the pick. cmdCopyFromFile_Click relies on that to
    // show the channels, and cmdCopyToFile_Click blocks it.
    connect(lstQEPConv, &QListWidget::itemSelectionChanged, this, [this] { lstQEPConv_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdUnselect, &QPushButton::clicked, this, [this] { cmdUnselect_Click(); });
    connect(cmdConvert, &QPushButton::clicked, this, [this] { cmdConvert_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
}

frmCSVConv::~frmCSVConv() {
    // Covers a form destroyed without an accepted close. The comparison keeps a newer dialog,
    // opened after this one closed, from being forgotten.
    if (g_convForm == this) g_convForm = nullptr;
}

// Channel c (0-based) has its box in the top row at column c when c is below 16, otherwise in the
// bottom row at column c - 16. Column k is labelled k + 1 and k + 17, so the first shows 1 and 17
// and the last 16 and 32.
void frmCSVConv::buildChannelArea() {
    fmeChannels = new QGroupBox(QStringLiteral("Channels"), this);
    fmeChannels->setObjectName(QStringLiteral("fmeChannels"));
    PlaceTwips(fmeChannels, 120, 2760, 7560, 2760);
    for (int k = 0; k < 16; ++k) {
        const int x = 180 + k * kBoxWidth;
        const std::string top = std::to_string(k + 1), bottom = std::to_string(k + 17);
        lblChanTop[k] =
            MakeLabel(fmeChannels, IndexedName("lblChanTop", k), QString::fromStdString(top), x, 300, kBoxWidth, 255);
        chkChanTop[k] = new QCheckBox(fmeChannels);
        chkChanTop[k]->setObjectName(IndexedName("chkChanTop", k));
        PlaceTwips(chkChanTop[k], x, 540, kBoxWidth, 300);
        chkChanTop[k]->setAccessibleName(QStringLiteral("Channel ") + QString::fromStdString(top));
        chkChanBot[k] = new QCheckBox(fmeChannels);
        chkChanBot[k]->setObjectName(IndexedName("chkChanBot", k));
        PlaceTwips(chkChanBot[k], x, 900, kBoxWidth, 300);
        chkChanBot[k]->setAccessibleName(QStringLiteral("Channel ") + QString::fromStdString(bottom));
        lblChanBot[k] = MakeLabel(fmeChannels, IndexedName("lblChanBot", k), QString::fromStdString(bottom), x, 1200,
                                  kBoxWidth, 255);
        // An explicit hide keeps these from appearing together with the dialog. They stay hidden
        // until lstQEPConv_Click shows those that the picked device offers.
        for (QWidget *w : {static_cast<QWidget *>(lblChanTop[k]), static_cast<QWidget *>(chkChanTop[k]),
                           static_cast<QWidget *>(chkChanBot[k]), static_cast<QWidget *>(lblChanBot[k])})
            w->hide();
        const auto index = static_cast<int16_t>(k);
        // The toggled signal comes for setChecked in code as well as for a user's click, which is
        // why code that sets boxes raises SuppressChanClick first.
        connect(chkChanTop[k], &QCheckBox::toggled, this, [this, index] { chkChanTop_Click(index); });
        connect(chkChanBot[k], &QCheckBox::toggled, this, [this, index] { chkChanBot_Click(index); });
    }
    lblNumSelLegend = MakeLabel(fmeChannels, QStringLiteral("lblNumSelLegend"), QStringLiteral("Total Selected:"), 180,
                                1680, 1500, 255);
    lblNumSelected =
        MakeLabel(fmeChannels, QStringLiteral("lblNumSelected"), QStringLiteral("0"), 1700, 1680, 900, 255);
    cmdSelect =
        MakeButton(fmeChannels, QStringLiteral("cmdSelect"), QStringLiteral("&Select All"), 3000, 1620, 1800, 375);
    cmdUnselect =
        MakeButton(fmeChannels, QStringLiteral("cmdUnselect"), QStringLiteral("&De-Select All"), 5040, 1620, 1800, 375);
}

void frmCSVConv::Form_Load() {
    Trap("frmCSVConv/Form_Load", [&] {
        BusyPointer busy;
        // Only the file button and Cancel are left usable until a log has been read.
        for (QWidget *w : std::initializer_list<QWidget *> {fmeChannels, lstQEPFile, lblQEPFile, lstQEPConv, lblQEPConv,
                                                            cmdCopyFromFile, cmdCopyToFile, lblFile, cmdConvert,
                                                            cmdSelect, cmdUnselect, lblNumSelLegend, lblNumSelected})
            w->setEnabled(false);
        SelectedChanTotal = 0;
        lblNumSelected->setText(QStringLiteral("0"));
        busy.Release();
        show();
    });
}

void frmCSVConv::cmdFile_Click() {
    Trap("frmCSVConv/cmdFile_Click", [&] {
        CommonDialog &dlg = SharedFileDialog();
        try {
            // Asks again until the file has the right extension or the user gives up. The fields
            // are set anew on each turn because ShowOpen writes its results into some of them:
            // FileName brings back the path and Flags the mark for a differing extension.
            for (;;) {
                dlg.Filter = "Log files(*.DAT)|*.DAT;*.dat";
                dlg.FileName = "*.DAT";
                dlg.CancelError = true;
                dlg.DefaultExt = "DAT";
                dlg.InitDir.clear();
                dlg.DialogTitle = "Open QEP Log File";
                dlg.Flags = 6150;
                dlg.ShowOpen();
                if (!(dlg.Flags & CommonDialog::kExtensionDifferent)) break;
                if (Msg_Box("Selected file is not a TELLARC log file. Please select a file with an extension of .DAT",
                            mb::OKCancel | mb::Exclamation, "TELLARC") == mb::IdCancel)
                    return;
            }
        } catch (const RuntimeError &e) {
            // With CancelError set, cancelling the file dialog arrives as this error. Returning
            // here leaves the file and selection from before untouched; other errors are passed
            // on.
            if (e.number() == kErrCancel) return;
            throw;
        }
        // Paints the dialog at once, because the scan below runs before control returns to the
        // event loop.
        repaint();
        Sel.LogPath = dlg.FileName;
        preScan();
    });
}

// Leaves SuppressChanClick set when it returns. preScan clears it straight away; lstQEPConv_Click
// leaves it set while no device is picked, and the next pick clears it.
void frmCSVConv::clearChannelArea() {
    SuppressChanClick = true;
    for (int c = 0; c < dat::kMaxLogChannels; ++c) {
        boxOfChannel(c)->setChecked(false);
        boxOfChannel(c)->hide();
        (c < 16 ? lblChanTop[c] : lblChanBot[c - 16])->hide();
    }
    for (QWidget *w :
         std::initializer_list<QWidget *> {fmeChannels, cmdSelect, cmdUnselect, lblNumSelLegend, lblNumSelected})
        w->setEnabled(false);
}

// Reads the header of Sel.LogPath and fills the file list. All that belongs to the previous log is
// cleared before the read, so a file that cannot be used leaves both lists empty and Convert
// disabled.
void frmCSVConv::preScan() {
    lblFile->setEnabled(true);
    lstQEPFile->clear();
    lstQEPConv->clear();
    clearChannelArea();
    SuppressChanClick = false;
    SelectedChanTotal = 0;
    showTotal();
    cmdConvert->setEnabled(false);
    // With no devices, LastDevIndex() is 0 - 1 = -1, so loops up to it do not run.
    Sel.SetDevices({});

    LogHeader header;
    std::string error;
    const HeaderStatus status = ReadLogHeader(Sel.LogPath, header, &error);
    if (status == HeaderStatus::CannotOpen) {
        Msg_Box(MessageText::Naming("The file ", Sel.LogPath, " could not be opened: " + error), mb::Exclamation,
                "TELLARC");
        return;
    }
    if (status == HeaderStatus::Corrupt) {
        Msg_Box(MessageText::Naming("Conversion not possible as ", Sel.LogPath, " appears to have been corrupted."),
                mb::OK, "TELLARC");
        return;
    }
    ShowPath(lblFile, ToQ(header.LogNo == 0 ? "Scan Data File: " : "Event Data File: "), Sel.LogPath);
    Sel.SetDevices(header.Devices);
    for (int i = 0; i <= Sel.LastDevIndex(); ++i) {
        auto *item = new QListWidgetItem(itemText(Sel.DevAddress[i], Sel.DevTypeCode[i]));
        // The item carries its device's index in Sel. Its row could not serve, since items move
        // between the lists and change order.
        item->setData(Qt::UserRole, i);
        lstQEPFile->addItem(item);
    }
    lstQEPFile->clearSelection();
    lstQEPFile->setEnabled(true);
    lblQEPFile->setEnabled(true);
    // -1 means that no device's channels are shown, so the next pick fills the boxes even if the
    // new log has a device with the address shown last.
    ShownDevAddress = -1;
    ConvListCount = 0;
    SelectedChanTotal = 0;
    lstQEPConv->setEnabled(false);
    lblQEPConv->setEnabled(false);
    cmdCopyFromFile->setEnabled(true);
    cmdCopyToFile->setEnabled(false);
}

void frmCSVConv::cmdCopyFromFile_Click() {
    Trap("frmCSVConv/cmdCopyFromFile_Click", [&] {
        // Past this test at least one row is moved, so added is not null when it is picked below.
        if (lstQEPFile->selectedItems().isEmpty()) return;
        QListWidgetItem *added = nullptr;
        // Goes from the last row up, because taking a row out shifts those below it. The moved
        // devices therefore arrive in reverse: picking rows 0 and 2 appends 2, then 0. The
        // conversion is given Sel and not the list, so this order does not reach it.
        for (int row = lstQEPFile->count() - 1; row >= 0; --row) {
            if (!lstQEPFile->item(row)->isSelected()) continue;
            // takeItem hands the item's ownership to the caller, and addItem below gives it to the
            // other list.
            QListWidgetItem *item = lstQEPFile->takeItem(row);
            item->setSelected(false);
            Sel.DevInConvList[item->data(Qt::UserRole).toInt()] = 1;
            ++ConvListCount;
            lstQEPConv->addItem(item);
            added = item;
        }
        lstQEPFile->clearSelection();
        lstQEPConv->setEnabled(true);
        lblQEPConv->setEnabled(true);
        lstQEPConv->setCurrentItem(added);  // picks it: shows its channels
        // Set after the pick above has filled the boxes, so that a later pick fills them again
        // even for this same device.
        ShownDevAddress = -1;
        cmdCopyToFile->setEnabled(true);
        // True once the file list is empty: with three devices LastDevIndex() is 2, and the third
        // move makes the count 3.
        if (ConvListCount == Sel.LastDevIndex() + 1) {
            cmdCopyFromFile->setEnabled(false);
            lstQEPFile->setEnabled(false);
            lblQEPFile->setEnabled(false);
        }
    });
}

void frmCSVConv::cmdCopyToFile_Click() {
    Trap("frmCSVConv/cmdCopyToFile_Click", [&] {
        const int i = pickedDevice();
        if (i < 0) return;
        Sel.DevInConvList[i] = 0;
        // A device that leaves the conversion list loses its channel choices, and the total
        // shrinks with them: with 25 chosen in all and 5 of them here, 20 remain. Moved over again
        // later, it starts with none chosen.
        for (int16_t &chosen : Sel.ChanSelected[i]) {
            if (chosen == 1) --SelectedChanTotal;
            chosen = 0;
        }
        showTotal();
        if (SelectedChanTotal == 0) cmdConvert->setEnabled(false);
        QListWidgetItem *item = lstQEPConv->takeItem(lstQEPConv->row(lstQEPConv->selectedItems().front()));
        item->setSelected(false);
        lstQEPFile->addItem(item);
        --ConvListCount;
        // Picks nothing; the channels are hidden by the pick below.
        const QSignalBlocker quiet(lstQEPConv);
        // Taking the current item out of a single-selection list can move the pick to a neighbour,
        // so the pick is dropped here while the list's signals are blocked.
        lstQEPConv->clearSelection();
        lstQEPConv->setCurrentItem(nullptr);
        ShownDevAddress = -1;
        if (ConvListCount == 0) {
            cmdCopyToFile->setEnabled(false);
            lstQEPConv->setEnabled(false);
            lblQEPConv->setEnabled(false);
        }
        if (!cmdCopyFromFile->isEnabled()) {
            cmdCopyFromFile->setEnabled(true);
            lstQEPFile->setEnabled(true);
            lblQEPFile->setEnabled(true);
        }
        // Called directly because the signals stay blocked until this handler ends. It finds
        // nothing picked and clears the channel area.
        lstQEPConv_Click();
    });
}

// Gives the index in Sel of the device picked in the conversion list, or -1 for none. Callers have
// to test for -1 before they index Sel with it.
int frmCSVConv::pickedDevice() const {
    const QList<QListWidgetItem *> picked = lstQEPConv->selectedItems();
    return picked.isEmpty() ? -1 : picked.front()->data(Qt::UserRole).toInt();
}

void frmCSVConv::lstQEPConv_Click() {
    Trap("frmCSVConv/lstQEPConv_Click", [&] {
        // Without this, showing a device with 5 chosen channels would tick 5 boxes and add them to
        // the total a second time.
        SuppressChanClick = true;
        const int i = pickedDevice();
        if (i < 0) {
            // A disabled channel area has been cleared already.
            if (fmeChannels->isEnabled()) clearChannelArea();
            return;
        }
        if (Sel.DevAddress[i] == ShownDevAddress) {
            SuppressChanClick = false;
            return;
        }
        ShownDevAddress = Sel.DevAddress[i];
        for (int c = 0; c < dat::kMaxLogChannels; ++c) {
            // A device with a channel count of 10 gets boxes 1 to 10, and the rest are hidden and
            // unticked.
            const bool offered = c < Sel.DevChanCount[i];
            const bool ticked = offered && Sel.ChanSelected[i][c] == 1;
            QCheckBox *box = boxOfChannel(c);
            QLabel *label = c < 16 ? lblChanTop[c] : lblChanBot[c - 16];
            // Equality means the box is in the opposite state to the one wanted. isHidden tells
            // the box's own state, whereas isVisible would also depend on its parents.
            if (box->isHidden() == offered) box->setVisible(offered);
            if (label->isHidden() == offered) label->setVisible(offered);
            if (box->isChecked() != ticked) box->setChecked(ticked);
        }
        for (QWidget *w :
             std::initializer_list<QWidget *> {cmdSelect, cmdUnselect, lblNumSelLegend, lblNumSelected, fmeChannels})
            w->setEnabled(true);
        SuppressChanClick = false;
    });
}

void frmCSVConv::chkChanTop_Click(int16_t Index) {
    Trap("frmCSVConv/chkChanTop_Click", [&] { channelTicked(Index, chkChanTop[Index]->isChecked()); });
}

void frmCSVConv::chkChanBot_Click(int16_t Index) {
    // The bottom row's index 0 is channel 16, labelled 17.
    Trap("frmCSVConv/chkChanBot_Click", [&] { channelTicked(Index + 16, chkChanBot[Index]->isChecked()); });
}

// Takes a change of channel c's box (0-based) into the total and Sel, unless code made the change;
// then only the Convert button is brought up to date.
void frmCSVConv::channelTicked(int c, bool ticked) {
    if (!SuppressChanClick) {
        const int i = pickedDevice();
        if (i < 0) return;
        // Unticking passes at the limit too; only a tick beyond 253 is refused.
        if (ticked && SelectedChanTotal >= kMaxCsvChannels) {
            Msg_Box("Maximum of " + std::to_string(kMaxCsvChannels) + kLimitByHand, mb::Exclamation, "TELLARC");
            // The box has already changed when its signal arrives, so it is put back. Suppression
            // keeps that from subtracting a channel that was never added.
            SuppressChanClick = true;
            boxOfChannel(c)->setChecked(false);
            SuppressChanClick = false;
            return;
        }
        SelectedChanTotal = static_cast<int16_t>(SelectedChanTotal + (ticked ? 1 : -1));
        showTotal();
        Sel.ChanSelected[i][c] = ticked ? 1 : 0;
    }
    cmdConvert->setEnabled(SelectedChanTotal != 0);
}

void frmCSVConv::cmdSelect_Click() {
    Trap("frmCSVConv/cmdSelect_Click", [&] {
        const int i = pickedDevice();
        if (i < 0) return;
        SuppressChanClick = true;
        for (int k = 0; k < 32; ++k) {
            const int c = k % 2 == 0 ? k / 2 : 16 + k / 2;  // 1, 17, 2, 18, ... 16, 32
            QCheckBox *box = boxOfChannel(c);
            if (box->isHidden() || box->isChecked()) continue;
            // The channels ticked before the limit stay ticked. With 250 chosen and a device of 20
            // unticked channels, 1, 17 and 2 bring the total to 253, and the message comes at 18.
            if (SelectedChanTotal >= kMaxCsvChannels) {
                Msg_Box("Maximum of " + std::to_string(kMaxCsvChannels) + kLimitBySelectAll, mb::Exclamation,
                        "TELLARC");
                break;
            }
            // The signal of this call reaches channelTicked while suppressed, which neither counts
            // nor records it; the next two lines do both.
            box->setChecked(true);
            Sel.ChanSelected[i][c] = 1;
            ++SelectedChanTotal;
        }
        SuppressChanClick = false;
        showTotal();
        cmdConvert->setEnabled(true);
    });
}

void frmCSVConv::cmdUnselect_Click() {
    Trap("frmCSVConv/cmdUnselect_Click", [&] {
        const int i = pickedDevice();
        if (i < 0) return;
        SuppressChanClick = true;
        for (int k = 0; k < 32; ++k) {
            const int c = k % 2 == 0 ? k / 2 : 16 + k / 2;
            QCheckBox *box = boxOfChannel(c);
            // This passes over channels the device does not offer as well, since showing a device
            // unticks their boxes.
            if (!box->isChecked()) continue;
            box->setChecked(false);
            Sel.ChanSelected[i][c] = 0;
            --SelectedChanTotal;
        }
        SuppressChanClick = false;
        showTotal();
        // The last box's signal came before the total went down, so channelTicked saw 1 and left
        // Convert enabled.
        if (SelectedChanTotal == 0) cmdConvert->setEnabled(false);
    });
}

void frmCSVConv::showTotal() { lblNumSelected->setText(QString::number(SelectedChanTotal)); }

void frmCSVConv::cmdConvert_Click() {
    Trap("frmCSVConv/cmdConvert_Click", [&] {
        if (converting_) return;
        // While the conversion lets window messages run, this dialog takes no input: the selection
        // cannot change under it and Convert cannot start a second one.
        // (closing it is refused meanwhile, so it outlives the conversion).
        converting_ = true;
        setEnabled(false);
        DialogHost host;
        // Returns only when the conversion has ended; Cancel gets through meanwhile because
        // CancelRequested runs the pending events.
        const ConversionResult r = ConvertLogFile(Sel, host, Options);
        // The progress window goes before a message about the outcome appears.
        UnloadCSVProg();
        converting_ = false;
        setEnabled(true);
        switch (r.End) {
        case ConversionEnd::Corrupt:
            Msg_Box(MessageText::Naming("The log file ", Sel.LogPath, " is corrupt. Conversion has stopped."),
                    mb::Critical, "TELLARC");
            break;
        case ConversionEnd::CannotRead:
            Msg_Box(MessageText::Naming("The log file ", Sel.LogPath, " could not be read: " + r.Error),
                    mb::Exclamation, "TELLARC");
            break;
        case ConversionEnd::CannotWrite:
            Msg_Box(MessageText::Naming("The file ", r.CsvPath, " could not be written: " + r.Error), mb::Exclamation,
                    "TELLARC");
            break;
        // The other ends need no message: the conversion completed, or the user ended or declined
        // it.
        default: break;
        }
    });
}

void frmCSVConv::cmdCancel_Click() {
    Trap("frmCSVConv/cmdCancel_Click", [&] {
        if (!converting_) close();
    });
}

// QDialog calls this for the Escape key and would merely hide the dialog. Sending it through
// cmdCancel_Click makes Escape a real close, which is ignored during a conversion.
void frmCSVConv::reject() { cmdCancel_Click(); }

void frmCSVConv::closeEvent(QCloseEvent *event) {
    // cmdConvert_Click is still running beneath this event and uses the form's members when
    // ConvertLogFile returns.
    if (converting_) {
        event->ignore();
        return;
    }
    // Cleared at the close and not left to the destructor, so that LoadCSVConverter makes a new
    // dialog instead of raising one that is going away.
    if (g_convForm == this) g_convForm = nullptr;
    event->accept();
}
