// Where the program keeps the record, and how it ends: a relative --writable folder is the
// working directory's, no folder is guessed without HOME, a set clock moves with the frames, and
// SIGINT / SIGTERM end the game cleanly with the record whole.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

struct Child {
    pid_t pid = -1;
    std::string log;  // file that holds its standard error
    int input = -1;   // its standard input, kept open until it has ended (a driver waits on it)
};

// Starts the program in `cwd` with `args`, `unset` removed from its environment, standard
// input on a pipe that stays open, standard output on /dev/null, standard error into a file.
Child spawn(const std::string& cwd, const std::vector<std::string>& args,
            const std::vector<std::string>& unset = {}) {
    Child c;
    c.log = cwd + "/stderr.log";
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        for (const std::string& name : unset) unsetenv(name.c_str());
        int null = open("/dev/null", O_RDWR);
        int err = open(c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(pipeFds[0], 0);
        close(pipeFds[1]);
        dup2(null, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(MIRAVEL_BIN)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(MIRAVEL_BIN, argv.data());
        _exit(127);
    }
    close(pipeFds[0]);
    c.input = pipeFds[1];
    return c;
}

// The exit code, or -1 when the program had not ended after `seconds`, -2 when a signal ended it.
int waitFor(Child& c, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int code = -1;
    while (code == -1 && std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (code == -1) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
    }
    close(c.input);
    return code;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool recordParses(const std::string& dir) {
    rapidjson::Document d;
    d.Parse(readAll(dir + "/report_new.json").c_str());
    return d.IsObject() && d.HasMember("is_used");
}

bool waitForFile(const std::string& path, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

// Started twice from the same folder with a relative --writable, the game finds its own record
// the second time: nothing is moved aside and the tokens of the first start are still there.
TEST(RecordFolder, ARelativeWritableFolderIsTheWorkingDirectorys) {
    TempDir dir;
    const std::vector<std::string> args = {
        "--headless", "--frames", "5", "--writable", "data", "--resources", MIRAVEL_RESOURCES_DIR};
    Child first = spawn(dir.path(), args);
    ASSERT_EQ(waitFor(first, 60), 0) << readAll(first.log);
    ASSERT_TRUE(recordParses(dir.path() + "/data"));
    const std::string before = readAll(dir.path() + "/data/report_new.json");
    Child second = spawn(dir.path(), args);
    ASSERT_EQ(waitFor(second, 60), 0) << readAll(second.log);
    for (const auto& e : fs::directory_iterator(dir.path() + "/data")) {
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    }
    EXPECT_EQ(readAll(second.log).find("cannot be read"), std::string::npos);
    rapidjson::Document a, b;
    a.Parse(before.c_str());
    b.Parse(readAll(dir.path() + "/data/report_new.json").c_str());
    ASSERT_TRUE(a.IsObject() && b.IsObject());
    EXPECT_EQ(a["first_login_time"].GetInt64(), b["first_login_time"].GetInt64());
}

// Every file of a folder with its bytes and its time of change: what "nothing was written" means.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto when = fs::last_write_time(e.path()).time_since_epoch().count();
        files[e.path().filename().string()] =
            readAll(e.path().string()) + "@" + std::to_string(when);
    }
    return files;
}

// One game per record folder: while a game runs on it, a second start on the same folder (by
// its name or through a link) says so in one line naming the folder, ends with 2 and writes
// nothing; a game on its own folder is not held up, and once the first ends the folder is free.
TEST(RecordFolder, ASecondGameOnTheSameFolderSaysSoAndWritesNothing) {
    TempDir dir;
    const std::string folder = dir.path() + "/w";
    auto first = std::make_unique<DriverProcess>(std::vector<std::string>{"--writable", folder});
    ASSERT_TRUE(first->running());
    first->ok("frames 5");
    fs::create_directory_symlink(folder, dir.path() + "/link");
    const auto before = snapshot(folder);
    ASSERT_TRUE(before.count("report_new.json"));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string named;  // the folder as the line names it: as it was given
    } cases[] = {
        {"headless frames", {"--headless", "--frames", "5", "--writable", folder}, folder},
        {"the driver", {"--drive", "--writable", folder}, folder},
        {"the bot", {"--headless", "--autoplay", "classic_25", "--writable", folder}, folder},
        {"through a link",
         {"--headless", "--frames", "5", "--writable", "link"},
         dir.path() + "/link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--resources", MIRAVEL_RESOURCES_DIR});
        Child second = spawn(dir.path(), args);
        EXPECT_EQ(waitFor(second, 60), 2);
        const std::string log = readAll(second.log);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("already running"), std::string::npos) << log;
        EXPECT_NE(log.find("'" + c.named + "'"), std::string::npos) << log;
        EXPECT_EQ(snapshot(folder), before);
    }
    Child own = spawn(dir.path(), {"--headless", "--frames", "5", "--writable", "own",
                                   "--resources", MIRAVEL_RESOURCES_DIR});
    EXPECT_EQ(waitFor(own, 60), 0) << readAll(own.log);
    EXPECT_EQ(first->quit(), 0);
    first.reset();
    Child after = spawn(dir.path(), {"--headless", "--frames", "5", "--writable", folder,
                                     "--resources", MIRAVEL_RESOURCES_DIR});
    EXPECT_EQ(waitFor(after, 60), 0) << readAll(after.log);
}

TEST(RecordFolder, WithoutHomeTheGameSaysSoAndDoesNotStart) {
    TempDir dir;
    Child c =
        spawn(dir.path(), {"--headless", "--frames", "1", "--resources", MIRAVEL_RESOURCES_DIR},
              {"HOME", "XDG_DATA_HOME"});
    EXPECT_EQ(waitFor(c, 60), 1);
    EXPECT_NE(readAll(c.log).find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos)
        << readAll(c.log);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "only the log";
}

// The driver's clock moves 1/60 s with every frame: a second every 60 frames, so countdowns
// tick under the driver.
TEST(DriverClock, ASetClockMovesWithTheFrames) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    const long long start = drive.ok("clock")["now"].GetInt64();
    drive.ok("frames 59");
    EXPECT_EQ(drive.ok("clock")["now"].GetInt64(), start);
    drive.ok("frames 1");
    EXPECT_EQ(drive.ok("clock")["now"].GetInt64(), start + 1);
    drive.ok("frames 600");
    EXPECT_EQ(drive.ok("clock")["now"].GetInt64(), start + 11);
    drive.ok("clock advance 100");  // the driver's own moves come on top
    drive.ok("frames 60");
    EXPECT_EQ(drive.ok("clock")["now"].GetInt64(), start + 112);
    EXPECT_EQ(drive.quit(), 0);
}

// SIGINT and SIGTERM end every mode between frames, with the record whole: the headless loop,
// the bot, and a driver waiting for its next command.
TEST(Signals, SigintAndSigtermEndTheGameCleanly) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int signal;
    } cases[] = {
        {"headless, SIGTERM", {"--headless"}, SIGTERM},
        {"headless, SIGINT", {"--headless"}, SIGINT},
        {"autoplay, SIGTERM", {"--headless", "--autoplay", "relay_10"}, SIGTERM},
        {"driver waiting, SIGINT", {"--drive"}, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (const char* a : {"--writable", "w", "--resources", MIRAVEL_RESOURCES_DIR}) {
            args.push_back(a);
        }
        Child child = spawn(dir.path(), args);
        ASSERT_TRUE(waitForFile(dir.path() + "/w/report_new.json", 30));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child.pid, c.signal);
        const int code = waitFor(child, 20);
        // The bot reports a game it could not finish with 1; the others end with 0.
        if (c.args.size() > 1) {
            EXPECT_TRUE(code == 0 || code == 1) << code << "\n" << readAll(child.log);
        } else {
            EXPECT_EQ(code, 0) << readAll(child.log);
        }
        EXPECT_TRUE(recordParses(dir.path() + "/w"));
    }
}
