// Converts any bytes as a binary log file into CSV: the file's own first recording chooses the devices
// (all of them, every channel they offer, up to the CSV limit); a file the header check refuses is still
// converted with a fixed choice, as if it had changed after it was chosen. Then checks the outcome:
// a corrupt or unreadable file leaves no CSV file, any other ending leaves one made of whole lines, no
// ending leaves its unfinished file, and the conversion in pieces on worker threads ends the same way
// with the same bytes. The files go to /dev/shm where there is one: a kept CSV file is flushed to the
// disk, which would slow every run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "choose_channels.h"
#include "conversion/CSVPROG.h"

namespace {

std::string g_dir;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "csv_conversion fuzz: %s\n", what);
        std::abort();
    }
}

struct Host : ConversionHost {
    bool wrongDates = true;
    int lastPercent = -1;
    bool ConfirmOverwrite(const std::string &) override { return true; }
    void ShowProgress(int16_t p) override {
        check(p > lastPercent && p <= 100, "progress not growing within 0 to 100");
        lastPercent = p;
    }
    bool CancelRequested() override { return false; }
    bool ContinueWithWrongDates() override { return wrongDates; }
};

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ConversionSelection Choose(const std::string &path) {
    LogHeader header;
    if (ReadLogHeader(path, header, nullptr) != HeaderStatus::Ok)
        header.Devices = {{1, "K1", 20}, {2, "ZZ", 20}, {3, "D2", 32}};
    return ChooseEveryChannel(path, header.Devices);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (g_dir.empty()) {
        const std::filesystem::path folder =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string tmpl = (folder / "csv-fuzz-XXXXXX").string();
        check(mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
        g_dir = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(g_dir, ec);
        });
    }
    const std::string logPath = g_dir + "/FUZZ.DAT";
    {
        std::ofstream out(logPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    const ConversionSelection s = Choose(logPath);
    Host host;
    host.wrongDates = size % 2 == 0;
    ConversionOptions options;
    options.PumpIntervalMs = 0;
    const ConversionResult r = ConvertLogFile(s, host, options);
    const bool kept = std::filesystem::exists(r.CsvPath);
    check(!std::filesystem::exists(UnfinishedCsvPath(r.CsvPath)), "an unfinished file left after a conversion");
    switch (r.End) {
    case ConversionEnd::Corrupt:
    case ConversionEnd::CannotRead:
    case ConversionEnd::CannotWrite: check(!kept, "a CSV file left after a failed conversion"); break;
    case ConversionEnd::OverwriteDeclined: check(false, "overwrite declined without being asked"); break;
    default: {
        check(kept, "no CSV file after a conversion");
        const std::string csv = readAll(r.CsvPath);
        check(csv.size() >= 2 && csv.compare(csv.size() - 2, 2, "\r\n") == 0, "CSV file not made of whole lines");
        break;
    }
    }
    // The same file formatted a piece per record on worker threads: the same ending and the same bytes.
    const std::string csv = kept ? readAll(r.CsvPath) : std::string();
    std::filesystem::remove(r.CsvPath);
    Host again;
    again.wrongDates = host.wrongDates;
    options.Workers = 2;
    options.ChunkBytes = 1;
    const ConversionResult pieces = ConvertLogFile(s, again, options);
    check(pieces.End == r.End && std::filesystem::exists(r.CsvPath) == kept && (!kept || readAll(r.CsvPath) == csv),
          "a different CSV file when formatted in pieces");
    std::filesystem::remove(r.CsvPath);
    return 0;
}
