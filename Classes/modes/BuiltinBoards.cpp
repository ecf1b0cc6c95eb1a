#include "modes/BuiltinBoards.h"

#include "modes/ImplementContext_Arcade.h"
#include "modes/ImplementContext_Classic.h"
#include "modes/ImplementContext_Limit.h"
#include "modes/ImplementContext_Racing.h"
#include "modes/ImplementContext_Relay.h"
#include "modes/ImplementContext_Rush.h"

void registerBuiltinBoards() {
    static const bool done = [] {
        registerBoard_ImplementContext_Classic();
        registerBoard_ImplementContext_Limit();
        registerBoard_ImplementContext_Racing();
        registerBoard_ImplementContext_Relay();
        registerBoard_ImplementContext_Arcade();
        registerBoard_ImplementContext_Rush();
        return true;
    }();
    (void)done;
}
