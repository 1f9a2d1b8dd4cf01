// The conversion dialog and its progress window, offscreen: the file choice and pre-scan, the two
// device lists, the channel boxes with the 253-channel limit, and Convert with its questions, Cancel
// and the dialog held still while it runs.
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "conversion/frmCSVConv.h"
#include "conversion/frmCSVProg.h"
#include "core/exit.h"
#include "dat_fixture.h"
#include "kit/errlog.h"
#include "kit/fatal_error.h"
#include "kit/runtime_error.h"
#include "test_support.h"
#include "window/frmMain.h"

namespace {

class CsvDialogTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // Names in Greek letters, which the boxes that name the files show as the file dialog does.
        logPath = home + "/\u03b4\u03bf\u03ba\u03b9\u03bc\u03ae.DAT";
        csvPath = home + "/\u03b4\u03bf\u03ba\u03b9\u03bc\u03ae.CSV";
    }
    void TearDown() override {
        if (frmCSVConv *f = CSVConvForm()) delete f;
        ViewerTest::TearDown();
    }
    // Opens the dialog and chooses a log file holding the given bytes.
    frmCSVConv *Open(const DatBytes &file, const std::string &path = "") {
        const std::string p = path.empty() ? logPath : path;
        WriteFileBytes(p, file.bytes);
        LoadCSVConverter();
        frmCSVConv *f = CSVConvForm();
        fileAnswers.push_back(QString::fromStdString(p));
        f->cmdFile->click();
        return f;
    }
    static QStringList Items(QListWidget *l) {
        QStringList s;
        for (int r = 0; r < l->count(); ++r) s << l->item(r)->text();
        return s;
    }
    // Moves the file list's items at the given rows into the conversion list.
    static void Move(frmCSVConv *f, std::initializer_list<int> rows) {
        for (int r : rows) f->lstQEPFile->item(r)->setSelected(true);
        f->cmdCopyFromFile->click();
    }
    static int ShownBoxes(frmCSVConv *f) {
        int n = 0;
        for (int k = 0; k < 16; ++k) n += !f->chkChanTop[k]->isHidden() + !f->chkChanBot[k]->isHidden();
        return n;
    }
    static DatBytes Log(std::vector<DatDevice> devices, int16_t logNo = 0) {
        DatBytes f;
        f.Comment(logNo, "run").Devices(20240101, devices);
        if (logNo == 0) {
            std::vector<DatBytes::Block> blocks;
            for (const auto &d : devices)
                blocks.push_back({static_cast<float>(d.address), Readings(static_cast<int>(d.channels.size()))});
            f.Scan(1000, blocks);
        }
        return f;
    }
    // A scan log of one K1 device (address 3) with `count` scans a second apart.
    static DatBytes Scans(int count) {
        DatBytes f;
        f.Comment(0, "").Devices(20240101, {NumberedDevice(3, "K1", 20)});
        for (int i = 0; i < count; ++i) f.Scan(1000.0f * i, {{3, Readings(20)}});
        return f;
    }
    std::string logPath, csvPath;
};

TEST_F(CsvDialogTest, UtilitiesMenuOpensOneDialogWithOnlyTheFileChoice) {
    LoadCSVConverter();
    frmCSVConv *f = CSVConvForm();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Binary to ASCII (.CSV) Conversion");
    EXPECT_TRUE(f->cmdFile->isEnabled());
    EXPECT_TRUE(f->cmdCancel->isEnabled());
    for (QWidget *w :
         std::initializer_list<QWidget *> {f->fmeChannels, f->lstQEPFile, f->lstQEPConv, f->cmdCopyFromFile,
                                           f->cmdCopyToFile, f->lblFile, f->cmdConvert, f->cmdSelect, f->cmdUnselect})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(ShownBoxes(f), 0);
    EXPECT_EQ(f->lblNumSelected->text(), "0");
    EXPECT_EQ(f->findChild<QLabel *>("lblChanTop_0")->text(), "1");
    EXPECT_EQ(f->findChild<QLabel *>("lblChanBot_15")->text(), "32");
    EXPECT_NE(f->findChild<QCheckBox *>("chkChanBot_7"), nullptr);
    // One dialog: the Utilities menu shows the one that is open.
    frmMain main;
    main.mnuUtilitiesItem[0]->trigger();
    EXPECT_EQ(CSVConvForm(), f);
    delete f;
    main.mnuUtilitiesItem[0]->trigger();
    ASSERT_NE(CSVConvForm(), nullptr);
    EXPECT_TRUE(CSVConvForm()->isVisible());
}

TEST_F(CsvDialogTest, FileChoice) {
    LoadCSVConverter();
    frmCSVConv *f = CSVConvForm();
    f->cmdFile->click();  // cancelled
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(f->lstQEPFile->isEnabled());
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].title, "Open QEP Log File");
    EXPECT_EQ(fileDialogs[0].defaultExt, "DAT");
    EXPECT_FALSE(fileDialogs[0].save);

    // A file of another extension: asked again after OK, nothing after Cancel.
    WriteFileBytes(logPath, Log({NumberedDevice(3, "K1", 20), NumberedDevice(7, "K2", 10)}).bytes);
    fileAnswers = {QString::fromStdString(home + "/notes.txt"), QString::fromStdString(logPath)};
    f->cmdFile->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Selected file is not a TELLARC log file. Please select a file with an extension of .DAT");
    EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::OKCancel | mb::Exclamation);
    EXPECT_EQ(f->lblFile->text().toStdString(), "Scan Data File: " + logPath);
    EXPECT_EQ(Items(f->lstQEPFile), (QStringList {"03 - K1", "07 - K2"}));
    EXPECT_TRUE(f->cmdCopyFromFile->isEnabled());
    EXPECT_FALSE(f->cmdCopyToFile->isEnabled());

    fileAnswers = {QString::fromStdString(home + "/notes.txt")};
    answerBoxes({mb::IdCancel});
    f->cmdFile->click();
    EXPECT_EQ(fileDialogs.size(), 4u);
    EXPECT_EQ(Items(f->lstQEPFile).size(), 2);

    Open(Log({NumberedDevice(12, "D1", 20)}, 1));
    EXPECT_EQ(f->lblFile->text().toStdString(), "Event Data File: " + logPath);
    EXPECT_EQ(Items(f->lstQEPFile), (QStringList {"12 - D1"}));
}

TEST_F(CsvDialogTest, FileWithNoDeviceOrNoLogAtAll) {
    for (const std::string &bytes : {Log({}).bytes, std::string("not a log file")}) {
        boxes.clear();
        DatBytes file;
        file.bytes = bytes;
        frmCSVConv *f = Open(file);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Conversion not possible as " + logPath + " appears to have been corrupted.");
        EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
        EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::OK);
        EXPECT_EQ(f->lstQEPFile->count(), 0);
        EXPECT_FALSE(f->cmdCopyFromFile->isEnabled());
    }
}

// A log that cannot be opened (a named pipe, refused without waiting for a writer), when it is chosen
// or when Convert starts: a box says why, and nothing is listed or written.
TEST_F(CsvDialogTest, LogThatCannotBeOpenedIsAMessage) {
    ASSERT_EQ(::mkfifo(logPath.c_str(), 0600), 0);
    LoadCSVConverter();
    frmCSVConv *f = CSVConvForm();
    fileAnswers.push_back(QString::fromStdString(logPath));
    f->cmdFile->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file " + logPath + " could not be opened: not a file");
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
    EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::Exclamation);
    EXPECT_EQ(f->lstQEPFile->count(), 0);
    EXPECT_FALSE(f->cmdCopyFromFile->isEnabled());

    std::filesystem::remove(logPath);
    Open(Log({NumberedDevice(3, "K1", 20)}));
    Move(f, {0});
    f->chkChanTop[1]->click();
    std::filesystem::remove(logPath);
    ASSERT_EQ(::mkfifo(logPath.c_str(), 0600), 0);
    boxes.clear();
    f->cmdConvert->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The log file " + logPath + " could not be read: not a file");
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Exclamation);
    EXPECT_FALSE(FileExists(csvPath));
}

TEST_F(CsvDialogTest, MovingDevicesBetweenTheLists) {
    frmCSVConv *f = Open(Log({NumberedDevice(3, "K1", 20), NumberedDevice(7, "K2", 10), NumberedDevice(9, "D2", 32)}));
    Move(f, {0, 2});
    // Added from the end of the file list; the one added last is picked and its boxes shown.
    EXPECT_EQ(Items(f->lstQEPConv), (QStringList {"09 - D2", "03 - K1"}));
    EXPECT_EQ(f->lstQEPConv->selectedItems().front()->text(), "03 - K1");
    EXPECT_EQ(ShownBoxes(f), 20);
    EXPECT_EQ(Items(f->lstQEPFile), (QStringList {"07 - K2"}));
    EXPECT_TRUE(f->cmdCopyToFile->isEnabled());

    // The last device leaves the file list: ">>" and the list are disabled until "<<".
    Move(f, {0});
    EXPECT_EQ(ShownBoxes(f), 10);
    EXPECT_FALSE(f->cmdCopyFromFile->isEnabled());
    EXPECT_FALSE(f->lstQEPFile->isEnabled());
    f->chkChanTop[1]->click();
    f->chkChanTop[2]->click();
    EXPECT_EQ(f->lblNumSelected->text(), "2");
    EXPECT_TRUE(f->cmdConvert->isEnabled());
    f->cmdCopyToFile->click();  // the K2 goes back with its ticks dropped
    EXPECT_EQ(f->lblNumSelected->text(), "0");
    EXPECT_FALSE(f->cmdConvert->isEnabled());
    EXPECT_EQ(ShownBoxes(f), 0);
    EXPECT_TRUE(f->cmdCopyFromFile->isEnabled());
    EXPECT_TRUE(f->lstQEPFile->isEnabled());
    Move(f, {0});
    EXPECT_EQ(ShownBoxes(f), 10);
    EXPECT_FALSE(f->chkChanTop[1]->isChecked());

    // Picking another device shows its ticks; picking the shown one again changes nothing.
    f->chkChanTop[0]->click();
    f->lstQEPConv->item(0)->setSelected(true);
    EXPECT_EQ(ShownBoxes(f), 32);
    EXPECT_FALSE(f->chkChanTop[0]->isChecked());
    f->lstQEPConv->item(2)->setSelected(true);
    EXPECT_TRUE(f->chkChanTop[0]->isChecked());
    EXPECT_EQ(f->lblNumSelected->text(), "1");

    // A new file empties the lists and the selection.
    Open(Log({NumberedDevice(5, "K1", 20)}));
    EXPECT_EQ(f->lblNumSelected->text(), "0");
    EXPECT_FALSE(f->cmdConvert->isEnabled());
    EXPECT_EQ(ShownBoxes(f), 0);
    EXPECT_EQ(f->lstQEPConv->count(), 0);
}

// A device that goes back to the file list takes its ticks with it, and Convert follows what is left:
// it is disabled once no tick is left (also when Select All on a device that offers no channel had
// enabled it), and stays enabled while another device keeps a tick, also when the device that goes
// back had none. The devices picked meanwhile have no ticks, so no box changes on the way.
TEST_F(CsvDialogTest, ConvertFollowsTheTicksLeftWhenADeviceGoesBack) {
    frmCSVConv *f = Open(Log({NumberedDevice(7, "K2", 10), NumberedDevice(9, "D2", 32), NumberedDevice(3, "K1", 20),
                              NumberedDevice(4, "ZZ", 20)}));
    Move(f, {0, 1, 2, 3});
    ASSERT_EQ(Items(f->lstQEPConv), (QStringList {"04 - ZZ", "03 - K1", "09 - D2", "07 - K2"}));
    const auto goBack = [&](int row, const char *total, bool convert) {
        SCOPED_TRACE(f->lstQEPConv->item(row)->text().toStdString());
        f->lstQEPConv->item(row)->setSelected(true);
        f->cmdCopyToFile->click();
        EXPECT_EQ(f->lblNumSelected->text(), total);
        EXPECT_EQ(f->cmdConvert->isEnabled(), convert);
    };
    f->lstQEPConv->item(0)->setSelected(true);
    f->cmdSelect->click();
    ASSERT_TRUE(f->cmdConvert->isEnabled());
    goBack(0, "0", false);  // the ZZ
    f->lstQEPConv->item(0)->setSelected(true);
    f->chkChanTop[0]->click();  // the K1's first channel
    goBack(2, "1", true);       // the K2, with no tick
    goBack(0, "0", false);      // the K1 and its tick
}

TEST_F(CsvDialogTest, UnknownTypeOffersNoChannel) {
    frmCSVConv *f = Open(Log({NumberedDevice(4, "ZZ", 20)}));
    Move(f, {0});
    EXPECT_EQ(ShownBoxes(f), 0);
    f->cmdSelect->click();
    EXPECT_EQ(f->lblNumSelected->text(), "0");
    EXPECT_TRUE(f->cmdConvert->isEnabled());
}

TEST_F(CsvDialogTest, AtMost253Channels) {
    std::vector<DatDevice> devices;
    for (int16_t a = 1; a <= 7; ++a) devices.push_back(NumberedDevice(a, "D2", 32));
    devices.push_back(NumberedDevice(8, "K1", 20));
    devices.push_back(NumberedDevice(9, "K2", 10));
    devices.push_back(NumberedDevice(10, "D1", 20));
    frmCSVConv *f = Open(Log(devices));
    for (int d = 0; d < 8; ++d) {
        Move(f, {0});
        f->cmdSelect->click();
    }
    EXPECT_EQ(f->lblNumSelected->text(), "244");
    Move(f, {0});  // the K2
    for (int k = 0; k < 6; ++k) f->chkChanTop[k]->click();
    EXPECT_EQ(f->lblNumSelected->text(), "250");
    Move(f, {0});  // a fresh D1: Select All ticks channels 1, 17 and 2, then stops
    f->cmdSelect->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Maximum of 253 channels exceeded for the .CSV file.");
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Exclamation);
    EXPECT_TRUE(f->chkChanTop[0]->isChecked());
    EXPECT_TRUE(f->chkChanBot[0]->isChecked());
    EXPECT_TRUE(f->chkChanTop[1]->isChecked());
    EXPECT_FALSE(f->chkChanBot[1]->isChecked());
    EXPECT_EQ(f->lblNumSelected->text(), "253");
    EXPECT_TRUE(f->cmdConvert->isEnabled());

    // By hand: refused, the box returns to unticked; unticking another lowers the count.
    f->chkChanTop[5]->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Maximum of 253 channels exceeded for .CSV file.");
    EXPECT_FALSE(f->chkChanTop[5]->isChecked());
    EXPECT_EQ(f->lblNumSelected->text(), "253");
    f->chkChanTop[0]->click();
    EXPECT_EQ(f->lblNumSelected->text(), "252");
    f->cmdUnselect->click();
    EXPECT_EQ(f->lblNumSelected->text(), "250");
}

TEST_F(CsvDialogTest, ConvertWritesTheCsvFile) {
    frmCSVConv *f = Open(Log({NumberedDevice(3, "K1", 20)}));
    Move(f, {0});
    f->chkChanTop[1]->click();
    f->cmdConvert->click();
    EXPECT_EQ(ReadFileBytes(csvPath), "\"" + csvPath +
                                          "\"\r\n\"run\"\r\n\"DATE\",\"TIME\",\"MILLISECOND\",\"QEP3/Ch2\"\r\n"
                                          ",,,\"L2\"\r\n,,,\"U2\"\r\n\"01-01-24\",\"00:00:01\",000,2\r\n");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(CSVProgForm(), nullptr);

    // The file exists: a beep and the question; Cancel keeps it as it is.
    WriteFileBytes(csvPath, "old");
    answerBoxes({mb::IdCancel});
    f->cmdConvert->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file " + csvPath + " exists.\r\n\r\nOverwrite?");
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
    EXPECT_EQ(boxes[0].flags & (mb::ButtonMask | mb::IconMask), mb::OKCancel | mb::Question);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ReadFileBytes(csvPath), "old");
}

// Only an ordinary file at the CSV's name is overwritten: a symbolic link there (never followed) or a
// pipe is refused with a message that says what stands there, before any question, and left alone.
TEST_F(CsvDialogTest, CsvNameThatIsNoOrdinaryFileIsRefused) {
    const std::string target = home + "/target.txt";
    WriteFileBytes(target, "kept");
    using std::filesystem::file_type;
    struct Case {
        std::function<void()> make;
        file_type kind;
        const char *says;
    } cases[] = {
        {[&] { ASSERT_EQ(::symlink(target.c_str(), csvPath.c_str()), 0); }, file_type::symlink,
         "a symbolic link, which is not followed"},
        {[&] { ASSERT_EQ(::mkfifo(csvPath.c_str(), 0600), 0); }, file_type::fifo, "a named pipe, not a file"},
    };
    frmCSVConv *f = Open(Log({NumberedDevice(3, "K1", 20)}));
    Move(f, {0});
    f->chkChanTop[1]->click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        std::filesystem::remove(csvPath);
        c.make();
        boxes.clear();
        f->cmdConvert->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The file " + csvPath + " could not be written: " + c.says);
        EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
        EXPECT_EQ(std::filesystem::symlink_status(csvPath).type(), c.kind) << "left as it stands";
    }
    EXPECT_EQ(ReadFileBytes(target), "kept");
}

// A write past the file-size limit fails like one to a full disk: the conversion stops, says why, and
// leaves no CSV file.
TEST_F(CsvDialogTest, WriteThatFailsPartWayLeavesNoCsv) {
    frmCSVConv *f = Open(Scans(200));
    Move(f, {0});
    for (int k = 0; k < 10; ++k) f->chkChanTop[k]->click();
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small {4096, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    f->cmdConvert->click();
    setrlimit(RLIMIT_FSIZE, &limit);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file " + csvPath + " could not be written: File too large");
    EXPECT_FALSE(FileExists(csvPath));
}

TEST_F(CsvDialogTest, CorruptRecordStopsTheConversion) {
    DatBytes file = Log({NumberedDevice(3, "K1", 20)});
    file.Single(3).Single(2000).Single(2).Single(3);  // N = 2 cannot hold the device's 20 readings
    for (float v : Readings(20)) file.Single(v);
    frmCSVConv *f = Open(file);
    Move(f, {0});
    f->chkChanTop[0]->click();
    f->cmdConvert->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The log file " + logPath + " is corrupt. Conversion has stopped.");
    EXPECT_EQ(boxes[0].shown, QString::fromUtf8(boxes[0].text));
    EXPECT_EQ(boxes[0].flags & mb::IconMask, mb::Critical);
    EXPECT_FALSE(FileExists(csvPath));
    EXPECT_EQ(CSVProgForm(), nullptr);
}

// While Convert runs, the dialog takes no input and cannot close; only the progress window's Cancel
// works, and the CSV file keeps the rows written before it.
TEST_F(CsvDialogTest, WhileConvertingOnlyCancelWorks) {
    frmCSVConv *f = Open(Scans(50));
    Move(f, {0});
    f->chkChanTop[0]->click();
    f->Options.PumpIntervalMs = 0;
    bool checked = false;
    QTimer::singleShot(0, f, [&] {
        checked = true;
        EXPECT_FALSE(f->isEnabled());
        EXPECT_TRUE(f->Converting());
        f->close();
        EXPECT_EQ(CSVConvForm(), f);
        frmCSVProg *p = CSVProgForm();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->windowTitle(), "File Conversion");
        EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(p->picText->text(), "Conversion in progress");
        p->cmdCancel->click();
        EXPECT_FALSE(p->cmdCancel->isEnabled());
        EXPECT_EQ(g_CancelConversion, 1);
    });
    f->cmdConvert->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_FALSE(f->Converting());
    EXPECT_EQ(CSVProgForm(), nullptr);
    EXPECT_EQ(g_CancelConversion, 0);
    const std::string csv = ReadFileBytes(csvPath);
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
    EXPECT_LT(std::count(csv.begin(), csv.end(), '\n'), 55);
}

// The program's end while a conversion runs (here while one of its questions waits): a signal from
// outside, or the fatal-error report of a run-time error in a procedure that runs under the open box (a
// poll tick whose log's folder is gone). Once the conversion made its unfinished file, that file goes,
// the CSV's name keeps the file the user agreed to replace, and the error log says which log's
// conversion ended and which file was removed: the signal's log, kept, before its last line; the
// fatal report's after the report's entry, by the time the report's box shows (the real end of the
// program leaves no way back into the conversion). Before that, nothing is written and the error log
// names no conversion.
TEST_F(CsvDialogTest, EndOfTheProgramRemovesTheUnfinishedCsv) {
    DatBytes file;  // a day step on a date that is no date: the wrong-dates question
    file.Comment(0, "").Devices(20051332, {NumberedDevice(3, "K1", 20)});
    for (float t : {5000.0f, 4000.0f}) file.Scan(t, {{3, Readings(20)}});
    const std::string unfinished = csvPath + ".unfinished", errLogPath = home + "/ERR_LOG.TXT";
    const std::string report =
        FatalErrorMessage(kErrPathNotFound, "LOGFILE/Write_Log_File", ErrorDescription(kErrPathNotFound)) + "\r\n";
    const char *const overwrite = "Overwrite?", *const wrongDates = "Conversion cannot process correctly past midnight";
    struct Case {
        const char *endsAt;  // the question the end comes at
        bool fatal;          // the fatal-error report, else SIGTERM
    } cases[] = {{overwrite, false}, {wrongDates, false}, {overwrite, true}, {wrongDates, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.endsAt) + (c.fatal ? ", fatal error" : ", SIGTERM"));
        const bool made = c.endsAt == wrongDates;
        auto expectEnded = [&] {
            EXPECT_EQ(ReadFileBytes(csvPath), "old");
            EXPECT_FALSE(FileExists(unfinished));
            const std::string errLog = FileExists(errLogPath) ? ReadFileBytes(errLogPath) : "";
            const std::string line = "Conversion of " + logPath + " ended by " +
                                     (c.fatal ? "a fatal error" : "SIGTERM") + ": the unfinished file " + unfinished +
                                     " was removed\r\n";
            const auto endsWith = [&](const std::string &tail) {
                return errLog.size() >= tail.size() &&
                       errLog.compare(errLog.size() - tail.size(), tail.size(), tail) == 0;
            };
            if (c.fatal) {
                EXPECT_TRUE(endsWith(made ? report + line : report)) << errLog;
            } else if (made) {
                EXPECT_TRUE(endsWith("\r\n" + line + "TELLARC ended by SIGTERM\r\n")) << errLog;
            } else {
                EXPECT_FALSE(FileExists(errLogPath)) << "no error: the log goes as at an exit";
            }
            EXPECT_EQ(errLog.find("Conversion of") != std::string::npos, made) << errLog;
        };
        CreateErrLog();
        WriteFileBytes(csvPath, "old");
        frmCSVConv *f = Open(file);
        Move(f, {0});
        f->chkChanTop[0]->click();
        bool reportShown = false;
        SetMessageBoxHandler([&](const MessageBoxRequest &r) {
            if (r.text.find(c.endsAt) != std::string::npos) {
                if (!c.fatal) EndOnSignal(SIGTERM);
                Trap("LOGFILE/Write_Log_File", [] { RaiseError(kErrPathNotFound); });
            } else if (r.text + "\r\n" == report) {
                reportShown = true;
                expectEnded();
            }
            return mb::IdOK;
        });
        EXPECT_THROW(f->cmdConvert->click(), ProgramEnded);
        EXPECT_EQ(reportShown, c.fatal);
        UnloadCSVProg();
        delete f;
        expectEnded();
    }
}

TEST_F(CsvDialogTest, ProgressWindowDrawsEachWholePercentOnce) {
    frmCSVConv *f = Open(Scans(300));
    Move(f, {0});
    f->chkChanTop[0]->click();
    f->Options.PumpIntervalMs = 0;
    // The window is released after the conversion; it is read before the event loop deletes it.
    QPointer<frmCSVProg> prog;
    QTimer::singleShot(0, f, [&] { prog = CSVProgForm(); });
    f->cmdConvert->click();
    ASSERT_FALSE(prog.isNull());
    EXPECT_FALSE(prog->isVisible());
    const int redraws = prog->picProgress->Redraws, value = prog->picProgress->value();
    EXPECT_EQ(value, 100);
    EXPECT_GT(redraws, 50);
    EXPECT_LE(redraws, 101);
}

}  // namespace
