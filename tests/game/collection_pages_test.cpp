// The songs and theme pages on the real game: rows named after their song, prices recoloured by
// the balance, the theme list and its preview, which falls for as long as the page is open
// without its coordinates running away, and a theme whose bar picture is missing.

#include "mainflow_env.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "collection/Color_Sprite.h"
#include "collection/UI_Songs.h"
#include "collection/UI_Theme.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"

namespace mainflow_test {
namespace {

TEST(CollectionSongRows, RowZeroIsTheLastSongAndTheTopRowTheFirst) {
    EXPECT_EQ(UI_Songs::songForRow(0, 20), 20);
    EXPECT_EQ(UI_Songs::songForRow(19, 20), 1);
    EXPECT_EQ(UI_Songs::songForRow(16, 17), 1);
    // red only above the balance
    EXPECT_TRUE(UI_Songs::priceLooksUnaffordable(300, 299));
    EXPECT_FALSE(UI_Songs::priceLooksUnaffordable(300, 300));
    EXPECT_FALSE(UI_Songs::priceLooksUnaffordable(300, 301));
    EXPECT_FALSE(UI_Songs::priceLooksUnaffordable(0, 0));
}

class CollectionPages : public MainFlowTest {
protected:
    UI_Songs* songs() const {
        return dynamic_cast<UI_Songs*>(UIManage::getInstance()->getUI(GAME_UI_SONGS * 100));
    }
    UI_Theme* theme() const {
        return dynamic_cast<UI_Theme*>(UIManage::getInstance()->getUI(GAME_UI_THEME * 100));
    }
    static mv::Color3B colourOf(const std::string& path) {
        mv::Node* n = node(path);
        return n ? n->getDisplayedColor() : mv::Color3B(1, 2, 3);
    }
    // The colours a theme hands out, as the swatches show them.
    std::set<int> themeColours(int theme) const {
        std::set<int> out;
        for (int slot = 1; slot <= 5; ++slot)
            out.insert(key(mv::Color3B(gc_->getColor(theme, slot))));
        return out;
    }
    static int key(const mv::Color3B& c) { return c.r << 16 | c.g << 8 | c.b; }
    static int swatchKey(const Color_Sprite* s) { return key(s->getSwatchSprite()->getColor()); }
};

TEST_F(CollectionPages, PricesFollowTheBalanceAsItChanges) {
    showMain();
    tapNode("musicBtn");
    runFor(1.0f);
    ASSERT_NE(songs(), nullptr);
    ASSERT_EQ(gc_->getToken(), 100);
    // Für Elise costs 300: red one coin below, white at the balance and above
    struct Step {
        int add;
        bool red;
    } steps[] = {{199, true}, {1, false}, {1, false}, {-2, true}};
    for (const Step& s : steps) {
        gc_->addToken(s.add);  // "POST_UPDATE_TOKEN" refreshes the open page
        SCOPED_TRACE(gc_->getToken());
        EXPECT_EQ(colourOf("song_6/cost_text") == mv::Color3B::RED, s.red);
        EXPECT_EQ(colourOf("song_6/cost_text") == mv::Color3B::WHITE, !s.red);
    }
    // A tap on a row names the table index it had: song 6 of 17 is row 11.
    mv::takeLogLines();
    tapNode("song_6");
    const std::vector<std::string> lines = mv::takeLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "cell touched at index: 11"), lines.end());
    EXPECT_EQ(gc_->getToken(), 299);
    EXPECT_TRUE(registered(GAME_UI_DIALOG * 100 + DIALOG_TYPE_TOKEN));
}

TEST_F(CollectionPages, ThemeListFramesTheStoredThemeAndRecolours) {
    showMain();
    tapNode("themeBtn");
    runFor(1.0f);
    UI_Theme* page = theme();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getSwatches().size(), 24u);
    // one swatch shown a row, in theme 0's black
    for (int r = 0; r < 6; ++r) {
        std::vector<Color_Sprite*> row;
        page->blocksWithRow(r, row);
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(
            std::count_if(row.begin(), row.end(), [](Color_Sprite* s) { return s->isVisible(); }),
            1);
        for (Color_Sprite* s : row) {
            if (s->isVisible()) {
                EXPECT_EQ(s->getSwatchSprite()->getColor(), mv::Color3B::BLACK);
            }
        }
    }
    EXPECT_TRUE(node("theme_0/selected_frame")->isVisible());
    EXPECT_FALSE(node("theme_1/selected_frame")->isVisible());

    for (int pass = 0; pass < 2; ++pass) {  // the second tap on the chosen theme keeps it
        tapNode("theme_1");
        frames(1);
        EXPECT_EQ(gc_->selectedColor(), 1);
        EXPECT_EQ(page->getPreviewTheme(), 1);
        EXPECT_FALSE(node("theme_0/selected_frame")->isVisible());
        EXPECT_TRUE(node("theme_1/selected_frame")->isVisible());
        const std::set<int> colours = themeColours(1);
        for (Color_Sprite* s : page->getSwatches()) {
            if (s->isVisible()) {
                EXPECT_TRUE(colours.count(swatchKey(s)));
            }
        }
    }
    tapNode("close_btn");
    runFor(1.0f);
    EXPECT_EQ(theme(), nullptr);
}

TEST_F(CollectionPages, PreviewFallsForAsLongAsItIsOpenWithinBoundedCoordinates) {
    showMain();
    tapNode("themeBtn");
    runFor(0.5f);
    UI_Theme* page = theme();
    ASSERT_NE(page, nullptr);
    tapNode("theme_1");
    mv::Node* grid = page->getColorDisplay();
    ASSERT_NE(grid, nullptr);
    const float h = grid->getContentSize().height / 4;
    const std::set<int> colours = themeColours(1);

    // An hour of the page left open (a frame at a time, as the scheduler would call it). On
    // screen every swatch keeps inside one cycle of the grid, and so do the numbers behind it.
    std::set<int> steps;
    for (int frame = 0; frame < 216000; ++frame) {  // an hour
        page->update(kFrame);
        steps.insert(page->getColorStep());
        if (frame % 997 != 0) continue;
        ASSERT_LE(grid->getPositionY(), 0.f);
        ASSERT_GT(grid->getPositionY(), -6 * h);
        for (Color_Sprite* s : page->getSwatches()) {
            const float onScreen = s->getPositionY() + grid->getPositionY();
            ASSERT_GE(onScreen, -h - UI_Theme::kScrollPerFrame);
            ASSERT_LT(onScreen, 6 * h);
            ASSERT_LT(std::abs(s->getPositionY()), 13 * h);
        }
    }
    EXPECT_EQ(steps, (std::set<int>{1, 2, 3, 4, 5}));
    // Every row still shows one swatch, in the theme's colours, on whole steps of the grid.
    for (int r = 0; r < 6; ++r) {
        std::vector<Color_Sprite*> row;
        page->blocksWithRow(r, row);
        EXPECT_EQ(
            std::count_if(row.begin(), row.end(), [](Color_Sprite* s) { return s->isVisible(); }),
            1);
        for (Color_Sprite* s : row) {
            if (s->isVisible()) {
                EXPECT_TRUE(colours.count(swatchKey(s)));
            }
        }
    }
    EXPECT_EQ(std::fmod(grid->getPositionY(), UI_Theme::kScrollPerFrame), 0.f);
}

// The shipped themes and one more, whose bar picture the atlas does not have.
class ThemeWithoutBar : public CollectionPages {
protected:
    void SetUp() override {
        setUpEnv("mvthemebar");
        useSearchPaths({std::string(MIRAVEL_FIXTURES_DIR) + "/collection", MIRAVEL_RESOURCES_DIR});
        attachScreen();
        gc_ = bootController();
        mv::takeLogLines();
    }
};

TEST_F(ThemeWithoutBar, ShowsAnEmptyBarAndSaysSo) {
    ASSERT_EQ(gc_->getAllColorSize(), 10);
    showMain();
    tapNode("themeBtn");
    runFor(0.5f);
    UI_Theme* page = theme();
    ASSERT_NE(page, nullptr);
    mv::TableView* list = page->getTable();
    ASSERT_NE(list, nullptr);

    mv::takeLogLines();
    list->setContentOffset(list->minContainerOffset());  // the end of the list
    frames(1);
    auto* bar = dynamic_cast<mv::Sprite*>(node("theme_9/color_bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTexture(), nullptr);
    EXPECT_EQ(bar->getSpriteFrameName(), "");
    std::vector<std::string> lines = mv::takeLogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("theme 9 has no bar picture res/images/image_color_bar_9.png") !=
               std::string::npos;
    }));
    auto* eight = dynamic_cast<mv::Sprite*>(node("theme_8/color_bar"));
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->getSpriteFrameName(), "res/images/image_color_bar_8.png");

    // Back and forth: reused cells show the bar of the theme they now hold, or none.
    list->setContentOffset(list->maxContainerOffset());
    frames(1);
    ASSERT_NE(node("theme_0/color_bar"), nullptr);
    EXPECT_EQ(dynamic_cast<mv::Sprite*>(node("theme_0/color_bar"))->getSpriteFrameName(),
              "res/images/image_color_bar_0.png");
    list->setContentOffset(list->minContainerOffset());
    frames(1);
    bar = dynamic_cast<mv::Sprite*>(node("theme_9/color_bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTexture(), nullptr);

    // it can still be chosen
    tapNode("theme_9");
    EXPECT_EQ(gc_->selectedColor(), 9);
    EXPECT_TRUE(node("theme_9/selected_frame")->isVisible());
}

}  // namespace
}  // namespace mainflow_test
