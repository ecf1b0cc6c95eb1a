// A data file that is missing or damaged is named in the log with what is wrong with it, and
// the game starts all the same.

#include "controller_env.h"

#include <filesystem>
#include <functional>
#include <vector>

using namespace controller_test;
namespace fs = std::filesystem;

namespace {

class DataFilesLog : public ControllerTest {};

}  // namespace

TEST_F(DataFilesLog, EveryDamagedDataFileIsNamedWithWhatIsWrong) {
    struct Damage {
        const char* what;
        std::function<void(const std::string&)> apply;
        const char* logged;
    } damages[] = {
        {"missing", [](const std::string& p) { fs::remove(p); }, "is missing"},
        {"empty", [](const std::string& p) { writeFile(p, ""); }, "is not JSON (it is empty)"},
        {"not JSON", [](const std::string& p) { writeFile(p, "[{\"id\": "); }, "is not JSON"},
        {"an object", [](const std::string& p) { writeFile(p, "{\"id\": 1}"); },
         "has the wrong shape (a list of entries is expected)"},
        {"entries that are no objects",
         [](const std::string& p) { writeFile(p, "[1, {}, \"x\"]"); },
         "has the wrong shape (2 of its entries are not objects)"},
    };
    // The start loads the notes of a song picked at random: both note files are damaged alike.
    struct File {
        const char* named;  // as the log line names it
        std::vector<const char*> damaged;
    } files[] = {
        {"data/GameMode.json", {"GameMode.json"}},
        {"data/Music.json", {"Music.json"}},
        {"data/Language.json", {"Language.json"}},
        {"data/ColorValue.json", {"ColorValue.json"}},
        {"data/notes_", {"notes_three.json", "notes_two.json"}},
    };
    for (const File& file : files) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(file.named) + ", " + d.what);
            // A fresh player each time (the writable folder is dir_ itself), data beside it.
            for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
            const std::string data = dir_ + "/res";
            fs::copy(fixture("base"), data, fs::copy_options::recursive);
            for (const char* name : file.damaged) d.apply(data + "/data/" + name);
            GameController::purgeInstance();
            useSearchPaths({data});
            mv::takeLogLines();
            ASSERT_NE(bootController(), nullptr);
            int naming = 0;
            for (const std::string& line : mv::takeLogLines()) {
                if (line.find(file.named) == std::string::npos) continue;
                ++naming;
                EXPECT_NE(line.find(d.logged), std::string::npos) << line;
            }
            EXPECT_EQ(naming, 1);
        }
    }
}

// The shipped files are whole: a start logs none of these lines.
TEST_F(DataFilesLog, GoodDataFilesAreNotMentioned) {
    boot();
    for (const std::string& line : mv::takeLogLines()) {
        EXPECT_EQ(line.rfind("data: ", 0), std::string::npos) << line;
    }
}
