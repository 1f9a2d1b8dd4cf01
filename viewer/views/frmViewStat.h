// frmViewStat, the status view ("View Status"): for the selected devices a fresh status query and one
// line per device read from its 12-character status text; when the interface icon is selected, the
// interface's address, poll rate, error count and number of devices; and the PC's available memory.
// Read-only; rebuilt at each opening. One instance at most.
// The device lines separate their columns with tabs; each line gets tab stops of its own, so that every
// column starts under its word of the header whatever the widths of the texts before it.
#ifndef TELLARC_VIEWS_FRMVIEWSTAT_H
#define TELLARC_VIEWS_FRMVIEWSTAT_H

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include <cstdint>
#include <functional>
#include <string>

#include "views/view_window.h"

class frmViewStat : public ViewWindow {
    Q_OBJECT
public:
    // Built by Open only.
    frmViewStat();

    static frmViewStat *Instance();
    static frmViewStat *Open();

    QGroupBox *fraQEPStat, *fraAdapTitle;
    QLabel *lblQEPTitle, *lblSysInfo;
    QTextEdit *txtQEPStat;
    QLineEdit *txtAdapStat;
    QPushButton *cmdOK;

    void Form_Load();
    void cmdOK_Click();

protected:
    void Form_Unload() override;

private:
    // Lays the device lines' columns out under the header's columns.
    void alignColumns();
};

// The line of one device in the status view (without a line end): for a selected device its status
// columns, for one dropped from polling the error text.
std::string StatusLine(int q, bool selected);
// The interface line.
std::string InterfaceLine();
// The system's available memory in bytes (64-bit). Tests replace the source.
uint64_t AvailableMemoryBytes();
void SetAvailableMemoryForTests(std::function<uint64_t()> source);

#endif
