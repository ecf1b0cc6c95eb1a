#pragma once
// Runs `miravel --drive` as a child process and talks its line protocol: one command out, one
// JSON answer back. Black-box tests see the game only through this.

#include <rapidjson/document.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class DriverProcess {
public:
    // extraArgs go after "--drive" (e.g. "--writable", dir, "--clock", "1700000000").
    explicit DriverProcess(const std::vector<std::string>& extraArgs);
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    bool running() const { return pid_ > 0; }

    // Sends one command and parses the answer line into `answer`; returns the raw line ("" when
    // the program ended without answering).
    std::string send(const std::string& command, rapidjson::Document& answer);
    // Sends and expects "ok": true; a failure is reported through gtest.
    rapidjson::Document ok(const std::string& command);

    // Sends quit and waits for the exit code.
    int quit();

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
};

// A fresh, empty directory under the system's temporary folder; removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace testsupport
