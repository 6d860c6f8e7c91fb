// Start-up benchmark: time from process start to the first painted frame, and peak memory
// (maximum resident set size), of a program against a bare Qt window, measured in the same run,
// under Qt's offscreen platform and under a private Xvfb server.
//
//   kw_bench_startup --probe PROBE.so [--runs N] [--platform offscreen|xvfb|both] BASELINE [PROGRAM]
//
// Each program is started with the probe preloaded (LD_PRELOAD); the probe prints a line
// "first-paint" on standard output once the first frame is painted and ends the event loop, and
// the program must then exit with code 0. The two programs are started in turn, so that drifts
// of the machine hit both alike. Without PROGRAM the baseline is measured against itself, which
// shows the noise of the measurement.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRunTimeoutMs = 30'000;
constexpr char kFirstPaintLine[] = "first-paint";

struct Sample {
    double milliseconds = 0;
    long maxRssKiB = 0;
};

struct Options {
    int runs = 21;
    std::string platform = "both";
    std::string baseline;
    std::string program;
    std::string probe;
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The environment of this process with the given variables replaced or added.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(), [&name](const std::string& o) {
            return o.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// Reads from fd until a whole line equal to `line` has arrived; false at end of data or deadline.
bool WaitForLine(int fd, const std::string& line, Clock::time_point deadline) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, MillisecondsLeft(deadline)) <= 0) return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            if (pending.compare(0, end, line) == 0) return true;
    }
}

// Waits for the child to end, killing it at the deadline; gives its status and resource use.
int Reap(pid_t pid, Clock::time_point deadline, rusage& usage) {
    int status = 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) return status;
        if (done < 0) Fail(std::string("wait4: ") + std::strerror(errno));
        if (Clock::now() > deadline) kill(pid, SIGKILL);
        usleep(1000);
    }
}

// Starts program with stdout (or extraFd) on a pipe, stdin from /dev/null and stderr on errFd
// (or this process's own stderr).
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, std::vector<std::string> env,
            int& readEnd, int extraFd = -1, int errFd = -1) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe");
    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<char*> envp = Pointers(env);
    const pid_t pid = fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        if (errFd >= 0) dup2(errFd, STDERR_FILENO);
        const int target = extraFd >= 0 ? extraFd : STDOUT_FILENO;
        if (fds[1] == target) fcntl(target, F_SETFD, 0);  // keep it open across exec
        else dup2(fds[1], target);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

// What a measured program wrote on stderr; shown only when its run fails.
class ErrorLog {
public:
    ErrorLog() : file_(std::tmpfile()) {
        if (!file_) Fail("tmpfile");
    }
    ~ErrorLog() { std::fclose(file_); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    int Fd() const { return fileno(file_); }
    std::string Text() const {
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file_;
};

Sample MeasureOnce(const std::string& program, const std::vector<std::string>& env) {
    const ErrorLog errors;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(kRunTimeoutMs);
    int out = -1;
    const pid_t pid = Spawn(program, {}, env, out, -1, errors.Fd());
    const bool painted = WaitForLine(out, kFirstPaintLine, deadline);
    const auto painted_at = Clock::now();
    close(out);
    rusage usage{};
    const int status = Reap(pid, deadline, usage);
    if (!painted) Fail(program + ": no \"first-paint\" line within the time limit\n" + errors.Text());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program + ": did not exit with code 0 after its first paint\n" + errors.Text());
    return {std::chrono::duration<double, std::milli>(painted_at - start).count(), usage.ru_maxrss};
}

// A private X server for the runs under X; stopped when this object goes.
class Xvfb {
public:
    Xvfb() {
        // -displayfd: the server picks a free display and writes its number on fd 3.
        const std::vector<std::string> args{"-displayfd", "3", "-noreset", "-nolisten", "tcp",
                                            "-screen", "0", "1280x1024x24"};
        int out = -1;
        pid_ = Spawn("/usr/bin/Xvfb", args, Environment({"LD_PRELOAD="}), out, 3, errors_.Fd());
        std::string number;
        char c;
        pollfd p{out, POLLIN, 0};
        while (poll(&p, 1, 10'000) > 0 && read(out, &c, 1) == 1 && c != '\n') number += c;
        close(out);
        if (number.empty()) {
            Stop();
            Fail("Xvfb did not start\n" + errors_.Text());
        }
        display_ = ":" + number;
    }
    ~Xvfb() { Stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        rusage usage{};
        Reap(pid_, Clock::now() + std::chrono::seconds(5), usage);
        pid_ = -1;
    }
    ErrorLog errors_;
    pid_t pid_ = -1;
    std::string display_;
};

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::string name;
    std::string path;
    std::vector<double> ms;
    std::vector<long> rss;
};

void PrintSeries(const Series& s) {
    std::printf("  %-22s  time median %8.1f ms  (min %7.1f, max %7.1f)   max RSS median %7ld KiB\n",
                s.name.c_str(), Median(s.ms), *std::min_element(s.ms.begin(), s.ms.end()),
                *std::max_element(s.ms.begin(), s.ms.end()), Median(s.rss));
}

void RunPlatform(const std::string& label, const std::vector<std::string>& env, const Options& options) {
    Series baseline{"bare Qt window", options.baseline, {}, {}};
    Series program{options.program.empty() ? "bare Qt window (again)" : "program",
                   options.program.empty() ? options.baseline : options.program, {}, {}};
    MeasureOnce(baseline.path, env);  // warm the file cache and the font cache, not counted
    MeasureOnce(program.path, env);
    for (int run = 0; run < options.runs; ++run) {
        for (Series* s : {&baseline, &program}) {
            const Sample sample = MeasureOnce(s->path, env);
            s->ms.push_back(sample.milliseconds);
            s->rss.push_back(sample.maxRssKiB);
        }
    }
    std::printf("%s, %d runs each:\n", label.c_str(), options.runs);
    PrintSeries(baseline);
    PrintSeries(program);
    auto fastest = [](const Series& s) { return *std::min_element(s.ms.begin(), s.ms.end()); };
    std::printf("  ratio program / bare    time %.2f x (fastest runs %.2f x)   memory %.2f x\n\n",
                Median(program.ms) / Median(baseline.ms), fastest(program) / fastest(baseline),
                static_cast<double>(Median(program.rss)) / static_cast<double>(Median(baseline.rss)));
    std::fflush(stdout);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--platform" && i + 1 < argc) options.platform = argv[++i];
        else if (arg == "--probe" && i + 1 < argc) options.probe = argv[++i];
        else positional.push_back(arg);
    }
    if (positional.empty() || positional.size() > 2 || options.probe.empty() ||
        (options.platform != "offscreen" && options.platform != "xvfb" && options.platform != "both"))
        Fail("usage: kw_bench_startup --probe PROBE.so [--runs N] [--platform offscreen|xvfb|both] "
             "BASELINE [PROGRAM]");
    options.baseline = positional[0];
    if (positional.size() == 2) options.program = positional[1];
    return options;
}

// A private runtime directory, so that Qt neither warns nor touches the user's own.
std::string RuntimeDirectory() {
    char pattern[] = "/tmp/kw-bench-XXXXXX";
    if (!mkdtemp(pattern)) Fail("mkdtemp");
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    std::string runtime;
    try {
        const Options options = ParseOptions(argc, argv);
        runtime = RuntimeDirectory();
        std::printf("baseline: %s\nprogram:  %s\n\n", options.baseline.c_str(),
                    options.program.empty() ? "(none given: the baseline again)" : options.program.c_str());
        if (access(options.probe.c_str(), R_OK) != 0 || options.probe[0] != '/')
            Fail("the probe must be given by its absolute path: " + options.probe);
        const std::vector<std::string> common{"LD_PRELOAD=" + options.probe, "XDG_RUNTIME_DIR=" + runtime};
        if (options.platform != "xvfb") {
            auto env = common;
            env.push_back("QT_QPA_PLATFORM=offscreen");
            RunPlatform("offscreen platform", Environment(env), options);
        }
        if (options.platform != "offscreen") {
            if (access("/usr/bin/Xvfb", X_OK) != 0) Fail("Xvfb is not installed (package xvfb)");
            const Xvfb server;
            auto env = common;
            env.push_back("QT_QPA_PLATFORM=xcb");
            env.push_back("DISPLAY=" + server.Display());
            RunPlatform("Xvfb " + server.Display(), Environment(env), options);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kw_bench_startup: %s\n", e.what());
        if (!runtime.empty()) rmdir(runtime.c_str());
        return 1;
    }
    rmdir(runtime.c_str());
    return 0;
}
