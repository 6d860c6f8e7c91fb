/*
 * Starts the program with posix_spawn and redirects its standard streams to files, so a large
 * input or output cannot block on a full pipe. RunBatchProgram stores the input, assembles
 * arguments and environment, waits for the child and only then reads what it wrote. The temporary
 * files live as long as that call and are removed when it returns or throws. A failure to set up
 * or start the child is thrown as runtime_error, while a failure of the child itself is reported
 * in ProcessResult.
 */
#include "tests/tools/batch_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace batch_test {
namespace {

constexpr const char* kTimeProgram = "/usr/bin/time";

// A temporary file that is removed again when the test is done with it.
class TempFile {
public:
    explicit TempFile(const std::string& content = {}) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr ? dir : "/tmp") + "/kw-batch-XXXXXX";
        // mkstemp creates the file and writes the final name over the X characters in place, so
        // path_ is usable only after this call.
        int fd = mkstemp(path_.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        // A single write may take fewer bytes than offered: if 4096 of 10000 are taken, the next
        // round continues at 4096.
        for (size_t done = 0; done < content.size();) {
            ssize_t count = write(fd, content.data() + done, content.size() - done);
            if (count <= 0) throw std::runtime_error("writing a temporary file failed");
            done += static_cast<size_t>(count);
        }
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return path_; }
    std::string Read() const {
        std::ifstream file(path_, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

private:
    std::string path_;
};

bool IsLocaleVariable(const char* entry) {
    for (const char* name : {"LC_ALL=", "LC_NUMERIC=", "LANG="}) {
        // The equals sign is part of the comparison, so LANG= does not also remove a variable such
        // as LANGUAGE=.
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    }
    return false;
}

// The pointers refer to the strings themselves: texts must neither change nor go away while they
// are in use. The final null marks the end, as argv and envp require.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::vector<std::string> LocaleEnvironment(const std::map<std::string, std::string>& variables) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!IsLocaleVariable(*entry)) environment.emplace_back(*entry);
    }
    // Added after the inherited values were dropped, so a given LC_ALL does not stand beside an
    // older one.
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    return environment;
}

ProcessResult RunBatchProgram(const ProcessSetup& setup) {
    TempFile input(setup.input);
    TempFile out;
    TempFile err;
    const std::string& stdin_path = setup.stdin_path.empty() ? input.Path() : setup.stdin_path;
    const std::string& stdout_path = setup.stdout_path.empty() ? out.Path() : setup.stdout_path;
    const std::string& stderr_path = setup.stderr_path.empty() ? err.Path() : setup.stderr_path;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
    // There is no O_CREAT, so a path given by the caller must already exist; O_TRUNC empties a
    // regular file first.
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_TRUNC, 0);

    TempFile peak;
    std::vector<std::string> argv_texts;
    // When measuring, the time program is what gets spawned, and the batch program with its
    // arguments follows as its operands. The figure goes to a file of its own to keep it out of
    // the captured error output.
    if (setup.measure_peak_memory) argv_texts = {kTimeProgram, "--format=%M", "--output=" + peak.Path()};
    argv_texts.push_back(KW_BATCH_PROGRAM);
    argv_texts.insert(argv_texts.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<std::string> env_texts = LocaleEnvironment(setup.locale_environment);
    for (const auto& [name, value] : setup.environment) env_texts.push_back(name + "=" + value);
    // Taken only now that both lists are complete, since a later push_back could move the strings.
    std::vector<char*> argv = PointersTo(argv_texts);
    std::vector<char*> envp = PointersTo(env_texts);

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno. The path is used as it
    // stands, without a search through PATH.
    int spawn_error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawn_error));

    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) != pid) throw std::runtime_error("waitpid failed");
    ProcessResult result;
    // An exit with 2 gives status 2 and signal 0; an end by signal 11 gives status -1 and signal
    // 11.
    result.exit_status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    if (setup.measure_peak_memory) {
        // The figure is the last line; a "Command exited with non-zero status" line may come first.
        std::string figures = peak.Read();
        while (!figures.empty() && figures.back() == '\n') figures.pop_back();
        // With a single line find_last_of returns npos, and npos + 1 wraps to 0, the start of the
        // text. With a status line before "5120" it starts right after the newline and reads 5120.
        result.peak_rss_kib = std::atol(figures.c_str() + figures.find_last_of('\n') + 1);
    }
    // Output sent to a path of the caller is not read back; the field stays empty.
    if (setup.stdout_path.empty()) result.out = out.Read();
    if (setup.stderr_path.empty()) result.err = err.Read();
    return result;
}

}  // namespace batch_test
