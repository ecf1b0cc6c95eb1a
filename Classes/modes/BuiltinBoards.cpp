/*
 * Fills the board factory by calling one registration function per mode, each defined with its
 * mode and adding that mode's creator under a catalogue key such as "Color" or "Arcade". The work
 * happens on the first call and later calls fall through. A new mode needs its include and its
 * call here before the factory can find it through this list.
 */
#include "board/BoardFactory.h"

#include "modes/ImplementContex_Yanse.h"
#include "modes/ImplementContext_Arcade.h"
#include "modes/ImplementContext_Bilayer.h"
#include "modes/ImplementContext_Bomb.h"
#include "modes/ImplementContext_Classic.h"
#include "modes/ImplementContext_Cloudy.h"
#include "modes/ImplementContext_Daozhuan.h"
#include "modes/ImplementContext_Diandao.h"
#include "modes/ImplementContext_Flash.h"
#include "modes/ImplementContext_Heart.h"
#include "modes/ImplementContext_Limit.h"
#include "modes/ImplementContext_Many_key.h"
#include "modes/ImplementContext_Practice.h"
#include "modes/ImplementContext_Racing.h"
#include "modes/ImplementContext_Relay.h"
#include "modes/ImplementContext_Rush.h"
#include "modes/ImplementContext_Shift.h"
#include "modes/ImplementContext_Shuangjiao.h"
#include "modes/ImplementContext_Variable_Speed.h"
#include "modes/ImplementContext_Variation.h"
#include "modes/ImplementContext_Zhendong.h"
#include "modes/ImplementContext_Zhuguang.h"

void registerBuiltinBoards() {
    // A local static is initialised once, even when threads race to it, so the lambda's body runs
    // on the first call and is skipped afterwards.
    static const bool done = [] {
        // These direct calls also make the linker keep each mode's object file, which a
        // self-registering global in a static library would not ensure.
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
        registerBoard_ImplementContext_Diandao();
        registerBoard_ImplementContext_Daozhuan();
        registerBoard_ImplementContext_Zhuguang();
        registerBoard_ImplementContext_Zhendong();
        registerBoard_ImplementContext_Shift();
        registerBoard_ImplementContext_Variable_Speed();
        registerBoard_ImplementContext_Practice();
        // The value carries no news; it just gives the static something to hold.
        return true;
    }();
    (void)done;
}
