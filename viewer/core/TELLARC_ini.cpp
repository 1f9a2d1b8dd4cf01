// GetINIData: the reader of one value of a settings file (sections in square brackets, key = value
// lines; section and key names compared without regard to case).
#include <cstring>
#include <memory>

#include "core/TELLARC.h"
#include "kit/program_folder.h"
#include "kit/runtime_error.h"
#include "shared/files.h"

namespace {
std::string upper(std::string s) {
    for (char &c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string trim(const std::string &s, const char *blanks = " \t") {
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// Cuts at the first zero character, then removes blanks at both ends.
std::string finish(std::string s) {
    if (const auto z = s.find('\0'); z != std::string::npos) s.resize(z);
    return trim(s, " ");
}
}  // namespace

std::string GetINIData(std::string &File, std::string &Section, std::string &Key) {
    return TrapResult<std::string>("TELLARC/GetINIData", [&]() -> std::string {
        Section = upper(Section);
        Key = upper(Key);
        // Only an ordinary file is read, without waiting, and each line up to the line reader's bound: a
        // pipe, a device or a file without line ends at the name neither stops nor swamps the program.
        // A file that cannot be opened reads as no settings.
        const int fd = OpenOrdinaryFile(File, nullptr);
        if (fd < 0) return "";
        FileCloser closer(fd);
        const auto in = std::make_unique<LineReader>(fd, [](int err) {
            RaiseError(kErrDeviceIO, std::string("Device I/O error (") + std::strerror(err) + ")");
        });
        std::string line;
        bool inSection = false;
        while (in->next(line)) {
            const std::string t = trim(line);
            if (t.empty() || t[0] == ';') continue;
            if (t[0] == '[') {
                const auto close = t.find(']');
                const std::string name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
                inSection = upper(name) == Section;
                continue;
            }
            if (!inSection) continue;
            const auto eq = t.find('=');
            const std::string name = trim(eq == std::string::npos ? t : t.substr(0, eq));
            if (Key.empty()) return finish(name.substr(0, 254));
            if (eq == std::string::npos || upper(name) != Key) continue;
            std::string value = trim(t.substr(eq + 1));
            // A value in double quotes is read without them.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.size() > 254) value.resize(254);
            return finish(value);
        }
        return "";
    });
}
