/*
 * Starts the game binary with its standard input and output on two pipes and exchanges lines with
 * it. send() writes a command and collects bytes in pending_ until a full line is there; ok() and
 * quit() are built on it. pid_ tells whether there is a child to talk to or to reap, and quit()
 * resets it so that the destructor does not signal a process already waited for.
 */
#include "support/DriverProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testsupport {

DriverProcess::DriverProcess(const std::vector<std::string>& extraArgs) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    std::vector<std::string> args = {MIRAVEL_BIN, "--drive", "--resources", MIRAVEL_RESOURCES_DIR};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0 && !getenv("MIRAVEL_TEST_LOG")) dup2(devnull, STDERR_FILENO);
        // The child drops its copies of the parent's ends; while it held the write end of its own
        // input, it could never see that input end.
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    close(in[0]);
    // With the parent's copy closed, read() reports end of file once the child is gone.
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    // Writing to a child that has ended then makes write() fail, and send() returns "", where the
    // signal would end the whole test run.
    signal(SIGPIPE, SIG_IGN);
}

DriverProcess::~DriverProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
}

std::string DriverProcess::send(const std::string& command, rapidjson::Document& answer) {
    answer.SetNull();
    if (pid_ <= 0) return "";
    std::string line = command + "\n";
    if (write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    for (;;) {
        // One read may bring part of a line or more than one. With "a\nb" pending, "a" is returned
        // and "b" waits for the next call.
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string reply = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            answer.Parse(reply.c_str(), reply.size());
            return reply;
        }
        // A game that stops answering fails the test instead of hanging it.
        pollfd pfd{fromChild_, POLLIN, 0};
        // The limit of 120000 ms, two minutes, applies to each wait for more bytes, not to the
        // whole answer.
        if (poll(&pfd, 1, 120000) <= 0) return "";
        char buf[65536];
        ssize_t n = read(fromChild_, buf, sizeof buf);
        if (n <= 0) return "";
        pending_.append(buf, static_cast<size_t>(n));
    }
}

rapidjson::Document DriverProcess::ok(const std::string& command) {
    rapidjson::Document answer;
    std::string raw = send(command, answer);
    // The type is checked before GetBool, which rapidjson allows only on a boolean.
    bool good = answer.IsObject() && answer.HasMember("ok") && answer["ok"].IsBool() &&
                answer["ok"].GetBool();
    EXPECT_TRUE(good) << "command '" << command << "' answered: " << raw;
    return answer;
}

int DriverProcess::quit() {
    if (pid_ <= 0) return -1;
    rapidjson::Document answer;
    send("quit", answer);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal gives 128 plus its number, so SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "miravel-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    // mkdtemp fills in the X's in place and returns null on failure; path_ is then empty and the
    // destructor removes nothing.
    path_ = made ? made : "";
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

}  // namespace testsupport
