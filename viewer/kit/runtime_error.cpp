/*
 * Turns failures of several kinds, thrown exceptions, errno values and unsuccessful opens, into
 * the viewer's error numbers and descriptions. One table of texts supplies the wording, both for
 * errors raised here and for foreign exceptions mapped here. A failed file operation goes from
 * errno to number to description, then leaves as a RuntimeError with the path and the system's
 * reason added. When a trap catches that error, the mapping gives back its number and text
 * unchanged. Nothing is remembered between calls.
 */
#include "kit/runtime_error.h"

#include <cerrno>
#include <cstring>

#include <new>
#include <stdexcept>

std::string ErrorDescription(int16_t number) {
    switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    case 380: return "Invalid property value";
    case 453: return "Specified DLL function not found";
    case 32755: return "Cancel was selected.";
    default: return "Application-defined or object-defined error";
    }
}

// Rethrows the exception so that the catch clauses can sort it by type; e must therefore not be
// null. The order counts: the types named before std::exception derive from it, and a clause
// placed after it would never be reached. A std::length_error, for one, ends as 51 with its what()
// text appended.
std::pair<int16_t, std::string> ErrorFromException(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const RuntimeError &r) {
        return {r.number(), r.description()};
    } catch (const std::bad_alloc &) {
        return {kErrOutOfMemory, ErrorDescription(kErrOutOfMemory)};
    } catch (const std::out_of_range &) {
        return {kErrSubscript, ErrorDescription(kErrSubscript)};
    } catch (const std::overflow_error &) {
        return {kErrOverflow, ErrorDescription(kErrOverflow)};
    } catch (const std::exception &x) {
        return {kErrInternal, ErrorDescription(kErrInternal) + ": " + x.what()};
    } catch (...) {
        return {kErrInternal, ErrorDescription(kErrInternal)};
    }
}

int16_t FileErrorNumber(int err) {
    switch (err) {
    case ENOENT:
    // A missing file and a missing folder on the way to it both give 76; 53 is never answered from
    // here.
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermission;
    case EISDIR: return kErrPathFileAccess;
    case ENOSPC:
    case EDQUOT: return 61;  // Disk full
    default: return kErrDeviceIO;
    }
}

void RaiseFileError(int err, const std::string &path) {
    const int16_t n = FileErrorNumber(err);
    RaiseError(n, ErrorDescription(n) + " (" + path + ": " + std::strerror(err) + ")");
}

void RaiseOpenError(const WriteOpenResult &r, const std::string &path) {
    // refused is looked at before err, so a refused open gives 75 whatever errno it carries.
    const int16_t n = r.refused ? kErrPathFileAccess : FileErrorNumber(r.err);
    RaiseError(n, ErrorDescription(n) + " (" + path + ": " + r.why + ")");
}
