#include "modes/BuiltinBoards.h"

#include "modes/ImplementContex_Yanse.h"
#include "modes/ImplementContext_Arcade.h"
#include "modes/ImplementContext_Bilayer.h"
#include "modes/ImplementContext_Bomb.h"
#include "modes/ImplementContext_Classic.h"
#include "modes/ImplementContext_Cloudy.h"
#include "modes/ImplementContext_Flash.h"
#include "modes/ImplementContext_Heart.h"
#include "modes/ImplementContext_Limit.h"
#include "modes/ImplementContext_Many_key.h"
#include "modes/ImplementContext_Racing.h"
#include "modes/ImplementContext_Relay.h"
#include "modes/ImplementContext_Rush.h"
#include "modes/ImplementContext_Shuangjiao.h"
#include "modes/ImplementContext_Variation.h"

void registerBuiltinBoards() {
    static const bool done = [] {
        registerBoard_ImplementContext_Classic();
        registerBoard_ImplementContext_Limit();
        registerBoard_ImplementContext_Racing();
        registerBoard_ImplementContext_Relay();
        registerBoard_ImplementContext_Arcade();
        registerBoard_ImplementContext_Rush();
        registerBoard_ImplementContex_Yanse();
        registerBoard_ImplementContext_Heart();
        registerBoard_ImplementContext_Shuangjiao();
        registerBoard_ImplementContext_Flash();
        registerBoard_ImplementContext_Variation();
        registerBoard_ImplementContext_Bomb();
        registerBoard_ImplementContext_Bilayer();
        registerBoard_ImplementContext_Many_key();
        registerBoard_ImplementContext_Cloudy();
        return true;
    }();
    (void)done;
}
