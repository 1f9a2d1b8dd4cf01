// FixedText<N>: a text of exactly N eight-bit (Latin-1) characters, as the device table keeps its
// status and stream texts. Storing a shorter text pads it with blanks on the right; a longer one is
// cut to N characters.
#ifndef TELLARC_SHARED_FIXED_TEXT_H
#define TELLARC_SHARED_FIXED_TEXT_H

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct FixedText {
    char data[N];

    FixedText() { std::memset(data, ' ', N); }
    FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit, like assigning a text

    FixedText &operator=(std::string_view s) {
        assign(s);
        return *this;
    }

    void assign(std::string_view s) {
        const std::size_t n = s.size() < N ? s.size() : N;
        std::memcpy(data, s.data(), n);
        std::memset(data + n, ' ', N - n);
    }

    // Stores raw bytes (any values) and pads the rest with blanks.
    void assignBytes(const char *bytes, std::size_t count) { assign(std::string_view(bytes, count)); }

    static constexpr std::size_t size() { return N; }
    std::string str() const { return std::string(data, N); }
    // The first n characters (all N when n is larger).
    std::string left(std::size_t n) const { return std::string(data, n < N ? n : N); }
    // The text without the blanks that pad it on the right.
    std::string trimmed() const {
        std::size_t n = N;
        while (n > 0 && data[n - 1] == ' ') --n;
        return std::string(data, n);
    }

    bool operator==(const FixedText &o) const { return std::memcmp(data, o.data, N) == 0; }
    bool operator==(std::string_view s) const { return FixedText(s) == *this; }
};

#endif
