// registry_file.h - the registry values of the driver, read from a text file in the .reg export format.
//
// The driver's configuration lives in HKEY_LOCAL_MACHINE keys. On this platform they are kept in one
// read-only file, named by CARDLINK_REGISTRY (default /etc/cardlink/cardlink.reg), written as a registry
// export:
//
//     REGEDIT4
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Halvorn\CARDLINK]
//     "c800_Type"="7W"
//     "c800_7W_Port"="COM5"
//
//     [HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM]
//     "\\Device\\VCP0"="COM5"
//
// Rules:
// - The first line (after an optional UTF-8 byte-order mark) is "REGEDIT4". Lines end in LF or CR LF.
//   Blank lines, lines starting with ";" and the continuation lines of long hex data are ignored.
// - "[HKEY_LOCAL_MACHINE\path]" starts a key; key paths are compared ignoring case. Sections of other
//   root keys, deletion sections ("[-...]") and broken section lines hold no values for us.
// - "name"="text" is a string value. Inside the quotes "\\" stands for "\" and "\"" for a quote; any
//   other backslash, a missing closing quote, a 0 byte or text after the closing quote makes the line
//   malformed, and a malformed line is ignored. Value names are compared ignoring case.
// - "name"=dword:..., "name"=hex:..., "name"=hex(n):... and any other data are values that are not
//   strings; "name"=- removes a value given earlier; @=... (the default value) is ignored. When a name
//   appears twice in a key, the later line holds.
// - A file that is missing, unreadable, not a regular file, empty, larger than kMaxFileBytes or without
//   the header has no values at all. Nothing in a file can make the reader fail or crash.
#ifndef CARDLINK_PLATFORM_REGISTRY_FILE_H
#define CARDLINK_PLATFORM_REGISTRY_FILE_H

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cardlink::platform {

class RegistryFile {
public:
    // Largest file that is read; a larger one reads as a file without values.
    static constexpr size_t kMaxFileBytes = 1u << 20;
    // Used when CARDLINK_REGISTRY is unset or empty.
    static constexpr const char *kDefaultPath = "/etc/cardlink/cardlink.reg";

    // The file named by CARDLINK_REGISTRY, or the default.
    static std::string PathFromEnvironment();
    // Reads and parses a file (see the rules above).
    static RegistryFile Load(const std::string &path);
    // Parses the text of a file.
    static RegistryFile Parse(std::string_view text);

    // The string value `valueName` of the key HKEY_LOCAL_MACHINE\`keyPath` (keyPath without the root,
    // e.g. "SOFTWARE\\Halvorn\\CARDLINK"). Empty when the key or the value is missing, when the value
    // is not a string, or when its text is longer than maxChars bytes.
    std::optional<std::string> ReadString(std::string_view keyPath, std::string_view valueName, size_t maxChars) const;

    // Number of keys that hold at least one value (for diagnostics and tests).
    size_t KeyCount() const;

private:
    struct Value {
        bool isString = false;
        std::string text;
    };
    // Lower-cased key path -> lower-cased value name -> value.
    std::map<std::string, std::map<std::string, Value>> keys_;
};

}  // namespace cardlink::platform

#endif
