// Saves the player record in a loop until it is killed: each round adds one token and saves,
// then prints "saved N" once the save has reached the disk. Started again on the same writable
// directory it first prints "start N" with the balance it read back. scripts/kill-save-test
// kills it at random moments and checks that no balance reported as saved is ever lost.
//
//   record_saver WRITABLE_DIR DATA_DIR

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WRITABLE_DIR DATA_DIR\n", argv[0]);
        return 2;
    }
    mv::setLogEcho(false);
    mv::FileUtils& files = mv::FileUtils::getInstance();
    if (!files.setWritablePath(argv[1])) {
        fprintf(stderr, "cannot use %s\n", argv[1]);
        return 2;
    }
    files.addSearchPath(argv[2]);
    GameController* gc = GameController::getInstance();
    gc->readReport();
    gc->initUser();
    gc->resetReport();
    printf("start %d\n", gc->getToken());
    fflush(stdout);
    for (;;) {
        gc->addToken(1);
        if (gc->saveReport()) {
            printf("saved %d\n", gc->getToken());
            fflush(stdout);
        }
        mv::takeLogLines();  // keep the log ring from growing the work per round
    }
}
