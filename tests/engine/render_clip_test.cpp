// Clipping: the clip rectangles the renderer hands the backend, the draws they cover, and the
// scrolling widgets that clip their content to their own rectangle.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/core_fixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TableView.h"

namespace {

using Clip = std::optional<mv::Rect>;

// "none" or "x y w h", so a failure reads as rectangles.
std::string text(const Clip& clip) {
    if (!clip) return "none";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g %g", clip->origin.x, clip->origin.y, clip->size.width,
                  clip->size.height);
    return buf;
}

// ---- the renderer's clip stack, straight into the recorder ----

struct Op {
    enum Kind { Push, Pop, Draw, BeginTarget, EndTarget } kind;
    mv::Rect rect;
};
Op push(float x, float y, float w, float h) {
    return {Op::Push, mv::Rect(x, y, w, h)};
}
const Op kPop{Op::Pop, {}};
const Op kDraw{Op::Draw, {}};
const Op kBegin{Op::BeginTarget, {}};
const Op kEnd{Op::EndTarget, {}};

struct StackCase {
    const char* what;
    std::vector<Op> ops;
    std::vector<std::string> clipOfEachDraw;
};

TEST(RenderClip, EveryDrawCarriesTheIntersectionOfTheClipsAroundIt) {
    const StackCase cases[] = {
        {"nested clips intersect, pops restore the outer one",
         {push(0, 0, 100, 100), kDraw, push(50, 40, 100, 100), kDraw, kPop, kDraw, kPop, kDraw},
         {"0 0 100 100", "50 40 50 60", "0 0 100 100", "none"}},
        {"clips that do not overlap leave an empty area",
         {push(0, 0, 10, 10), push(20, 30, 10, 10), kDraw},
         {"20 30 0 0"}},
        {"a pop without a push does nothing",
         {kPop, kDraw, push(0, 0, 5, 5), kPop, kPop, kDraw},
         {"none", "none"}},
        {"a render target starts unclipped and its end restores the clip around it",
         {push(0, 0, 100, 100), kBegin, kDraw, push(200, 200, 10, 10), kDraw, kEnd, kDraw, kPop,
          kDraw},
         {"none", "200 200 10 10", "0 0 100 100", "none"}},
        {"a pop inside a render target leaves the clip around the target alone",
         {push(0, 0, 100, 100), kBegin, kPop, kEnd, kDraw},
         {"0 0 100 100"}},
    };
    const mv::ColorVertex v[3];
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.what);
        mv::Renderer renderer;
        mv::HeadlessRenderer recorder;
        for (const Op& op : c.ops) {
            switch (op.kind) {
                case Op::Push:
                    renderer.pushClip(op.rect);
                    break;
                case Op::Pop:
                    renderer.popClip();
                    break;
                case Op::Draw:
                    renderer.addColorGeometry(0, mv::Primitive::Triangles, mv::BlendFunc(), v, 3);
                    break;
                case Op::BeginTarget:
                    renderer.beginTarget(0, nullptr, nullptr);
                    break;
                case Op::EndTarget:
                    renderer.endTarget(0);
                    break;
            }
        }
        renderer.render(recorder, mv::Color4F(), mv::Rect(0, 0, 1242, 2208));
        std::vector<std::string> got;
        for (const auto& g : recorder.lastFrame().geometry) got.push_back(text(g.clip));
        EXPECT_EQ(got, c.clipOfEachDraw);
        // Whatever was left pushed, the backend ends the frame unclipped.
        const auto& changes = recorder.lastFrame().clips;
        if (!changes.empty()) {
            EXPECT_EQ(text(changes.back().clip), "none");
        }
    }
}

// ---- the widgets ----

mv::Texture* atlas() {
    return mv::Texture::createFromPixels(2, 2, std::vector<uint8_t>(16, 255), "atlas");
}

// Cells hold a sprite of the shared texture that is larger than the cell, as a row's picture
// that sticks out while the row scrolls in.
class SpriteCells : public mv::TableViewDataSource {
public:
    mv::Texture* texture = nullptr;
    long count = 10;
    long raisedIndex = -1;  // this cell's sprite draws above everything (a higher global z)

    mv::Size tableCellSizeForIndex(mv::TableView*, long) override { return {300, 100}; }
    long numberOfCellsInTableView(mv::TableView*) override { return count; }
    mv::TableViewCell* tableCellAtIndex(mv::TableView*, long idx) override {
        mv::TableViewCell* cell = mv::TableViewCell::create();
        mv::Sprite* s = mv::Sprite::createWithTexture(texture);
        s->setScale(200.f);
        s->setPosition(150, 50);
        if (idx == raisedIndex) s->setGlobalZOrder(1.f);
        cell->addChild(s);
        return cell;
    }
};

class ClippingWidgets : public mvtest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        source.texture = atlas();
    }
    // Quad batches of the last frame, in drawing order, as (vertices, clip).
    std::vector<std::pair<size_t, std::string>> batches() const {
        std::vector<std::pair<size_t, std::string>> out;
        for (const auto& b : recorder.lastFrame().batches)
            out.emplace_back(b.vertices.size(), text(b.clip));
        return out;
    }
    SpriteCells source;
};

TEST_F(ClippingWidgets, TableCellsDrawInsideTheTablesRectOnScreenAndNeverBatchWithOutsiders) {
    // A scaled parent: the clip is the table's rectangle in world points.
    mv::Node* holder = mv::Node::create();
    holder->setPosition(50, 60);
    holder->setScale(2.f);
    scene->addChild(holder);
    source.raisedIndex = 9;  // the top cell, in view
    mv::TableView* table = mv::TableView::create(&source, mv::Size(300, 350));
    table->setPosition(100, 100);
    holder->addChild(table);
    table->reloadData();
    ASSERT_EQ(table->getCellsInView().size(), 4u);
    // A header of the same texture after the table: a neighbour in the command list.
    mv::Sprite* header = mv::Sprite::createWithTexture(source.texture);
    header->setPosition(600, 2000);
    scene->addChild(header);

    frames(1);
    using B = std::pair<size_t, std::string>;
    EXPECT_EQ(batches(),
              (std::vector<B>{{12, "250 260 600 700"},   // three cells, one batch
                              {4, "none"},               // the header on its own
                              {4, "250 260 600 700"}}))  // the raised sprite, sorted last
        << "clip changes: " << recorder.lastFrame().clips.size();
    EXPECT_EQ(recorder.lastFrame().clips.size(), 4u);

    // Unclipped, nothing keeps the neighbours apart any more.
    table->setClippingEnabled(false);
    frames(1);
    EXPECT_EQ(batches(), (std::vector<B>{{20, "none"}}));
    EXPECT_TRUE(recorder.lastFrame().clips.empty());
}

TEST_F(ClippingWidgets, ATableOnAPageIsClippedToBothRects) {
    mv::PageView* pages = mv::PageView::create();
    pages->setContentSize(mv::Size(600, 800));
    pages->setPosition(0, 1000);
    scene->addChild(pages);
    mv::Node* page = mv::Node::create();
    pages->addPage(page);
    // A picture on the page beside the table, and the table reaching past the page's edge.
    mv::Sprite* picture = mv::Sprite::createWithTexture(atlas());
    picture->setPosition(100, 100);
    page->addChild(picture);
    mv::TableView* table = mv::TableView::create(&source, mv::Size(300, 350));
    table->setPosition(400, 100);
    page->addChild(table);
    table->reloadData();

    frames(1);
    using B = std::pair<size_t, std::string>;
    EXPECT_EQ(batches(), (std::vector<B>{{4, "0 1000 600 800"}, {16, "400 1100 200 350"}}));
}

}  // namespace
