// registry_file.cpp - reader of the driver's registry file (.reg export format, see registry_file.h).
#include "registry_file.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardlink::platform {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "hkey_local_machine";

// Case folding of ASCII letters only: names are compared the same way whatever the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = Lower(c);
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads a quoted text at the start of `s` (which begins with the opening quote), undoing the two
// escapes. On success `s` is left just past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view &s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    size_t i = 1;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c == '\0') return std::nullopt;
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
            out.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return std::nullopt;  // no closing quote
}

// Hands out the lines of a text one by one; a line ends at LF, and a CR before it is dropped with
// the trailing blanks. The continuation lines of long hex data (after a value line ending in a
// backslash) need no joining: they start with hex digits, so the parser passes over them, and the
// value they continue is not a string anyway.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool Next(std::string_view &line) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = TrimRight(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::string RegistryFile::PathFromEnvironment() {
    const char *env = std::getenv("CARDLINK_REGISTRY");
    if (env && *env) return env;
    return kDefaultPath;
}

RegistryFile RegistryFile::Load(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return {};
    }
    // Read at most one byte past the cap: a file that grew beyond it since fstat still counts as huge.
    std::string text(kMaxFileBytes + 1, '\0');
    size_t have = 0;
    while (have < text.size()) {
        ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return {};
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (have > kMaxFileBytes) return {};
    text.resize(have);
    return Parse(text);
}

RegistryFile RegistryFile::Parse(std::string_view text) {
    RegistryFile reg;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    LineReader lines(text);
    std::string_view line;
    if (!lines.Next(line) || line != kHeader) return reg;

    // The key that value lines belong to; none before the first usable section.
    std::map<std::string, Value> *current = nullptr;
    while (lines.Next(line)) {
        line = TrimLeft(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            current = nullptr;
            if (line.back() != ']' || line.find('\0') != std::string_view::npos) continue;
            std::string_view name = line.substr(1, line.size() - 2);
            if (name.empty() || name.front() == '-') continue;
            size_t slash = name.find('\\');
            std::string_view root = name.substr(0, slash);
            if (Lowered(root) != kRoot) continue;
            std::string_view path = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
            current = &reg.keys_[Lowered(path)];
            continue;
        }
        if (line.front() == '@' || line.front() != '"' || current == nullptr)
            continue;  // the default value, something else, or a value outside any key of ours
        std::optional<std::string> valueName = ReadQuoted(line);
        if (!valueName) continue;
        line = TrimLeft(line);
        if (line.empty() || line.front() != '=') continue;
        line = TrimLeft(line.substr(1));
        if (line.empty()) continue;
        std::string key = Lowered(*valueName);
        if (line.front() == '"') {
            std::optional<std::string> data = ReadQuoted(line);
            line = TrimLeft(line);
            if (!data || !line.empty()) continue;
            (*current)[key] = Value {true, std::move(*data)};
        } else if (TrimRight(line) == "-") {
            current->erase(key);
        } else {
            (*current)[key] = Value {false, {}};
        }
    }
    return reg;
}

std::optional<std::string> RegistryFile::ReadString(std::string_view keyPath, std::string_view valueName,
                                                    size_t maxChars) const {
    auto k = keys_.find(Lowered(keyPath));
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(Lowered(valueName));
    if (v == k->second.end() || !v->second.isString || v->second.text.size() > maxChars) return std::nullopt;
    return v->second.text;
}

size_t RegistryFile::KeyCount() const {
    size_t n = 0;
    for (const auto &k : keys_)
        if (!k.second.empty()) ++n;
    return n;
}

}  // namespace cardlink::platform
