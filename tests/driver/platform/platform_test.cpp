// platform_test.cpp - the driver's platform layers (registry file, trace sink, clock) and the answers
// that every back-end shares (value split, delay length).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "clock.h"
#include "qep_common.h"
#include "registry_file.h"
#include "trace_sink.h"

namespace {

namespace fs = std::filesystem;
using cardlink::platform::RegistryFile;

// The key path is given without its root: Parse finds it under HKEY_LOCAL_MACHINE in the file, and
// the OtherRoot case shows that the same path under another root gives no value.
const char *const kKey = "SOFTWARE\\Halvorn\\CARDLINK";

// Gives each test a folder of its own, made before the body runs and removed with all its contents
// afterwards, so files left by one test cannot change the result of another.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cardlink_platform_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real folder name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure through ec instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string &name, const std::string &bytes) {
        std::string path = dir_ + "/" + name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller gets the path. Binary mode keeps line ends and zero bytes
        // exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dir_;
};

// ---- Registry file ----

struct RegCase {
    const char *name;
    std::string file;
    const char *key;
    const char *value;
    // The longest text the reader accepts, without a terminator. Longer text is refused, not cut:
    // with 15, a text of 15 letters is returned and one of 16 gives nullopt.
    size_t maxChars;
    // nullopt means that no usable string value was found, which differs from a value that is
    // present but empty (EmptyText expects "").
    std::optional<std::string> expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of a dump of the object's bytes.
void PrintTo(const RegCase &c, std::ostream *os) { *os << c.name; }

class RegistryParse : public ::testing::TestWithParam<RegCase> {};

TEST_P(RegistryParse, ReadsStringValuesAsTheFileSays) {
    const RegCase &c = GetParam();
    EXPECT_EQ(RegistryFile::Parse(c.file).ReadString(c.key, c.value, c.maxChars), c.expected);
}

// The header line and the blank line after it take 12 bytes (8 letters and two CR LF pairs), so
// kHead.substr(12) in the cases below is the section line alone. A change to this text must keep
// that offset right.
const std::string kHead = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n";

// The last argument uses each case's name as the test name, so names must be unique and made of
// letters, digits or underscores. ZeroByteInText passes its length of 10 explicitly, because a
// string built from the bare literal would end at the zero byte and lose the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryParse,
    ::testing::Values(
        RegCase {"Plain", kHead + "\"c800_Type\"=\"7W\"\r\n", kKey, "c800_Type", 2, "7W"},
        RegCase {"LineFeedsOnly", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\n\"a\"=\"b\"\n", kKey,
                 "a", 15, "b"},
        RegCase {"ByteOrderMark", "\xEF\xBB\xBF" + kHead + "\"a\"=\"b\"\r\n", kKey, "a", 15, "b"},
        RegCase {"NamesIgnoreCase", kHead + "\"C800_TYPE\"=\"7w\"\r\n", kKey, "c800_type", 2, "7w"},
        RegCase {"KeyPathIgnoresCase",
                 "REGEDIT4\r\n[hkey_local_machine\\software\\halvorn\\cardlink]\r\n\"a\"=\"b\"\r\n", kKey, "a", 15,
                 "b"},
        RegCase {"Escapes", kHead + "\"p\"=\"\\\\\\\\.\\\\COM\\\"3\\\"\"\r\n", kKey, "p", 15, "\\\\.\\COM\"3\""},
        RegCase {
            "EscapedName",
            "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n\"\\\\Device\\\\VCP0\"=\"COM5\"\r\n",
            "HARDWARE\\DEVICEMAP\\SERIALCOMM", "\\Device\\VCP0", 15, "COM5"},
        RegCase {"EmptyText", kHead + "\"a\"=\"\"\r\n", kKey, "a", 2, ""},
        RegCase {"ExactlyTheLimit", kHead + "\"p\"=\"ABCDEFGHIJKLMNO\"\r\n", kKey, "p", 15, "ABCDEFGHIJKLMNO"},
        RegCase {"LongerThanTheLimit", kHead + "\"p\"=\"ABCDEFGHIJKLMNOP\"\r\n", kKey, "p", 15, std::nullopt},
        RegCase {"LaterLineHolds", kHead + "\"a\"=\"1\"\r\n\"A\"=\"2\"\r\n", kKey, "a", 2, "2"},
        RegCase {
            "SectionsMerge",
            kHead + "\"a\"=\"1\"\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=\"x\"\r\n" + kHead.substr(12) + "\"b\"=\"2\"\r\n",
            kKey, "a", 2, "1"},
        RegCase {"BlanksAroundTheEqualsSign", kHead + "  \"a\" = \"b\"  \r\n", kKey, "a", 2, "b"},
        RegCase {"DwordIsNotAString", kHead + "\"a\"=dword:00000001\r\n", kKey, "a", 15, std::nullopt},
        RegCase {"HexIsNotAString", kHead + "\"a\"=hex:37,57,00\r\n", kKey, "a", 15, std::nullopt},
        RegCase {"ExpandStringIsNotAString", kHead + "\"a\"=hex(2):37,00,57,00,\\\r\n  00,00\r\n\"b\"=\"ok\"\r\n", kKey,
                 "b", 15, "ok"},
        RegCase {"RemovedValue", kHead + "\"a\"=\"1\"\r\n\"a\"=-\r\n", kKey, "a", 2, std::nullopt},
        RegCase {"DefaultValueIsIgnored", kHead + "@=\"7W\"\r\n", kKey, "@", 2, std::nullopt},
        RegCase {"CommentLine", kHead + ";\"a\"=\"1\"\r\n", kKey, "a", 2, std::nullopt},
        RegCase {"NoHeader", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n\"a\"=\"1\"\r\n", kKey, "a", 2,
                 std::nullopt},
        RegCase {"OtherHeader", "Windows Registry Editor Version 5.00\r\n" + kHead.substr(12) + "\"a\"=\"1\"\r\n", kKey,
                 "a", 2, std::nullopt},
        RegCase {"OtherRoot", "REGEDIT4\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn\\CARDLINK]\r\n\"a\"=\"1\"\r\n", kKey,
                 "a", 2, std::nullopt},
        RegCase {"DeletionSection", "REGEDIT4\r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvorn\\CARDLINK]\r\n\"a\"=\"1\"\r\n",
                 kKey, "a", 2, std::nullopt},
        RegCase {"ValueBeforeAnySection", "REGEDIT4\r\n\"a\"=\"1\"\r\n", "", "a", 2, std::nullopt},
        RegCase {"BrokenSectionEndsTheKey", kHead + "[HKEY_LOCAL_MACHINE\\Y\r\n\"a\"=\"1\"\r\n", kKey, "a", 2,
                 std::nullopt},
        RegCase {"UnclosedQuote", kHead + "\"a\"=\"1\r\n", kKey, "a", 2, std::nullopt},
        RegCase {"UnknownEscape", kHead + "\"a\"=\"\\n\"\r\n", kKey, "a", 2, std::nullopt},
        RegCase {"TextAfterTheQuote", kHead + "\"a\"=\"1\" x\r\n", kKey, "a", 2, std::nullopt},
        RegCase {"ZeroByteInText", kHead + std::string("\"a\"=\"1\0\"\r\n", 10), kKey, "a", 2, std::nullopt},
        RegCase {"MalformedLineSpoilsOnlyItself", kHead + "\"a\"=\"1\r\n\"b\"=\"2\"\r\n", kKey, "b", 2, "2"},
        RegCase {"MissingKey", kHead + "\"a\"=\"1\"\r\n", "SOFTWARE\\Other", "a", 2, std::nullopt}),
    [](const ::testing::TestParamInfo<RegCase> &info) { return std::string(info.param.name); });

TEST_F(TempDir, RegistryFileThatCannotBeReadHasNoValues) {
    EXPECT_EQ(RegistryFile::Load(dir_ + "/missing.reg").KeyCount(), 0u);
    EXPECT_EQ(RegistryFile::Load(dir_).KeyCount(), 0u);  // a folder
    EXPECT_EQ(RegistryFile::Load(Write("empty.reg", "")).KeyCount(), 0u);
    EXPECT_EQ(RegistryFile::Load("/dev/zero").KeyCount(), 0u);  // not a regular file: never read

    // The positive control: the same loader does return a value from a well-formed file, so the
    // zero counts above come from the inputs.
    const std::string good = kHead + "\"a\"=\"1\"\r\n";
    EXPECT_EQ(RegistryFile::Load(Write("good.reg", good)).ReadString(kKey, "a", 2), "1");
    // Padding up to the size cap still reads; one byte more makes the file huge, which reads as empty.
    std::string atCap = good + std::string(RegistryFile::kMaxFileBytes - good.size(), '\n');
    EXPECT_EQ(RegistryFile::Load(Write("cap.reg", atCap)).ReadString(kKey, "a", 2), "1");
    // The value stands at the front of the file, so a loader that merely cut the text at the cap
    // would still find the key. A count of 0 shows that the whole file is dropped.
    EXPECT_EQ(RegistryFile::Load(Write("huge.reg", atCap + "\n")).KeyCount(), 0u);
}

// An empty variable counts as unset, and both give the default path. The environment belongs to
// the whole process, so the test ends with the variable removed.
TEST(RegistryPath, ComesFromTheEnvironment) {
    ::setenv("CARDLINK_REGISTRY", "/tmp/x.reg", 1);
    EXPECT_EQ(RegistryFile::PathFromEnvironment(), "/tmp/x.reg");
    ::setenv("CARDLINK_REGISTRY", "", 1);
    EXPECT_EQ(RegistryFile::PathFromEnvironment(), "/etc/cardlink/cardlink.reg");
    ::unsetenv("CARDLINK_REGISTRY");
    EXPECT_EQ(RegistryFile::PathFromEnvironment(), "/etc/cardlink/cardlink.reg");
}

// ---- Trace sink ----

TEST_F(TempDir, TraceSinkAppendsWholeRecordsToAFile) {
    // The file already has a line, which must survive: the sink has to append, not truncate.
    const std::string path = Write("trace.log", "earlier\r\n");
    {
        cardlink::platform::TraceSink sink(path.c_str());
        ASSERT_TRUE(sink.Enabled());
        sink.Write("one\r\n");
        // Both sinks are open at once and their writes alternate. The expected order holds only if
        // each record reaches the file during its Write call and lands at the current end; a
        // buffer or a private file offset would reorder or overwrite records.
        cardlink::platform::TraceSink second(path.c_str());  // a second writer on the same file
        second.Write("two\r\n");
        // This record has no line end and the expected text has none either, so the sink adds
        // nothing of its own.
        sink.Write("Qep Trigger");
    }
    EXPECT_EQ(Read(path), "earlier\r\none\r\ntwo\r\nQep Trigger");
}

TEST_F(TempDir, TraceSinkSettings) {
    // The cast gives the list one element type; a bare nullptr beside string literals would stop
    // the compiler from deducing it.
    for (const char *off : {static_cast<const char *>(nullptr), "", "off"})
        EXPECT_FALSE(cardlink::platform::TraceSink(off).Enabled()) << (off ? off : "(unset)");
    EXPECT_TRUE(cardlink::platform::TraceSink("-").Enabled());
    // A file that cannot be opened turns the trace off rather than failing.
    EXPECT_FALSE(cardlink::platform::TraceSink((dir_ + "/no/such/folder/t.log").c_str()).Enabled());
    const std::string created = dir_ + "/new.log";
    // The file does not exist yet, so the sink must create it. The temporary sink is destroyed at
    // the end of the statement, before the file is read back.
    cardlink::platform::TraceSink(created.c_str()).Write("x\r\n");
    EXPECT_EQ(Read(created), "x\r\n");
}

// ---- Clock and the shared answers ----

TEST(Clock, SleepLastsAtLeastItsTime) {
    auto start = std::chrono::steady_clock::now();
    uint32_t t0 = cardlink::platform::TickCountMs();
    cardlink::platform::SleepMs(50);
    // Unsigned subtraction stays right when the count wraps during the sleep: from 0xFFFFFFF0 to
    // 0x00000022 it gives 0x32, which is 50.
    uint32_t elapsed = cardlink::platform::TickCountMs() - t0;  // modulo 2^32
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_GE(elapsed, 49u);  // the tick count may round the start up
    // The bound is loose so that a busy machine does not fail the test, yet it catches a count
    // that ran backwards, since that difference wraps to a huge number.
    EXPECT_LT(elapsed, 60u * 1000u);
}

TEST(SharedAnswers, ValueSplitsMostSignificantByteFirst) {
    struct Case {
        float value;
        // Each element holds one byte as a number from 0 to 255, without sign extension: the first
        // byte of -2.0f is 0xC0, so 192 and not -64. For 0.1f the bit pattern 0x3DCCCCCD gives 3D,
        // CC, CC, CD.
        int16_t bytes[4];
    };
    for (const Case &c : {Case {1.0f, {0x3F, 0x80, 0x00, 0x00}}, Case {-2.0f, {0xC0, 0x00, 0x00, 0x00}},
                          Case {0.1f, {0x3D, 0xCC, 0xCC, 0xCD}}}) {
        // No byte can equal -1, so an element that ValueToBytes leaves unwritten fails the
        // comparison, even where 0 is expected.
        int16_t out[4] = {-1, -1, -1, -1};
        float v = c.value;
        cardlink::ValueToBytes(&v, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.bytes[i]) << c.value << " byte " << i;
    }
}

// The signed 16-bit count is read as unsigned and multiplied by 10 in a wider type. So -1 stands
// for 65535 and gives 655350 ms, and the step from 32767 to -32768 simply adds another 10 ms.
TEST(SharedAnswers, DelayCountIsUnsignedTensOfMilliseconds) {
    EXPECT_EQ(cardlink::DelayMilliseconds(0), 0u);
    EXPECT_EQ(cardlink::DelayMilliseconds(100), 1000u);
    EXPECT_EQ(cardlink::DelayMilliseconds(32767), 327670u);
    EXPECT_EQ(cardlink::DelayMilliseconds(-32768), 327680u);
    EXPECT_EQ(cardlink::DelayMilliseconds(-1), 655350u);
}

}  // namespace
