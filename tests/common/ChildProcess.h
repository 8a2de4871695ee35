#pragma once
// Runs one test of this test binary again in a new process, optionally as the user "nobody" (root ignores
// permission bits, so a test of a refused open needs another user), and collects what that test writes to
// its result pipe.
//
// The child is a fresh program (fork, then at once exec of this binary): between the two it makes only
// async-signal-safe calls. A forked copy of a threaded test process must not build dialogs or load fonts,
// because a lock another thread held at the fork (the allocator's, the sanitizer's, Qt's) stays held in the
// copy for ever. Every wait on the child is bounded; a child that outlives its time is killed.
//
// The child's test is a disabled test (DISABLED_ prefix) of the same binary, run with
// --gtest_also_run_disabled_tests; it checks ChildRoleValue() for its input and writes its result with
// WriteChildResult().
//
// A child that runs as "nobody" cannot reach the build tree of a clone that only its owner may enter (one
// under root's home): it runs from its own copy of the binary, and of the sanitizer suppression files its
// environment names, in a folder every user may enter, and starts in that folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

struct ChildRun {
    bool started = false;  // the exec reached the test binary
    bool timedOut = false; // killed at the end of its time
    int status = 0;        // waitpid status once it ended
    std::string output;    // what the child's test wrote to the result pipe

    bool passed() const { return started && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string describe() const {
        if (!started)
            return "the child could not be started";
        if (timedOut)
            return "the child did not end in time and was killed";
        if (WIFSIGNALED(status))
            return "the child ended by signal " + std::to_string(WTERMSIG(status));
        return "the child exited with " + std::to_string(WEXITSTATUS(status));
    }
};

namespace child_process_detail {
inline constexpr int kResultFd = 3;
inline constexpr const char* kRoleVariable = "LUMETO_TEST_CHILD_ROLE";

// The folder another user's child runs from: made once per test process, removed at its exit.
class OpenFolder {
public:
    static OpenFolder& Get() {
        static OpenFolder folder;
        return folder;
    }
    ~OpenFolder() {
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }
    bool ok() const { return !m_exe.empty(); }
    const std::string& dir() const { return m_dir; }
    const std::string& exe() const { return m_exe; }

    // An environment entry as the child must see it: a sanitizer's suppression file, wherever the tree
    // keeps it, becomes this folder's copy of it.
    std::string Rewrite(const std::string& entry) {
        const size_t eq = entry.find('=');
        if (eq == std::string::npos || entry.compare(eq - std::min<size_t>(eq, 8), 8, "_OPTIONS") != 0)
            return entry;
        const std::string key = "suppressions=";
        const size_t at = entry.find(key, eq);
        if (at == std::string::npos)
            return entry;
        const size_t from = at + key.size();
        const size_t end = std::min(entry.find(':', from), entry.size());
        const std::filesystem::path file = entry.substr(from, end - from);
        const std::filesystem::path copy = std::filesystem::path(m_dir) / (std::to_string(m_copies++) + "-" +
                                                                           file.filename().string());
        std::error_code ec;
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing, ec);
        std::filesystem::permissions(copy, std::filesystem::perms(0644), ec);
        return entry.substr(0, from) + copy.string() + entry.substr(end);
    }

private:
    OpenFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "lumeto-child-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return;
        m_dir = pattern;
        fs::permissions(m_dir, fs::perms(0755), ec);
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec)
            return;
        const fs::path copy = fs::path(m_dir) / exe.filename();
        // A link costs nothing where the temporary folder is on the tree's file system; else a copy.
        fs::create_hard_link(exe, copy, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(exe, copy, ec);
        }
        if (ec || ::chmod(copy.c_str(), 0755) != 0)
            return;
        m_exe = copy.string();
    }

    std::string m_dir;
    std::string m_exe;
    int m_copies = 0;
};
} // namespace child_process_detail

// In the child: the value the parent gave (empty when this process is not a child of RunTestInChild).
inline std::string ChildRoleValue(const char* name) {
    if (!std::getenv(child_process_detail::kRoleVariable))
        return {};
    const char* value = std::getenv(name);
    return value ? value : "";
}
inline bool IsTestChild() { return std::getenv(child_process_detail::kRoleVariable) != nullptr; }

// In the child: adds bytes to the result the parent reads.
inline void WriteChildResult(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(child_process_detail::kResultFd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += static_cast<size_t>(n);
    }
}

// Runs `testName` (Suite.DISABLED_Name) of this binary in a new process with `variables` added to its
// environment, as "nobody" when `asNobody` and this process is root. Returns once the child ended or was
// killed after `timeout`, which is short enough that a test running two children fails by its own limit
// before ctest's (120 s) kills it without a word.
inline ChildRun RunTestInChild(const std::string& testName,
                               const std::vector<std::pair<std::string, std::string>>& variables, bool asNobody,
                               std::chrono::milliseconds timeout = std::chrono::seconds(40)) {
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    const bool dropToNobody = asNobody && ::geteuid() == 0;
    child_process_detail::OpenFolder* open = dropToNobody ? &child_process_detail::OpenFolder::Get() : nullptr;
    if (open && !open->ok())
        return run;
    std::error_code ec;
    const std::string exe = open ? open->exe() : std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return run;

    // Everything the child needs is built before the fork: after it, the child only calls the kernel.
    std::vector<std::string> args = {exe, "--gtest_filter=" + testName, "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = entry.rfind(std::string(child_process_detail::kRoleVariable) + "=", 0) == 0;
        for (const auto& [name, value] : variables)
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        // ctest's result file of the parent must not be written by the child.
        replaced = replaced || entry.rfind("GTEST_OUTPUT=", 0) == 0;
        if (!replaced)
            env.push_back(open ? open->Rewrite(entry) : entry);
    }
    env.push_back(std::string(child_process_detail::kRoleVariable) + "=1");
    for (const auto& [name, value] : variables)
        env.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string workDir = open ? open->dir() : std::string();

    int result[2];
    if (::pipe2(result, O_CLOEXEC) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        // Async-signal-safe calls only from here to the exec. The result pipe becomes descriptor 3 (open
        // across the exec); every other descriptor above it is closed, so the child holds no pty or socket
        // of the parent's.
        if (result[1] == child_process_detail::kResultFd) {
            if (::fcntl(result[1], F_SETFD, 0) != 0)
                ::_exit(126);
        } else if (::dup2(result[1], child_process_detail::kResultFd) < 0) {
            ::_exit(126);
        }
        ::close_range(child_process_detail::kResultFd + 1, ~0U, 0);
        if (dropToNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
                             ::chdir(workDir.c_str()) != 0))
            ::_exit(125);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(result[1]);
    if (child < 0) {
        ::close(result[0]);
        return run;
    }

    const auto deadline = Clock::now() + timeout;
    const auto left = [&] {
        return static_cast<int>(
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                                       .count()));
    };
    char buf[4096];
    for (;;) {
        pollfd p{result[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, left());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            run.timedOut = true;
            break;
        }
        const ssize_t n = ::read(result[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // every copy of the write end is closed: the child has ended (or closed it)
        run.output.append(buf, static_cast<size_t>(n));
    }
    ::close(result[0]);
    // The pipe closed; the child may still be ending (sanitizer reports, exit handlers): wait for it, bounded.
    while (!run.timedOut) {
        const pid_t done = ::waitpid(child, &run.status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            run.timedOut = true;
            break;
        }
        if (left() == 0) {
            run.timedOut = true;
            break;
        }
        ::usleep(10000);
    }
    if (run.timedOut) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &run.status, 0);
    }
    // 125..127: the drop of rights or the exec failed before the test binary ran.
    run.started = run.timedOut || !(WIFEXITED(run.status) && WEXITSTATUS(run.status) >= 125 &&
                                    WEXITSTATUS(run.status) <= 127);
    return run;
}
