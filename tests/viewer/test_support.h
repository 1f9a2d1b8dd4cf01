// Helpers of the viewer's tests: an offscreen application, a temporary program folder per test, and
// recorders that stand in for message boxes, beeps, clocks and the end of the program.
#ifndef TELLARC_TESTS_VIEWER_TEST_SUPPORT_H
#define TELLARC_TESTS_VIEWER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <QApplication>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/seams.h"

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

    std::string home;                       // the program folder of this test
    std::vector<MessageBoxRequest> boxes;   // every message box shown
    std::deque<int> answers;
    int beeps = 0;
    uint32_t tick = 1000;                   // the tick count the program reads
    QDateTime clock;                        // the wall clock the program reads
    std::vector<QString> viewerStarts;      // files given to the text viewer
    bool textViewerWorks = true;
    std::vector<FileDialogRequest> fileDialogs;
    std::deque<std::optional<QString>> fileAnswers;
};

#endif
