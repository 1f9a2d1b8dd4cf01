// Run-time errors of the viewer.
//
// A procedure that meets a failure it does not expect raises a RuntimeError carrying an error number
// and its description. Every event handler and module procedure runs its body inside Trap() with its
// fixed "module/procedure" name; Trap catches the error and hands it to ReportFatalError, which shows
// it, appends it to ERR_LOG.TXT and ends the program. Because each procedure traps its own errors, the
// report names the innermost procedure in which the error arose.
//
// Numbers used by the viewer (descriptions from ErrorDescription()):
//     6 Overflow                          a number that does not fit its 16- or 32-bit variable
//     7 Out of memory
//     9 Subscript out of range            an index outside a table
//    13 Type mismatch                     a text that does not convert to a number
//    48 Error in loading DLL              the driver library exists but cannot be loaded, or refuses
//                                         to attach
//    51 Internal error                    any other failure of the viewer's own code
//    52 Bad file name or number
//    53 File not found                    a file to read, or the driver library, is not there
//    57 Device I/O error                  a file cannot be read or written (disk full and the like)
//    70 Permission denied
//    75 Path/File access error
//    76 Path not found
//   453 Specified DLL function not found  an entry point missing from the driver library
// 32755 Cancel was selected.              the shared file dialog was cancelled (a quiet cancel for
//                                         the procedures that open it)
#ifndef TELLARC_KIT_RUNTIME_ERROR_H
#define TELLARC_KIT_RUNTIME_ERROR_H

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "shared/files.h"

inline constexpr int16_t kErrOverflow = 6;
inline constexpr int16_t kErrOutOfMemory = 7;
inline constexpr int16_t kErrSubscript = 9;
inline constexpr int16_t kErrTypeMismatch = 13;
inline constexpr int16_t kErrDllLoad = 48;
inline constexpr int16_t kErrInternal = 51;
inline constexpr int16_t kErrBadFile = 52;
inline constexpr int16_t kErrFileNotFound = 53;
inline constexpr int16_t kErrDeviceIO = 57;
inline constexpr int16_t kErrPermission = 70;
inline constexpr int16_t kErrPathFileAccess = 75;
inline constexpr int16_t kErrPathNotFound = 76;
inline constexpr int16_t kErrDllEntry = 453;
inline constexpr int16_t kErrCancel = 32755;  // cancelled file dialog

// The standard description of an error number ("Application-defined or object-defined error" for a
// number without one).
std::string ErrorDescription(int16_t number);

class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int16_t number) : number_(number), description_(ErrorDescription(number)) {}
    RuntimeError(int16_t number, std::string description) : number_(number), description_(std::move(description)) {}

    int16_t number() const noexcept { return number_; }
    const std::string &description() const noexcept { return description_; }
    const char *what() const noexcept override { return description_.c_str(); }

private:
    int16_t number_;
    std::string description_;
};

[[noreturn]] inline void RaiseError(int16_t number) { throw RuntimeError(number); }
[[noreturn]] inline void RaiseError(int16_t number, std::string description) {
    throw RuntimeError(number, std::move(description));
}

// The error number of a failed file operation's errno: 76 no such path, 70 permission denied, 75 a
// folder where a file was expected, 61 disk full, 57 anything else.
int16_t FileErrorNumber(int err);
// Raises that error, its description followed by the file and the system's text.
[[noreturn]] void RaiseFileError(int err, const std::string &path);
// Raises the error of a file that could not be opened for writing (shared/files.h): 75 when the name
// holds something other than an ordinary file, else by its errno; the description ends with the file
// and the reason ("a symbolic link, which is not followed", "Permission denied").
[[noreturn]] void RaiseOpenError(const WriteOpenResult &r, const std::string &path);

// Ends the program through the fatal-error report (declared here so that Trap can use it; defined
// with the report in fatal_error.cpp).
[[noreturn]] void ReportFatalError(int16_t ErrNum, const std::string &ProcName);
[[noreturn]] void ReportFatalError(int16_t ErrNum, const std::string &ProcName, const std::string &Description);

// Maps any exception that escaped a procedure body to its error number and description.
std::pair<int16_t, std::string> ErrorFromException(std::exception_ptr e);

// Thrown only by a test's replacement of the program's end (see seams.h), so that a fatal report can be
// observed in-process. Trap lets it pass untouched.
struct ProgramEnded {
    int status;
};

// Runs body; a run-time error (or any other exception) inside it ends the program through
// ReportFatalError with the given "module/procedure" name.
template <typename F>
void Trap(const char *procName, F &&body) {
    try {
        body();
    } catch (const ProgramEnded &) {
        throw;
    } catch (...) {
        auto [number, text] = ErrorFromException(std::current_exception());
        ReportFatalError(number, procName, text);
    }
}

// The same for a procedure with a result.
template <typename R, typename F>
R TrapResult(const char *procName, F &&body) {
    try {
        return body();
    } catch (const ProgramEnded &) {
        throw;
    } catch (...) {
        auto [number, text] = ErrorFromException(std::current_exception());
        ReportFatalError(number, procName, text);
    }
}

#endif
