#pragma once
// `miravel --drive`: one command a line on standard input, one JSON line answered for each.
// Time passes only through `frames`, so a transcript replays exactly. docs/driver.md is the
// reader's description of the protocol.

#include <csignal>
#include <iosfwd>
#include <string>

namespace desktop {

class Session;

class Driver {
public:
    explicit Driver(Session& session) : session_(session) {}

    // Reads commands until `quit` or the end of input; returns the program's exit code.
    // Until quit, the end of the input, or `stop` raised (by a signal).
    int run(std::istream& in, std::ostream& out, const volatile std::sig_atomic_t* stop = nullptr);

    // Runs one command line and returns its answer (one JSON object, no newline). Sets
    // quitRequested() after `quit`.
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }

private:
    Session& session_;
    bool quit_ = false;
};

}  // namespace desktop
