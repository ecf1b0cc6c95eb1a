#include "modes/BuiltinBoards.h"

#include "modes/ImplementContext_Classic.h"
#include "modes/ImplementContext_Limit.h"
#include "modes/ImplementContext_Relay.h"

void registerBuiltinBoards() {
    static const bool done = [] {
        registerBoard_ImplementContext_Classic();
        registerBoard_ImplementContext_Limit();
        registerBoard_ImplementContext_Relay();
        return true;
    }();
    (void)done;
}
