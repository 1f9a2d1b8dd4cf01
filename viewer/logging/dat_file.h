// An open log file (.DAT) that only ever grows at its end, by whole records.
//
// The file is opened for reading and writing, created when missing and never truncated on opening;
// what it held stays a prefix of what it will hold. Each append is one write of a whole buffer at the
// file's end (retried when interrupted or partial). When a write fails part way (a full disk, a file
// size limit), the file is cut back to the end of the last whole record that reached it, so that a
// reader finds nothing but whole records, and a run-time error is raised. Offsets are 64-bit.
//
// Before each append the logger looks at the file (Look): a file cut short by another program is cut
// back to a record boundary the log wrote, found by walking the records from one whose end it noted.
#ifndef TELLARC_LOGGING_DAT_FILE_H
#define TELLARC_LOGGING_DAT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DatFile {
public:
    DatFile() = default;
    DatFile(const DatFile &) = delete;
    DatFile &operator=(const DatFile &) = delete;
    ~DatFile() { CloseQuietly(); }

    // Opens path, never through a symbolic link and only when it holds an ordinary file or nothing;
    // raises a run-time error (permission denied, path not found, a link, a folder, a pipe or a
    // device at the name) when it cannot.
    void Open(const std::string &path);
    bool IsOpen() const { return fd_ >= 0; }

    // What the open file is found to be, against what was written to it.
    enum class Found {
        AsWritten,  // at its name, holding exactly what was written
        Gone,       // no longer the file at its name: deleted, or another file or a link put there
        CutShort,   // holding less than was written (cut short in place by another program)
        Grown,      // holding more than was written: someone else writes into it too
    };
    Found Look() const;
    // After a cut: cuts the file back to the end of the last whole record at or below its size now,
    // which the next append then follows (to where the recording began when the cut fell inside its
    // header). Raises a run-time error when the file cannot be read or cut.
    void CutBackToWholeRecord();
    // Where the next append goes: the file's size.
    int64_t End() const { return end_; }

    // Appends bytes. recordEnds lists, in ascending order, the offsets within bytes at which whole
    // records end (the last one is bytes.size()). Answers the number of bytes now in the file; on a
    // failed write that is the part up to the last whole record, the rest is cut off again, and a
    // run-time error is raised after *kept is set.
    void Append(std::string_view bytes, const std::vector<std::size_t> &recordEnds, std::size_t *kept);

    // Closes the file; raises a run-time error when the system reports that data was lost.
    void Close();
    // Closes without reporting anything (error paths).
    void CloseQuietly();

private:
    // Notes that a whole record ends at offset (an append's end), keeping at most kMaxMarks such
    // offsets: past that, every other one goes.
    void mark(int64_t offset);
    // Reads up to length bytes from offset on (fewer at the file's end); raises a run-time error.
    void readAt(int64_t offset, std::size_t length, std::string &out) const;

    static constexpr std::size_t kMaxMarks = 4096;
    // The piece of the file a walk over its records reads at a time: more than the longest record or
    // recording header.
    static constexpr std::size_t kWalkPiece = 1 << 20;
    int fd_ = -1;
    int64_t end_ = 0;
    std::string path_;
    std::vector<int64_t> marks_;  // offsets where whole records end, ascending: where a walk may start
};

#endif
