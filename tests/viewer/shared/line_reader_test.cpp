// The file module's line reader: every kind of line end, wherever the reader's buffer ends, the cap on
// a line's length and a byte-order mark before the text.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/files.h"

namespace {

// Puts the bytes into an in-memory file and collects what LineReader returns until next() fails.
// The reader works on a real descriptor, yet nothing is left on disk.
std::vector<std::string> Lines(const std::string &bytes) {
    const int fd = ::memfd_create("lines", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    // Declared before the reader and so destroyed after it, which keeps the closer alive for as
    // long as the reader.
    FileCloser closer(fd);
    LineReader reader(fd);
    std::vector<std::string> lines;
    // Starts with text so that the check after the loop shows that the failing next() empties the
    // line, even for an empty file.
    std::string line = "left over";
    while (reader.next(line)) lines.push_back(line);
    EXPECT_EQ(line, "");
    return lines;
}

// n copies of "<text><end>" as lines, and what they read as.
std::string Repeat(const std::string &text, const std::string &end, int n) {
    // The running number makes a lost, doubled or joined line visible. It also varies the line
    // length, so ends fall at shifting places: 20000 lines of "line " with LF are 208890 bytes,
    // more than three times 65536.
    std::string s;
    for (int i = 0; i < n; ++i) s += text + std::to_string(i) + end;
    return s;
}
std::vector<std::string> Numbered(const std::string &text, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(text + std::to_string(i));
    return v;
}

TEST(LineReader, LineEnds) {
    constexpr std::size_t kBuffer = 65536;
    const std::string kMark = "\xEF\xBB\xBF";
    // One byte short of kBuffer, so a CR after it is byte 65536 and the LF of a CR LF comes first
    // in the next buffer. This works only while kBuffer equals the reader's own buffer size.
    const std::string a(kBuffer - 1, 'a');
    struct Case {
        const char *what;
        std::string bytes;
        // For a line beyond the cap, the surplus is dropped up to the line's end and does not come
        // back as a line of its own.
        std::vector<std::string> lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF, LF and CR; last line without end", "one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
        {"empty lines", "\r\n\n\r\r\n", {"", "", "", ""}},
        {"LF CR is two ends", "x\n\ry", {"x", "", "y"}},
        {"CR LF split by the buffer's end", a + "\r\nb", {a, "b"}},
        {"CR at the file's end after a full buffer", a + "\r", {a}},
        {"a line across the buffer's end",
         std::string(40000, 'p') + "\n" + std::string(40000, 'q') + "\nz",
         {std::string(40000, 'p'), std::string(40000, 'q'), "z"}},
        {"LF lines over many buffers", Repeat("line ", "\n", 20000), Numbered("line ", 20000)},
        {"CR lines over many buffers", Repeat("line ", "\r", 20000), Numbered("line ", 20000)},
        {"CR LF lines over many buffers", Repeat("line ", "\r\n", 20000), Numbered("line ", 20000)},
        {"a line beyond the cap keeps its start",
         std::string(LineReader::kMaxLine + 9000, 'x') + "y\nend",
         {std::string(LineReader::kMaxLine, 'x'), "end"}},
        {"a UTF-8 byte-order mark at the start is passed over", kMark + "one\r\ntwo", {"one", "two"}},
        {"a file of the mark alone has no line", kMark, {}},
        {"the mark anywhere else is text", "x\n" + kMark + "y", {"x", kMark + "y"}},
        {"half a mark is text", kMark.substr(0, 2) + "z", {kMark.substr(0, 2) + "z"}},
    };
    for (const Case &c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.what;
}

}  // namespace
