// The line splitting, the writer and the options of kurswandler-batch, without a process.
#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tools/batch.h"
#include "tools/io_error.h"
#include "tools/options.h"

namespace {

using namespace std::string_literals;

#ifdef _WIN32
// A descriptor on a new, empty file, opened with the given access; it goes away when closed.
int OpenTemporaryFile(int access) {
    // GetTempFileNameW with the number 0 picks a free name and creates the file, so _wopen needs
    // no _O_CREAT. _O_TEMPORARY deletes it on close, and _O_BINARY keeps "\n" and "\r\n" as they
    // are, which the line tests depend on. A failure gives -1, which the callers test for.
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kwu", 0, path) == 0) return -1;
    return _wopen(path, access | _O_BINARY | _O_TEMPORARY);
}
int OpenScratchFile() { return OpenTemporaryFile(_O_RDWR); }
// Every read fails on a file open for writing only, every write on one open for reading only.
int OpenUnreadable() { return OpenTemporaryFile(_O_WRONLY); }
int OpenUnwritable() { return OpenTemporaryFile(_O_RDONLY); }
#else
// memfd_create makes a file that lives in memory and has no name in the file system; it vanishes
// with its last descriptor.
int OpenScratchFile() { return memfd_create("kw-batch", 0); }
// A directory can be opened for reading, but read on it fails with EISDIR. The tests need just
// that: a valid descriptor whose first read fails.
int OpenUnreadable() { return open(".", O_RDONLY | O_DIRECTORY); }
// Opening /dev/full succeeds, and writing to it fails with ENOSPC.
int OpenUnwritable() { return open("/dev/full", O_WRONLY); }
#endif

// A descriptor that reads the given bytes from its start.
class InMemoryInput {
public:
    // The write leaves the file position behind the last byte, so without the lseek back to 0 a
    // reader would meet the end of the input at once.
    explicit InMemoryInput(const std::string& bytes) : fd_(OpenScratchFile()) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        lseek(fd_, 0, SEEK_SET);
    }
    ~InMemoryInput() { close(fd_); }
    // The object owns its descriptor; a copy would close the same number a second time.
    InMemoryInput(const InMemoryInput&) = delete;
    InMemoryInput& operator=(const InMemoryInput&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// The lines are copied into strings because line is a view that the next call of Next sets anew.
// One more call after the end checks that Next goes on returning false.
std::vector<std::string> LinesOf(const std::string& bytes) {
    InMemoryInput input(bytes);
    batch::LineReader reader(input.Fd());
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    EXPECT_FALSE(reader.Next(line)) << "the end of the input stays the end";
    return lines;
}

struct SplitCase {
    std::string input;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtNewlineAndDropsOnlyTheCarriageReturnBeforeIt) {
    // A line end closes a line and does not open another: "\n" is one empty line and "" is none,
    // while a last line without "\n" still counts. In "1\r\r\n" the second "\r" belongs to the
    // line end and the first stays, giving "1\r". The inputs with a NUL need the s suffix, since a
    // plain literal would stop at it, and "1\0" "2" is split because "\02" would be read as one
    // octal escape.
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"12,50", {"12,50"}},
        {"12,50\n1,5", {"12,50", "1,5"}},
        {"12,50\n1,5\n", {"12,50", "1,5"}},
        {"12,50\r\n\r\n1,5\r\n", {"12,50", "", "1,5"}},
        {"1\r", {"1"}},                   // the end of the input ends the line like "\n"
        {"1\r\r", {"1\r"}},
        {"1\n\r", {"1", ""}},
        {"1\r\r\n", {"1\r"}},             // only the one right before "\n" goes
        {"\r1\n", {"\r1"}},
        {"  7 \t\n", {"  7 \t"}},         // nothing else is trimmed
        {"1\0" "2\n\0\n"s, {"1\0" "2"s, "\0"s}},
        {"12,50 \xE2\x82\xAC\n\xFF\xFE", {"12,50 \xE2\x82\xAC", "\xFF\xFE"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(LinesOf(c.input), c.lines) << "input: " << testing::PrintToString(c.input);
    }
}

TEST(LineReader, KeepsLinesWholeAcrossReadsOfAnySize) {
    // The first three lengths lie around 64 KiB. With 65535 digits the "\r" is byte 65536 and the
    // "\n" byte 65537, so a reader that takes 64 KiB at a time gets them in different reads and
    // has to drop the "\r" all the same. The last, 3,145,728 bytes, is far longer than that.
    for (size_t length : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{3} << 20}) {
        const std::string long_line(length, '9');
        const std::vector<std::string> lines =
            LinesOf(long_line + "\r\n" + "1,5\r\n" + long_line + "\r" + "\n" + long_line);
        ASSERT_EQ(lines.size(), 4u) << "line length " << length;
        EXPECT_EQ(lines[0], long_line);
        EXPECT_EQ(lines[1], "1,5");
        EXPECT_EQ(lines[2], long_line);
        EXPECT_EQ(lines[3], long_line);
    }
}

// Long lines in a row share one grown buffer: it is neither shrunk nor grown again between
// them, and goes back once short lines have filled it over.
TEST(LineReader, KeepsTheBufferForLongLinesAndGivesItBackAfterShortOnes) {
    using batch::LineReader;
    const std::string long_line(2 << 20, '7');
    const std::string short_line = "12,50\n";
    std::string input = long_line + "\n1\n" + long_line + "\n";
    // The loop stops at the first multiple of 6 that reaches 8,388,608 bytes: 1,398,102 short
    // lines, four times the length of a long line.
    for (size_t bytes = 0; bytes < (8u << 20); bytes += short_line.size()) input += short_line;
    InMemoryInput file(input);
    LineReader reader(file.Fd());
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    ASSERT_EQ(line.size(), long_line.size());
    // Measured after the first long line, this is the value the next two lines must leave
    // unchanged.
    const size_t grown = reader.Capacity();
    EXPECT_GT(grown, LineReader::kKeptCapacity);
    for (const std::string_view expected : {std::string_view("1"), std::string_view(long_line)}) {
        ASSERT_TRUE(reader.Next(line));
        // Comparing inside EXPECT_TRUE keeps a failure from printing two million digits; the size
        // is shown instead.
        EXPECT_TRUE(line == expected) << "a line of " << line.size() << " bytes";
        EXPECT_EQ(reader.Capacity(), grown) << "the buffer stays as it is between long lines";
    }
    size_t short_lines = 0;
    while (reader.Next(line)) {
        ASSERT_EQ(line, "12,50");
        ++short_lines;
    }
    // The 4 are the bytes that belong neither to the long lines nor to the short ones: "\n1\n"
    // between the long lines and the "\n" after the second.
    EXPECT_EQ(short_lines * short_line.size(), input.size() - 2 * long_line.size() - 4);
    EXPECT_LE(reader.Capacity(), LineReader::kKeptCapacity) << "the memory of the long lines went back";
}

TEST(LineReader, CallsTheHookBeforeEachBlockingRead) {
    InMemoryInput input("1\n2\n");
    int reads = 0;
    // The first Next reads all 4 bytes, the second is served from what is buffered, and the third
    // reads once more to learn that the input has ended. The fourth must remember that and not
    // read.
    batch::LineReader reader(input.Fd(), [&reads] { ++reads; });
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(reads, 1) << "both lines came from one read";
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(reads, 2) << "no read after the end of the input";
}

TEST(LineReader, ReportsAReadErrorAsIoError) {
    const int unreadable = OpenUnreadable();
    ASSERT_GE(unreadable, 0);
    batch::LineReader reader(unreadable);
    std::string_view line;
    // The constructor stands outside the EXPECT_THROW: the error belongs to the first read, not to
    // setting up the reader.
    EXPECT_THROW(reader.Next(line), batch::IoError);
    close(unreadable);
}

// What a scratch file holds, read from its start: at most one byte more than expected.
std::string WrittenTo(int fd, size_t expected) {
    // The extra byte makes surplus output visible: if 10 bytes are expected and the file holds 11,
    // the result is 11 long and the comparison fails. A failed read gives an empty string.
    std::string written(expected + 1, '\0');
    if (lseek(fd, 0, SEEK_SET) != 0) return "<cannot seek>";
    const auto count = read(fd, written.data(), static_cast<unsigned>(written.size()));
    written.resize(count < 0 ? 0 : static_cast<size_t>(count));
    return written;
}

TEST(OutputWriter, WritesSmallAndLargePiecesInOrder) {
    const int fd = OpenScratchFile();
    ASSERT_GE(fd, 0);
    // The pieces mix sizes on purpose: 5 bytes, then 200,000 at once, then 1, then 65,535 and 1,
    // which together are exactly 64 KiB. A large piece must not overtake the small one written
    // before it.
    const std::string large(200000, 'x');
    {
        batch::OutputWriter writer(fd);
        writer.Write("9,75\n");
        writer.Write(large);
        writer.Write("\n");
        writer.Write(std::string(65535, 'y'));
        writer.Write("z");
        // Flushed explicitly, so that the file is complete before it is read back.
        writer.Flush();
    }
    const std::string expected = "9,75\n" + large + "\n" + std::string(65535, 'y') + "z";
    EXPECT_EQ(WrittenTo(fd, expected.size()), expected);
    close(fd);
}

// Results written straight into the buffer, across its end: each goes out whole, in order.
TEST(OutputWriter, ReservedRoomGoesOutInOrderAcrossTheBufferEnd) {
    const int fd = OpenScratchFile();
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        batch::OutputWriter writer(fd);
        // The 20,000 lines come to 168,930 bytes with the 20 extra "-\n", so the reserved rooms
        // meet the end of a 64 KiB buffer at varying places.
        for (int line = 0; line < 20000; ++line) {
            const std::string text = std::to_string(line) + ",75\n";
            // 17 bytes are more than any line here takes: the longest, "19999,75\n", has 9, so the
            // '#' behind it still lies inside the room.
            char* room = writer.Reserve(17);
            std::copy(text.begin(), text.end(), room);
            room[text.size()] = '#';  // room reserved but not taken
            // Commit takes the length really used. A '#' in the file would mean that the whole
            // reserved room had been sent.
            writer.Commit(text.size());
            // Every thousandth line mixes a plain Write between two reservations, which must share
            // one order.
            if (line % 1000 == 0) writer.Write("-\n");
            expected += text + (line % 1000 == 0 ? "-\n" : "");
        }
        writer.Flush();
    }
    EXPECT_EQ(WrittenTo(fd, expected.size()), expected);
    close(fd);
}

TEST(OutputWriter, ReportsAFailedWriteAsIoError) {
    const int full = OpenUnwritable();
    ASSERT_GE(full, 0);
    batch::OutputWriter small_pieces(full);
    // A small piece is only buffered, so this Write must not throw; the error appears at Flush.
    // The megabyte below has to go out during its own Write, which therefore throws itself.
    small_pieces.Write("9,75\n");
    EXPECT_THROW(small_pieces.Flush(), batch::IoError);
    batch::OutputWriter large_piece(full);
    EXPECT_THROW(large_piece.Write(std::string(1 << 20, '1')), batch::IoError);
    close(full);
}

// For a row that is not valid the other expectations are not looked at, since ParseOptions throws
// and returns no options. version stands last with a default so that most rows can leave it out.
struct OptionsCase {
    std::vector<const char*> arguments;
    bool valid;
    bool help;
    std::optional<char> separator;
    bool version = false;
};

TEST(ParseOptions, AcceptsHelpVersionAndExactlyOneSeparatorByte) {
    // The separator is counted in bytes, not characters: "\xE4" is one byte and accepted, the euro
    // sign in UTF-8 has three and is refused. The value may follow as the next argument or after
    // "=", and an empty one is refused in both forms.
    const std::vector<OptionsCase> cases = {
        {{}, true, false, std::nullopt},
        {{"--help"}, true, true, std::nullopt},
        {{"--version"}, true, false, std::nullopt, true},
        {{"--version", "--decimal-separator=,"}, true, false, ',', true},
        {{"--version=1"}, false, false, std::nullopt},
        {{"--decimal-separator", "."}, true, false, '.'},
        {{"--decimal-separator=,"}, true, false, ','},
        {{"--decimal-separator", ";", "--help"}, true, true, ';'},
        {{"--decimal-separator", "\xE4"}, true, false, '\xE4'},
        {{"--decimal-separator"}, false, false, std::nullopt},
        {{"--decimal-separator", ""}, false, false, std::nullopt},
        {{"--decimal-separator="}, false, false, std::nullopt},
        {{"--decimal-separator", ",,"}, false, false, std::nullopt},
        {{"--decimal-separator", "\xE2\x82\xAC"}, false, false, std::nullopt},  // the euro sign, 3 bytes
        {{"--decimal-separator,"}, false, false, std::nullopt},
        {{"--Help"}, false, false, std::nullopt},
        {{"-h"}, false, false, std::nullopt},
        {{"betraege.txt"}, false, false, std::nullopt},
    };
    for (const OptionsCase& c : cases) {
        // The program name takes the place of argv[0]. No null pointer closes the array, unlike in
        // main, so the count passed along is the only bound.
        std::vector<const char*> argv{"kurswandler-batch"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const std::string shown = testing::PrintToString(std::vector<std::string>(c.arguments.begin(), c.arguments.end()));
        if (!c.valid) {
            EXPECT_THROW(batch::ParseOptions(static_cast<int>(argv.size()), argv.data()), std::invalid_argument) << shown;
            continue;
        }
        const batch::Options options = batch::ParseOptions(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.help, c.help) << shown;
        EXPECT_EQ(options.decimal_separator, c.separator) << shown;
        EXPECT_EQ(options.version, c.version) << shown;
    }
}

// One errno may stand in several rows, as ENOSPC does for 112 and 39, because several Win32 errors
// share a cause. A win32 of 0 means that the row has no Win32 counterpart to check.
struct CauseCase {
    int error;             // errno, as the C runtime reports it
    // The type DWORD stands for, written out so that the table also compiles without windows.h.
    unsigned long win32;   // the Win32 error of the same cause
    std::string text;
};

// One cause, one German text: the errno the Linux build meets and, on Windows, the Win32
// error of the same cause.
TEST(IoErrorText, GermanForTheCommonCausesOnEveryPlatform) {
    const std::vector<CauseCase> cases = {
        {ENOSPC, 112 /* ERROR_DISK_FULL */, "kein Platz mehr auf dem Gerät"},
        {ENOSPC, 39 /* ERROR_HANDLE_DISK_FULL */, "kein Platz mehr auf dem Gerät"},
        {EPIPE, 109 /* ERROR_BROKEN_PIPE */, "die Gegenseite hat die Verbindung geschlossen"},
        {EPIPE, 232 /* ERROR_NO_DATA */, "die Gegenseite hat die Verbindung geschlossen"},
        {EBADF, 6 /* ERROR_INVALID_HANDLE */, "der Datenstrom ist nicht geöffnet"},
        {EBADF, 5 /* ERROR_ACCESS_DENIED */, "der Datenstrom ist nicht geöffnet"},
        {EISDIR, 267 /* ERROR_DIRECTORY */, "ist ein Verzeichnis"},
        {EIO, 1117 /* ERROR_IO_DEVICE */, "Ein-/Ausgabefehler des Geräts"},
        {EAGAIN, 0, "der Datenstrom ist nicht blockierend und gerade nicht bereit"},
    };
    for (const CauseCase& c : cases) {
        EXPECT_EQ(batch::ErrnoText(c.error), c.text) << "errno " << c.error;
#ifdef _WIN32
        if (c.win32 != 0) {
            EXPECT_EQ(batch::Win32ErrorText(c.win32), c.text) << "Win32 error " << c.win32;
        }
#endif
    }
    // Any other cause in the system's own words: a text, not a number, without a line end.
    EXPECT_EQ(batch::ErrnoText(ENOENT), std::strerror(ENOENT));
    // EACCES keeps the system's words although the Win32 error for denied access, 5, shares the
    // text of EBADF in the table above.
    EXPECT_EQ(batch::ErrnoText(EACCES), std::strerror(EACCES));
#ifdef _WIN32
    // The wording depends on the language of the system, so only its form is checked. System
    // messages usually end in a full stop and "\r\n", which would break up a message that goes on
    // after them.
    const std::string other = batch::Win32ErrorText(2 /* ERROR_FILE_NOT_FOUND */);
    EXPECT_FALSE(other.empty());
    EXPECT_EQ(other.find_first_of("\r\n"), std::string::npos) << other;
    EXPECT_NE(other.back(), '.') << other;
#endif
}

}  // namespace
