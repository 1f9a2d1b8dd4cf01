// The viewer in-process for its tests: an offscreen application, a temporary program folder per test,
// recorders that stand in for message boxes, beeps, clocks and the end of the program, the main window
// and the state a connected interface leaves. The end-to-end fixture (viewer_e2e.h) builds on it.
#ifndef TELLARC_TESTS_VIEWER_TEST_SUPPORT_H
#define TELLARC_TESTS_VIEWER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <QApplication>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/seams.h"
#include "window/frmMain.h"

// The one QApplication of the test program (created at the first call, offscreen).
QApplication &TestApp();

// Reads a whole file as bytes ("" when missing).
std::string ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);

// Base fixture: a fresh program folder (TELLARC_HOME) per test, the program state reset, and every
// seam replaced by a recorder. Message boxes answer from a queue (default: the first button's code).
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers the next message boxes in order.
    void answerBoxes(std::initializer_list<int> codes) { answers.insert(answers.end(), codes); }

    // Makes the main window (`win`), offscreen, and shows it unless told not to. TearDown closes it
    // before the seams are put back.
    frmMain &OpenWindow(bool show = true);
    // The state start-up leaves after connecting the interface at C800: handle 0, the default poll
    // rate (1000 ms) and poll tick (100 ms).
    static void AssumeConnectedInterface();

    std::string home;                      // the program folder of this test
    std::vector<MessageBoxRequest> boxes;  // every message box shown
    std::deque<int> answers;
    int beeps = 0;
    uint32_t tick = 1000;               // the tick count the program reads
    QDateTime clock;                    // the wall clock the program reads
    std::vector<QString> viewerStarts;  // files given to the text viewer
    bool textViewerWorks = true;
    std::vector<FileDialogRequest> fileDialogs;
    std::deque<std::optional<QString>> fileAnswers;
    std::unique_ptr<frmMain> win;  // the main window, once OpenWindow made it
};

#endif
