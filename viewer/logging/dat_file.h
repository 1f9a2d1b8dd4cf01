// An open log file (.DAT) that only ever grows at its end, by whole records.
//
// The file is opened for reading and appending, created when missing and never truncated on opening;
// every write goes to the file's end as it stands at that moment (O_APPEND), so a log never writes
// over bytes already in the file, whoever else writes into it. Each append is one write of a whole
// buffer (retried when interrupted or partial), and the file's size afterwards tells whether it went
// where the log's own bytes end. When a write fails part way (a full disk, a file size limit), the
// file is cut back to the end of the last whole record that reached it, so that a reader finds nothing
// but whole records, and a run-time error is raised. Offsets are 64-bit.
//
// A log appends only after whole records. At its opening the file is walked from its beginning
// (shared/dat_walk.h): a torn piece at its end (a record or recording header cut short while no log
// held the file) is cut away; a file whose records cannot be followed to its end is left as it is.
// Before each append the logger looks at the file (Look): a file cut short by another program is cut
// back to a record boundary, found by walking the records from a boundary the log wrote or the walk
// at the opening proved, never from further back.
#ifndef TELLARC_LOGGING_DAT_FILE_H
#define TELLARC_LOGGING_DAT_FILE_H

#include <cstddef>
#include <cstdint>
#include <functional>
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

    // How the file just opened ends, against its records.
    enum class Ending {
        Whole,         // on a whole record (or it is empty)
        CutShort,      // it ended inside its last record or recording header: that torn piece is cut away
        Unfollowable,  // its records cannot be followed to its end: left as it is (RecordsEnd)
        Grown,         // it grew while it was walked: someone else writes into it
    };
    // Runs a work on the file's bytes (a walk over its records) that touches nothing else, and answers
    // once it is done: at once, or on a thread of its own while the window goes on (WorkAside).
    using Runner = void (*)(const std::function<void()> &work);
    // Walks the records of the file just opened from its beginning, through run, and cuts away a torn
    // piece at its end, which may be no longer than the largest piece a log writes (anything longer is
    // Unfollowable). Raises a run-time error when the file cannot be read or cut.
    Ending CheckEnding(Runner run);
    // Where the records that a walk could follow end (after Unfollowable).
    int64_t RecordsEnd() const { return recordsEnd_; }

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
    // header). False, leaving the file as it is, when the records cannot be followed from the last
    // known boundary to the cut (RecordsEnd). Raises a run-time error when the file cannot be read or cut.
    bool CutBackToWholeRecord();
    // Where the next append goes: the file's size.
    int64_t End() const { return end_; }

    // Appends bytes. recordEnds lists, in ascending order, the offsets within bytes at which whole
    // records end (the last one is bytes.size()). *kept is set to the number of bytes now in the file.
    // Answers false when the file had grown meanwhile by bytes of someone else (the log's bytes then
    // follow them). On a failed write only the whole records stay (the rest is cut off again, when the
    // bytes stand where the log's end was) and a run-time error is raised after *kept is set.
    bool Append(std::string_view bytes, const std::vector<std::size_t> &recordEnds, std::size_t *kept);

    // Closes the file; raises a run-time error when the system reports that data was lost.
    void Close();
    // Closes without reporting anything (error paths).
    void CloseQuietly();

private:
    // Offsets where whole pieces end, ascending: where a walk may start. At most kMaxMarks of them,
    // spread over the file: once there are that many, every other one goes, and an offset closer to
    // the last one than their mean distance then is not kept, so that no walk from the nearest one
    // below a cut reads much more than the file's size over kMaxMarks / 2.
    class Marks {
    public:
        void Add(int64_t offset);
        // The last offset at or below `at` (0 when none), and dropping those above it.
        int64_t AtOrBelow(int64_t at) const;
        void DropAbove(int64_t at);
        void Clear() {
            offsets_.clear();
            gap_ = 1;
        }

    private:
        static constexpr std::size_t kMaxMarks = 4096;
        std::vector<int64_t> offsets_;
        int64_t gap_ = 1;  // the least distance from the last offset to the next one kept
    };
    struct Walked;
    // Walks the file's pieces from `from` (a piece boundary) up to `to`; what it found.
    Walked walk(int fd, int64_t from, int64_t to, bool headerFirst) const;
    int64_t sizeNow() const;

    int fd_ = -1;
    int64_t end_ = 0;
    int64_t recordsEnd_ = 0;
    std::string path_;
    Marks marks_;
};

#endif
