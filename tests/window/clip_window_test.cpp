// Clipping through the GLES2 backend: a table view's content that is larger than the table
// shows only inside it, on a window whose pixels are not square in design points, and inside
// a render texture, whose picture is drawn upside down.

// Built only with the window backend.
#ifdef MIRAVEL_HAS_WINDOW

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/TableView.h"
#include "window/WindowTestEnv.h"

namespace {

using mvtest::Pixel;

const Pixel kBlue{0, 0, 255, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};

// One cell as large as the table, holding a red square that reaches `overhang` points past
// every edge of the cell.
class OverhangingCell : public mv::TableViewDataSource {
public:
    mv::Size size;
    float overhang = 0;

    mv::Size tableCellSizeForIndex(mv::TableView*, long) override { return size; }
    long numberOfCellsInTableView(mv::TableView*) override { return 1; }
    mv::TableViewCell* tableCellAtIndex(mv::TableView*, long) override {
        mv::TableViewCell* cell = mv::TableViewCell::create();
        std::vector<uint8_t> red;
        for (int i = 0; i < 4; ++i) red.insert(red.end(), {255, 0, 0, 255});
        mv::Sprite* square =
            mv::Sprite::createWithTexture(mv::Texture::createFromPixels(2, 2, red, "red"));
        square->setScale((size.width + 2 * overhang) / 2, (size.height + 2 * overhang) / 2);
        square->setPosition(size.width / 2, size.height / 2);
        cell->addChild(square);
        return cell;
    }
};

class ClipWindow : public mvtest::WindowTest {
protected:
    void SetUp() override {
        // Half a pixel per design point across, a third up: x and y scale differently.
        ASSERT_NO_FATAL_FAILURE(openWindow(621, 736));
        ASSERT_EQ(window_.drawableSize().width, 621);
        ASSERT_EQ(window_.drawableSize().height, 736);
        scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
    }

    mv::TableView* table(OverhangingCell& source, mv::Node* parent, mv::Vec2 position) {
        mv::TableView* t = mv::TableView::create(&source, source.size);
        t->setPosition(position);
        parent->addChild(t);
        t->reloadData();
        return t;
    }
};

TEST_F(ClipWindow, ASpriteLargerThanAClippingTableShowsOnlyInsideIt) {
    OverhangingCell source;
    source.size = mv::Size(600, 600);
    source.overhang = 200;
    mv::TableView* t = table(source, scene_, {300, 600});  // x 300..900, y 600..1200

    expectPixels(frame(), {
                              {"inside, near the bottom-left corner", 312, 612, kRed},
                              {"inside, near the top-right corner", 888, 1188, kRed},
                              {"left of the table", 288, 900, kBlue},
                              {"right of the table", 912, 900, kBlue},
                              {"below the table", 600, 588, kBlue},
                              {"above the table", 600, 1212, kBlue},
                          });
    // The same frame unclipped: the square covers its whole size again.
    t->setClippingEnabled(false);
    expectPixels(frame(), {
                              {"unclipped, left of the table", 288, 900, kRed},
                              {"unclipped, above the table", 600, 1212, kRed},
                          });
}

TEST_F(ClipWindow, AClipInsideARenderTextureIsInTheTexturesOwnPoints) {
    mv::RenderTexture* canvas = mv::RenderTexture::create(600, 600);
    ASSERT_NE(canvas, nullptr);
    canvas->setPosition(300, 600);
    canvas->addChild(mv::ColorLayer::create(mv::Color4B(0, 255, 0, 255), 600, 600));
    // Low in the texture: a clip turned the wrong way up would lie high, where the square is not.
    OverhangingCell source;
    source.size = mv::Size(300, 150);
    source.overhang = 60;
    table(source, canvas, {150, 60});  // texture x 150..450, y 60..210
    scene_->addChild(canvas);

    expectPixels(frame(), {
                              {"the table in the texture", 600, 735, kRed},
                              {"below it in the texture", 600, 645, kGreen},
                              {"above it in the texture", 600, 825, kGreen},
                              {"left of it in the texture", 435, 735, kGreen},
                              {"beside the texture", 250, 735, kBlue},
                          });
}

}  // namespace

#endif  // MIRAVEL_HAS_WINDOW
