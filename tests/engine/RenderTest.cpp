// Drawing through the SDL render context into an offscreen picture, checked pixel by pixel.
//
// Most cases use a 100 x 100 design area on a 100 x 100 picture, so one design unit is one pixel:
// design (x, y) is pixel column x, row 99 - y (rows count down from the top).
#include "engine/backends/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "support/TestAtlas.h"

using namespace engine;

namespace {

const Size kSquare(100, 100);

// A width x height texture of one colour.
RefPtr<Texture> solidTexture(int w, int h, Color4B c) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture::createFromPixels(w, h, px.data(), w * 4);
}

// A texture whose left half is `left` and right half `right`.
RefPtr<Texture> twoToneTexture(int w, int h, Color4B left, Color4B right) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = x < w / 2 ? left : right;
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return Texture::createFromPixels(w, h, px.data(), w * 4);
}

// The smallest picture node: the whole texture at its pixel size, anchored in the middle.
class Picture : public Node {
public:
    static RefPtr<Picture> create(RefPtr<Texture> texture) {
        auto p = makeRef<Picture>();
        p->texture_ = std::move(texture);
        p->setContentSize(
            Size(static_cast<float>(p->texture_->getPixelsWide()), static_cast<float>(p->texture_->getPixelsHigh())));
        p->setAnchorPoint(Vec2(0.5f, 0.5f));
        return p;
    }
    void draw(RenderContext& r, const DrawState& s) override {
        const Size& cs = getContentSize();
        Rect all(0, 0, cs.width, cs.height);
        r.drawTexture(*texture_, all, false, all, s.nodeToWorld, s.color, s.opacity);
    }

private:
    RefPtr<Texture> texture_;
};

// A region of an atlas texture, as a picture of the region's (unturned) size.
class AtlasPiece : public Node {
public:
    static RefPtr<AtlasPiece> create(RefPtr<Texture> atlas, Rect source, bool rotated) {
        auto p = makeRef<AtlasPiece>();
        p->atlas_ = std::move(atlas);
        p->source_ = source;
        p->rotated_ = rotated;
        p->setContentSize(source.size);
        p->setAnchorPoint(Vec2(0.5f, 0.5f));
        return p;
    }
    void draw(RenderContext& r, const DrawState& s) override {
        r.drawTexture(*atlas_, source_, rotated_, Rect(Vec2(0, 0), source_.size), s.nodeToWorld, s.color, s.opacity);
    }

private:
    RefPtr<Texture> atlas_;
    Rect source_;
    bool rotated_ = false;
};

// A w x h texture whose pixel (x, y) (top left origin) is colour(x, y).
template <class F>
RefPtr<Texture> paintedTexture(int w, int h, F colour) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = colour(x, y);
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return Texture::createFromPixels(w, h, px.data(), w * 4);
}

RefPtr<Picture> picture(RefPtr<Texture> t, Vec2 at) {
    auto p = Picture::create(std::move(t));
    p->setPosition(at);
    return p;
}

// Expects the picture's pixel at (x, y) to be `want` per channel within `tolerance`.
::testing::AssertionResult pixelNear(const OffscreenRenderer& r, int x, int y, Color4B want, int tolerance = 2) {
    Color4B got = r.pixel(x, y);
    auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << " not " << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b);
}

const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = OffscreenRenderer::create(100, 100);
        ASSERT_TRUE(target);
        root = Node::create();
    }
    void render() { target->render(*root, kSquare); }

    std::unique_ptr<OffscreenRenderer> target;
    RefPtr<Node> root;
};

TEST_F(RenderTest, AnchorPlacesThePictureAroundItsPosition) {
    struct Case {
        Vec2 anchor;
        int left, top;  // expected pixel of the picture's top left corner (20 x 10 picture at (50, 50))
    };
    const Case cases[] = {
        {{0, 0}, 50, 40},  // lower left at the position: spans design y 50..60 = rows 40..49
        {{0.5f, 0.5f}, 40, 45},
        {{1, 1}, 30, 50},
        {{1, 0}, 30, 40},
    };
    for (const Case& c : cases) {
        root->removeAllChildren();
        auto p = picture(solidTexture(20, 10, kRed), Vec2(50, 50));
        p->setAnchorPoint(c.anchor);
        root->addChild(p);
        render();
        SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        EXPECT_TRUE(pixelNear(*target, c.left, c.top, kRed));
        EXPECT_TRUE(pixelNear(*target, c.left + 19, c.top + 9, kRed));
        EXPECT_TRUE(pixelNear(*target, c.left - 1, c.top, kBlack));
        EXPECT_TRUE(pixelNear(*target, c.left + 20, c.top + 9, kBlack));
        EXPECT_TRUE(pixelNear(*target, c.left, c.top - 1, kBlack));
        EXPECT_TRUE(pixelNear(*target, c.left + 19, c.top + 10, kBlack));
    }
}

TEST_F(RenderTest, RotationTurnsTheQuadClockwiseAroundTheAnchor) {
    // A 60 x 10 bar, red on the left and blue on the right, centred at (50, 50).
    auto bar = picture(twoToneTexture(60, 10, kRed, kBlue), Vec2(50, 50));
    root->addChild(bar);

    bar->setRotation(90);  // clockwise: the right (blue) end goes down the screen
    render();
    EXPECT_TRUE(pixelNear(*target, 50, 25, kRed)) << "left end now at the top";
    EXPECT_TRUE(pixelNear(*target, 50, 75, kBlue)) << "right end now at the bottom";
    EXPECT_TRUE(pixelNear(*target, 25, 50, kBlack)) << "where the unrotated bar was";
    EXPECT_TRUE(pixelNear(*target, 75, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 42, 50, kBlack)) << "the bar is 10 wide now";

    bar->setRotation(45);  // the right end goes down and right
    render();
    EXPECT_TRUE(pixelNear(*target, 65, 65, kBlue));
    EXPECT_TRUE(pixelNear(*target, 35, 35, kRed));
    EXPECT_TRUE(pixelNear(*target, 65, 35, kBlack));
    EXPECT_TRUE(pixelNear(*target, 35, 65, kBlack));
    EXPECT_EQ(target->context().lastFrameStats().geometryQuads, 1);
    EXPECT_EQ(target->context().lastFrameStats().copies, 0);
}

TEST_F(RenderTest, QuarterTurnsAndMirrorsLandTheSameThroughCopiesAndGeometry) {
    // A 20 x 10 picture with quadrants red (top left), blue (top right), green (bottom left) and
    // white (bottom right), centred at (50, 50).
    auto quadrants = paintedTexture(20, 10, [](int x, int y) {
        if (y < 5) return x < 10 ? kRed : kBlue;
        return x < 10 ? kGreen : kWhite;
    });
    struct Case {
        float rotation, scaleX, scaleY;
        Color4B tl, tr, bl, br;  // the colours in the quadrants of the box it covers
    };
    const Case cases[] = {
        {0, 1, 1, kRed, kBlue, kGreen, kWhite},   {90, 1, 1, kGreen, kRed, kWhite, kBlue},
        {180, 1, 1, kWhite, kGreen, kBlue, kRed}, {270, 1, 1, kBlue, kWhite, kRed, kGreen},
        {0, -1, 1, kBlue, kRed, kWhite, kGreen},  {0, 1, -1, kGreen, kWhite, kRed, kBlue},
        {90, -1, 1, kWhite, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        for (float nudge : {0.0f, 0.01f}) {  // exact quarter turns are copies; nudged ones geometry
            root->removeAllChildren();
            auto p = picture(quadrants, Vec2(50, 50));
            p->setRotation(c.rotation + nudge);
            p->setScale(c.scaleX, c.scaleY);
            root->addChild(p);
            render();
            SCOPED_TRACE(::testing::Message()
                         << "rotation " << c.rotation + nudge << " scale " << c.scaleX << "," << c.scaleY);
            const bool upright = static_cast<int>(c.rotation) % 180 != 0;  // 10 wide, 20 high
            const int l = upright ? 47 : 42, r = upright ? 52 : 57, t = upright ? 42 : 46, b = upright ? 57 : 53;
            EXPECT_TRUE(pixelNear(*target, l, t, c.tl));
            EXPECT_TRUE(pixelNear(*target, r, t, c.tr));
            EXPECT_TRUE(pixelNear(*target, l, b, c.bl));
            EXPECT_TRUE(pixelNear(*target, r, b, c.br));
            EXPECT_EQ(target->context().lastFrameStats().copies, nudge == 0 ? 1 : 0);
        }
    }
}

TEST_F(RenderTest, ScaleGrowsThePictureAroundTheAnchor) {
    auto p = picture(solidTexture(10, 10, kGreen), Vec2(50, 50));
    p->setScale(3.0f, 2.0f);  // 30 x 20 centred: columns 35..64, rows 40..59
    root->addChild(p);
    render();
    EXPECT_TRUE(pixelNear(*target, 36, 41, kGreen));
    EXPECT_TRUE(pixelNear(*target, 63, 58, kGreen));
    EXPECT_TRUE(pixelNear(*target, 33, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 66, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 50, 38, kBlack));
    EXPECT_TRUE(pixelNear(*target, 50, 61, kBlack));
}

TEST_F(RenderTest, TintMultipliesAndOpacityBlendsOverWhatIsBelow) {
    struct Case {
        Color3B tint;
        uint8_t opacity;
        bool rotated;      // the geometry path instead of a plain copy
        Color4B expected;  // over a white background
    };
    const Case cases[] = {
        {{255, 0, 0}, 255, false, {255, 0, 0, 255}},
        {{255, 255, 255}, 128, false, {255, 255, 255, 255}},  // white over white stays white
        {{0, 0, 255}, 128, false, {127, 127, 255, 255}},
        {{0, 0, 0}, 64, false, {191, 191, 191, 255}},
        {{0, 0, 255}, 128, true, {127, 127, 255, 255}},
        {{0, 0, 0}, 64, true, {191, 191, 191, 255}},
    };
    for (const Case& c : cases) {
        root->removeAllChildren();
        root->addChild(LayerColor::create(kWhite, 100, 100));
        auto p = picture(solidTexture(40, 40, kWhite), Vec2(50, 50));
        p->setColor(c.tint);
        p->setOpacity(c.opacity);
        if (c.rotated) p->setRotation(180);
        root->addChild(p);
        render();
        SCOPED_TRACE(::testing::Message() << "opacity " << int(c.opacity) << (c.rotated ? " rotated" : ""));
        EXPECT_TRUE(pixelNear(*target, 50, 50, c.expected, 3));
        EXPECT_TRUE(pixelNear(*target, 5, 5, kWhite));
    }
}

TEST_F(RenderTest, StraightAlphaInThePictureItself) {
    // A half-transparent red texel over green: straight alpha blends to (128, 127, 0).
    root->addChild(LayerColor::create(kGreen, 100, 100));
    root->addChild(picture(solidTexture(20, 20, Color4B(255, 0, 0, 128)), Vec2(50, 50)));
    render();
    EXPECT_TRUE(pixelNear(*target, 50, 50, Color4B(128, 127, 0, 255)));
}

TEST_F(RenderTest, AtlasRegionsPlainAndStoredTurned) {
    // Atlas 40 x 20: columns 0..9 a region stored turned (10 x 20 texels for a 20 x 10 picture
    // whose quadrants are red top left, blue top right, green bottom left, white bottom right;
    // turned clockwise these sit green, red / white, blue); columns 20..39 a plain yellow region.
    const Color4B yellow(255, 255, 0, 255);
    auto atlas = paintedTexture(40, 20, [&](int x, int y) {
        if (x >= 20) return yellow;
        if (x >= 10) return Color4B(0, 0, 0, 0);
        if (y < 10) return x < 5 ? kGreen : kRed;
        return x < 5 ? kWhite : kBlue;
    });
    for (float rotation : {0.0f, 360.0f, 0.001f}) {  // 0.001: through the geometry path
        root->removeAllChildren();
        auto turned = AtlasPiece::create(atlas, Rect(0, 0, 20, 10), true);
        turned->setPosition(50, 50);  // columns 40..59, rows 45..54
        turned->setRotation(rotation);
        auto plain = AtlasPiece::create(atlas, Rect(20, 0, 20, 20), false);
        plain->setPosition(20, 20);
        plain->setRotation(rotation);
        root->addChild(turned);
        root->addChild(plain);
        render();
        SCOPED_TRACE(::testing::Message() << "rotation " << rotation);
        EXPECT_TRUE(pixelNear(*target, 42, 46, kRed));
        EXPECT_TRUE(pixelNear(*target, 57, 46, kBlue));
        EXPECT_TRUE(pixelNear(*target, 42, 53, kGreen));
        EXPECT_TRUE(pixelNear(*target, 57, 53, kWhite));
        EXPECT_TRUE(pixelNear(*target, 12, 72, yellow));
        EXPECT_TRUE(pixelNear(*target, 27, 87, yellow));
        EXPECT_TRUE(pixelNear(*target, 8, 80, kBlack));
    }
}

TEST_F(RenderTest, ZOrderDecidesWhatIsOnTop) {
    struct Case {
        int redZ, greenZ;
        bool redFirst;  // red added before green
        Color4B top;
    };
    const Case cases[] = {
        {1, 0, true, kRed},   {1, 0, false, kRed},
        {0, 1, true, kGreen}, {0, 0, true, kGreen},  // equal: the later one on top
        {0, 0, false, kRed},  {-1, 0, false, kGreen},
    };
    for (const Case& c : cases) {
        root->removeAllChildren();
        auto red = picture(solidTexture(30, 30, kRed), Vec2(45, 50));
        auto green = picture(solidTexture(30, 30, kGreen), Vec2(55, 50));
        if (c.redFirst) {
            root->addChild(red, c.redZ);
            root->addChild(green, c.greenZ);
        } else {
            root->addChild(green, c.greenZ);
            root->addChild(red, c.redZ);
        }
        render();
        SCOPED_TRACE(::testing::Message() << "red z " << c.redZ << ", green z " << c.greenZ);
        EXPECT_TRUE(pixelNear(*target, 50, 50, c.top)) << "overlap";
        EXPECT_TRUE(pixelNear(*target, 32, 50, kRed)) << "red alone";
        EXPECT_TRUE(pixelNear(*target, 68, 50, kGreen)) << "green alone";
    }
}

TEST_F(RenderTest, ChildrenBelowZeroAreDrawnUnderTheirParent) {
    auto parent = picture(solidTexture(20, 20, kRed), Vec2(50, 50));
    auto below = picture(solidTexture(40, 40, kBlue), Vec2(10, 10));  // centred on the parent's middle
    parent->addChild(below, -1);
    root->addChild(parent);
    render();
    EXPECT_TRUE(pixelNear(*target, 50, 50, kRed));
    EXPECT_TRUE(pixelNear(*target, 35, 50, kBlue));
}

TEST_F(RenderTest, ADimmingLayerOfAlpha140DarkensWhatIsUnder) {
    root->addChild(LayerColor::create(kWhite, 100, 100));
    root->addChild(picture(solidTexture(20, 20, kRed), Vec2(20, 20)));
    root->addChild(LayerColor::create(Color4B(0, 0, 0, 140), 100, 100));
    render();
    // 255 * (255 - 140) / 255 = 115
    EXPECT_TRUE(pixelNear(*target, 80, 20, Color4B(115, 115, 115, 255)));
    EXPECT_TRUE(pixelNear(*target, 20, 80, Color4B(115, 0, 0, 255)));
}

TEST_F(RenderTest, ExactFitStretchesTheDesignAreaToAnotherAspect) {
    // The real design area (750 x 1334) on a wide 200 x 100 picture: x scales by 0.2667, y by 0.075.
    auto wide = OffscreenRenderer::create(200, 100);
    ASSERT_TRUE(wide);
    root->addChild(LayerColor::create(kRed, 375, 667));                            // the lower left quarter
    auto square = picture(solidTexture(150, 400, kGreen), Vec2(562.5f, 1000.5f));  // the upper right quarter's middle
    root->addChild(square);
    wide->render(*root, Size(750, 1334));
    EXPECT_TRUE(pixelNear(*wide, 1, 98, kRed));
    EXPECT_TRUE(pixelNear(*wide, 98, 51, kRed));
    EXPECT_TRUE(pixelNear(*wide, 102, 75, kBlack));
    EXPECT_TRUE(pixelNear(*wide, 50, 48, kBlack));
    // 150 x 400 design units become 40 x 30 pixels around (150, 25).
    EXPECT_TRUE(pixelNear(*wide, 131, 11, kGreen));
    EXPECT_TRUE(pixelNear(*wide, 168, 38, kGreen));
    EXPECT_TRUE(pixelNear(*wide, 127, 25, kBlack));
    EXPECT_TRUE(pixelNear(*wide, 172, 25, kBlack));
    EXPECT_TRUE(pixelNear(*wide, 150, 7, kBlack));
    EXPECT_TRUE(pixelNear(*wide, 150, 42, kBlack));
}

TEST_F(RenderTest, QuadsOfOnePictureGoOutInOneBatch) {
    auto shared = solidTexture(8, 8, kRed);
    auto other = solidTexture(8, 8, kGreen);
    struct Case {
        const char* what;
        bool alternate;  // every second quad from the other picture
        float rotation;
        int geometryCalls, geometryQuads, copies;
    };
    const Case cases[] = {
        {"rotated, one picture", false, 30, 1, 16, 0},
        {"rotated, two pictures alternating", true, 30, 16, 16, 0},
        {"axis-aligned", false, 0, 0, 0, 16},
    };
    for (const Case& c : cases) {
        root->removeAllChildren();
        for (int i = 0; i < 16; ++i) {
            auto p = picture(c.alternate && i % 2 ? other : shared, Vec2(10.0f + 5 * i, 50));
            p->setRotation(c.rotation);
            root->addChild(p);
        }
        render();
        const auto& s = target->context().lastFrameStats();
        EXPECT_EQ(s.geometryCalls, c.geometryCalls) << c.what;
        EXPECT_EQ(s.geometryQuads, c.geometryQuads) << c.what;
        EXPECT_EQ(s.copies, c.copies) << c.what;
    }
}

TEST_F(RenderTest, ANewVersionOfThePixelsIsUploadedAgain) {
    auto tex = solidTexture(20, 20, kRed);
    root->addChild(picture(tex, Vec2(50, 50)));
    render();
    EXPECT_EQ(target->context().lastFrameStats().texturesMade, 1);
    render();
    EXPECT_EQ(target->context().lastFrameStats().texturesMade, 0) << "kept between frames";

    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(blue);
    SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    ASSERT_TRUE(tex->replaceWithSurface(blue));
    SDL_FreeSurface(blue);
    render();
    EXPECT_EQ(target->context().lastFrameStats().texturesMade, 1);
    EXPECT_TRUE(pixelNear(*target, 50, 50, kBlue));
}

TEST_F(RenderTest, APictureDrawnByTwoTargetsOutlivesBoth) {
    auto tex = solidTexture(20, 20, kRed);
    auto node = picture(tex, Vec2(50, 50));
    {
        auto other = OffscreenRenderer::create(100, 100);
        ASSERT_TRUE(other);
        other->render(*node, kSquare);
        target->render(*node, kSquare);  // each target keeps a copy of its own
        other->render(*node, kSquare);
        EXPECT_EQ(other->context().lastFrameStats().texturesMade, 0) << "drawing in turn uploads nothing again";
        EXPECT_TRUE(pixelNear(*other, 50, 50, kRed));
    }
    target->render(*node, kSquare);  // the slot still holds the other target's copy, its target gone
    EXPECT_EQ(target->context().lastFrameStats().texturesMade, 0);
    EXPECT_TRUE(pixelNear(*target, 50, 50, kRed));
    target = OffscreenRenderer::create(100, 100);  // the old one goes with its copy
    ASSERT_TRUE(target);
    target->render(*node, kSquare);
    EXPECT_EQ(target->context().lastFrameStats().texturesMade, 1);
    EXPECT_TRUE(pixelNear(*target, 50, 50, kRed));
}

TEST_F(RenderTest, ClipsNestByIntersection) {
    SdlRenderContext& ctx = target->context();
    ctx.beginFrame(kSquare);
    ctx.pushClip(Rect(10, 10, 50, 50));
    ctx.pushClip(Rect(30, 30, 50, 50));  // together: design 30..60 = columns 30..59, rows 40..69
    ctx.fillRect(Rect(0, 0, 100, 100), AffineTransform::identity(), kRed);
    ctx.popClip();
    ctx.popClip();
    ctx.fillRect(Rect(0, 0, 5, 5), AffineTransform::identity(), kGreen);  // unclipped again
    ctx.endFrame();
    SDL_RenderPresent(ctx.renderer());
    EXPECT_TRUE(pixelNear(*target, 31, 41, kRed));
    EXPECT_TRUE(pixelNear(*target, 58, 68, kRed));
    EXPECT_TRUE(pixelNear(*target, 28, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 50, 38, kBlack));
    EXPECT_TRUE(pixelNear(*target, 61, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 50, 71, kBlack));
    EXPECT_TRUE(pixelNear(*target, 2, 97, kGreen));
}

TEST_F(RenderTest, TurnedColourLayersAreFilledWhereTheyLand) {
    // 60 x 10 at (20, 45), turned clockwise around its lower left corner.
    auto layer = LayerColor::create(kBlue, 60, 10);
    layer->setPosition(20, 45);
    root->addChild(layer);

    layer->setRotation(90);  // now design x 20..30, y -15..45: still a plain rectangle fill
    render();
    EXPECT_TRUE(pixelNear(*target, 25, 70, kBlue));
    EXPECT_TRUE(pixelNear(*target, 25, 97, kBlue));
    EXPECT_TRUE(pixelNear(*target, 25, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 45, 50, kBlack)) << "where the unturned layer would be";
    EXPECT_EQ(target->context().lastFrameStats().fills, 1);

    layer->setRotation(30);  // its middle (30, 5) lands at about (48.5, 34.3)
    render();
    EXPECT_TRUE(pixelNear(*target, 48, 65, kBlue));
    EXPECT_TRUE(pixelNear(*target, 48, 50, kBlack));
    EXPECT_EQ(target->context().lastFrameStats().fills, 0);
    EXPECT_EQ(target->context().lastFrameStats().geometryQuads, 1);
}

TEST_F(RenderTest, SpritesShowTheirFrameOfTheAtlas) {
    // Atlas 30 x 10: red, green, blue squares of 10; the sprite shows the green one, doubled.
    auto atlas = paintedTexture(30, 10, [](int x, int) { return x < 10 ? kRed : x < 20 ? kGreen : kBlue; });
    auto sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(10, 0, 10, 10)));
    ASSERT_TRUE(sprite);
    sprite->setPosition(50, 50);
    sprite->setScale(2);  // columns 40..59, rows 40..59
    root->addChild(sprite);
    render();
    EXPECT_TRUE(pixelNear(*target, 41, 41, kGreen));
    EXPECT_TRUE(pixelNear(*target, 58, 58, kGreen));
    EXPECT_TRUE(pixelNear(*target, 38, 50, kBlack));
    EXPECT_TRUE(pixelNear(*target, 61, 50, kBlack));
}

// The box around the pixels brighter than half in the picture, as {left, top, right, bottom}.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
};

Ink inkBox(const OffscreenRenderer& r) {
    Ink ink;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            if (r.pixel(x, y).r < 128) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

const char* const kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// The shortcuts for cheaper pictures (no blending for opaque pictures, no clear under a covering
// background, stretching a background or a region drawn at one size once) draw exactly the pixels
// the plain way draws.
TEST(RenderShortcutsTest, DrawTheSamePixelsAsThePlainWay) {
    Headless headless;
    const auto gradient = [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>((x * y) % 251),
                       255);
    };
    RefPtr<Texture> background = paintedTexture(37, 61, gradient);
    RefPtr<Texture> glass = paintedTexture(9, 9, [](int x, int y) {
        return Color4B(200, static_cast<uint8_t>(x * 20), 40, static_cast<uint8_t>(40 + y * 20));
    });
    RefPtr<Texture> tile = paintedTexture(12, 8, gradient);
    struct Case {
        const char* name;
        int w, h;
        std::function<void(Node& root)> build;
        int clears;           // with the shortcuts
        int stretchedCopies;  // with the shortcuts
    } cases[] = {
        {"a background over the window, a see-through picture on it", 123, 217,
         [&](Node& root) {
             auto bg = picture(background, Vec2(50, 50));
             bg->setScale(100.0f / 37, 100.0f / 61);
             root.addChild(bg);
             root.addChild(picture(glass, Vec2(30, 60)));
         },
         0, 1},
        {"a faded background is blended (stretched once all the same) and the clear stays", 90, 160,
         [&](Node& root) {
             auto bg = picture(background, Vec2(50, 50));
             bg->setScale(100.0f / 37, 100.0f / 61);
             bg->setOpacity(180);
             root.addChild(bg);
         },
         1, 1},
        {"an opaque picture partly off the edge", 100, 100,
         [&](Node& root) {
             auto t = picture(tile, Vec2(5, 50));
             t->setScale(3.3f);
             root.addChild(t);
         },
         1, 0},
        {"a tinted opaque picture inside", 100, 100,
         [&](Node& root) {
             auto t = picture(tile, Vec2(40, 40));
             t->setScale(2.5f, 1.7f);
             t->setColor(Color3B(200, 100, 50));
             root.addChild(t);
         },
         1, 1},
        {"a turned opaque picture", 100, 100,
         [&](Node& root) {
             auto t = picture(tile, Vec2(50, 50));
             t->setScale(2);
             t->setRotation(90);
             root.addChild(t);
         },
         1, 0},
        {"an opaque colour over the window, a picture on it", 77, 131,
         [&](Node& root) {
             root.addChild(LayerColor::create(Color4B(250, 240, 230, 255), 100, 100));
             root.addChild(picture(glass, Vec2(50, 50)));
         },
         0, 0},
        {"see-through regions of an atlas, stretched once the atlas is on the renderer", 100, 100,
         [&](Node& root) {
             auto a = AtlasPiece::create(glass, Rect(1, 1, 6, 5), false);
             a->setPosition(30, 30);
             a->setScale(2.3f);
             root.addChild(a);
             auto b = AtlasPiece::create(glass, Rect(3, 2, 5, 7), false);
             b->setPosition(70, 60);
             b->setScale(3.1f, 1.9f);
             root.addChild(b);
         },
         1, 2},
        {"a colour layer over a background", 64, 64,
         [&](Node& root) {
             auto bg = picture(background, Vec2(50, 50));
             bg->setScale(100.0f / 37, 100.0f / 61);
             root.addChild(bg);
             root.addChild(LayerColor::create(Color4B(0, 0, 0, 140), 60, 40));
         },
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pixels[2];
        for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
            auto target = OffscreenRenderer::create(c.w, c.h);
            ASSERT_TRUE(target);
            target->context().setShortcuts(shortcuts == 1);
            target->context().setClearColor(Color4B(255, 0, 255, 255));
            auto root = Node::create();
            c.build(*root);
            target->render(*root, kSquare);
            target->render(*root, kSquare);  // the second frame draws from what the first kept
            const SDL_Surface* s = target->surface();
            pixels[shortcuts].assign(static_cast<const char*>(s->pixels),
                                     static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h));
            if (shortcuts) {
                EXPECT_EQ(target->context().lastFrameStats().clears, c.clears);
                EXPECT_EQ(target->context().lastFrameStats().stretchedCopies, c.stretchedCopies);
            }
        }
        EXPECT_TRUE(pixels[0] == pixels[1]) << "the shortcuts changed the picture";
    }
}

// A region whose size changes from frame to frame (a pulse, a panel popping in) is drawn the same
// as the plain way in every frame and not stretched while it changes, nor in the first frames
// after it settles; held at one size a while, it is stretched from then on.
TEST(RenderShortcutsTest, APulsingRegionLooksTheSameInEveryFrame) {
    Headless headless;
    // One atlas for each target: a picture drawn by two contexts in turn is uploaded by each anew.
    const auto paint = [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 15), static_cast<uint8_t>(y * 15), 120,
                       static_cast<uint8_t>(60 + x * 10));
    };
    RefPtr<Texture> atlases[2] = {paintedTexture(16, 16, paint), paintedTexture(16, 16, paint)};
    std::unique_ptr<OffscreenRenderer> targets[2] = {OffscreenRenderer::create(100, 100),
                                                     OffscreenRenderer::create(100, 100)};
    targets[0]->context().setShortcuts(false);
    RefPtr<Node> roots[2];
    RefPtr<AtlasPiece> pieces[2];
    for (int i = 0; i < 2; ++i) {
        roots[i] = Node::create();
        pieces[i] = AtlasPiece::create(atlases[i], Rect(2, 2, 10, 10), false);
        pieces[i]->setPosition(50, 50);
        roots[i]->addChild(pieces[i]);
    }
    std::vector<int> stretched;
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        std::string pixels[2];
        for (int i = 0; i < 2; ++i) {
            pieces[i]->setScale(2.0f + 0.37f * static_cast<float>(std::min(frame, 8)));
            targets[i]->render(*roots[i], kSquare);
            const SDL_Surface* s = targets[i]->surface();
            pixels[i].assign(static_cast<const char*>(s->pixels),
                             static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h));
        }
        EXPECT_TRUE(pixels[0] == pixels[1]);
        stretched.push_back(targets[1]->context().lastFrameStats().stretchedCopies);
    }
    std::vector<int> expected(20, 0);
    std::fill(expected.begin() + 15, expected.end(), 1);  // the eighth frame at the last size on
    EXPECT_EQ(stretched, expected);
}

// A picture file is decoded when it is first drawn, not when it is loaded, and once uploaded it
// lets go of its decoded pixels; reading a pixel later decodes the file again.
// A box that draws its children clipped to itself (as a page view does), anchored at its lower
// left corner.
class ClipBox : public Node {
public:
    static RefPtr<ClipBox> create(Size size) {
        auto box = makeRef<ClipBox>();
        box->setContentSize(size);
        return box;
    }
    int visit(RenderContext* renderer, const DrawState& inherited) override {
        if (!renderer) return Node::visit(renderer, inherited);
        const Size s = getContentSize();
        renderer->pushClip((inherited.nodeToWorld * getNodeToParentTransform()).apply(Rect(0, 0, s.width, s.height)));
        const int visited = Node::visit(renderer, inherited);
        renderer->popClip();
        return visited;
    }
};

// The first pixel where two pictures of one size differ, as "x,y: r,g,b,a vs r,g,b,a"; empty
// when they are the same.
std::string firstDifference(const OffscreenRenderer& a, const OffscreenRenderer& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Color4B p = a.pixel(x, y), q = b.pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
                return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) + "," +
                       std::to_string(p.g) + "," + std::to_string(p.b) + "," + std::to_string(p.a) + " vs " +
                       std::to_string(q.r) + "," + std::to_string(q.g) + "," + std::to_string(q.b) + "," +
                       std::to_string(q.a);
            }
        }
    }
    return {};
}

// Three frames touching each other in an atlas, every pixel different: the first see-through in
// places, the second opaque, the third faint.
const std::vector<testsupport::TestFrame> kPageFrames = {
    {"page_a.png", 23, 31}, {"page_b.png", 23, 31}, {"page_c.png", 23, 31}};
SDL_Color pagePixel(int frame, int x, int y) {
    const auto v = [](int n) { return static_cast<Uint8>(n % 256); };
    const Uint8 alpha = frame == 1 ? 255 : frame == 0 ? v(120 + x * 41 + y * 13) : v(20 + x * 3 + y);
    return SDL_Color{v(x * 53 + y * 7 + frame * 90), v(y * 37 + x * 3 + 40), v((x ^ y) * 19 + frame * 30), alpha};
}

// The frames of an atlas loaded with a picture of each frame's own draw what the frames of the
// shared picture draw, pixel for pixel: scaled up and down, faded, and moved across a clip's
// edges in steps of a fraction of a pixel (a page sliding into a page view).
TEST(AtlasFramePicturesTest, DrawTheSamePixelsAsTheSharedPicture) {
    Headless headless;
    testsupport::ScratchResources res;
    res.writeAtlas("res/pages", kPageFrames, 0, pagePixel);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/pages.plist"));
    std::vector<RefPtr<SpriteFrame>> shared, own;
    for (const auto& f : kPageFrames) shared.push_back(cache.getSpriteFrameByName(f.name));
    cache.removeSpriteFrames();
    TextureCache::getInstance().removeTextureForKey("res/pages.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/pages.plist", SpriteFrameCache::AtlasPicture::PerFrame));
    for (const auto& f : kPageFrames) own.push_back(cache.getSpriteFrameByName(f.name));
    for (std::size_t i = 0; i < own.size(); ++i) {
        ASSERT_TRUE(shared[i] && own[i]);
        EXPECT_TRUE(own[i]->getTexture()->isRegionOfFile());
        EXPECT_EQ(own[i]->getRect().size, shared[i]->getRect().size);
        EXPECT_EQ(own[i]->getOriginalSize(), shared[i]->getOriginalSize());
        EXPECT_FALSE(own[i]->getTexture()->hasPixelsInMemory()) << "decoded when drawn";
        // Its region with the margin around it, as far as the atlas goes.
        const int m = SpriteFrameCache::kRegionMargin;
        const int left = std::max(0, static_cast<int>(shared[i]->getRect().getMinX()) - m);
        EXPECT_EQ(own[i]->getRect().getMinX(), shared[i]->getRect().getMinX() - static_cast<float>(left));
        const Texture& mine = *own[i]->getTexture();
        const Texture& atlas = *shared[i]->getTexture();
        for (int y = 0; y < mine.getPixelsHigh(); y += 5) {
            for (int x = 0; x < mine.getPixelsWide(); ++x) {
                ASSERT_EQ(mine.getPixelRGBA(x, y), atlas.getPixelRGBA(left + x, std::max(0, 1 - m) + y));
            }
        }
        mine.releasePixels();
    }
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("res/pages.png"), nullptr)
        << "the whole picture is not kept";

    // Design 100 x 100 on 73 x 91 pixels: every copy is scaled.
    const Size design(100, 100);
    auto sharedTarget = OffscreenRenderer::create(73, 91), ownTarget = OffscreenRenderer::create(73, 91);
    ASSERT_TRUE(sharedTarget && ownTarget);
    struct Scene {
        RefPtr<Node> root;
        RefPtr<Sprite> page;
    };
    auto scene = [&](const RefPtr<SpriteFrame>& frame) {
        Scene s{Node::create(), Sprite::createWithSpriteFrame(frame)};
        auto floor = picture(solidTexture(100, 100, Color4B(90, 160, 40, 255)), Vec2(50, 50));
        s.root->addChild(floor);
        auto box = ClipBox::create(Size(37, 45));
        box->setPosition(31, 27);
        s.root->addChild(box);
        box->addChild(s.page);
        return s;
    };
    int compared = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        Scene a = scene(shared[i]), b = scene(own[i]);
        for (float scale : {0.57f, 1.0f, 1.46f}) {
            for (uint8_t opacity : {uint8_t{255}, uint8_t{140}}) {
                for (float x = -22; x <= 60; x += 0.73f) {
                    for (Scene* s : {&a, &b}) {
                        s->page->setScale(scale);
                        s->page->setOpacity(opacity);
                        s->page->setPosition(x, 22.3f + x / 5);
                    }
                    sharedTarget->render(*a.root, design);
                    ownTarget->render(*b.root, design);
                    const std::string diff = firstDifference(*sharedTarget, *ownTarget);
                    ASSERT_EQ(diff, "") << "frame " << i << " at x " << x << ", scale " << scale << ", opacity "
                                        << int(opacity);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 600);
}

// A picture that lands wholly outside the clip is left out before it is even made ready (a page
// of a page view off to the side is not decoded); one that reaches a single pixel into it is
// drawn, and one that only touches the clip's edge is not, however the clip's edge is rounded.
TEST(AtlasFramePicturesTest, PicturesClippedAwayAreNotMadeReady) {
    Headless headless;
    testsupport::ScratchResources res;
    res.writeAtlas("res/pages", kPageFrames, 0, pagePixel);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/pages.plist", SpriteFrameCache::AtlasPicture::PerFrame));
    auto target = OffscreenRenderer::create(100, 100);
    ASSERT_TRUE(target);
    auto root = Node::create();
    auto box = ClipBox::create(Size(23, 31));
    box->setPosition(10, 10);
    root->addChild(box);
    auto shown = Sprite::createWithSpriteFrameName("page_a.png");
    auto next = Sprite::createWithSpriteFrameName("page_b.png");
    ASSERT_TRUE(shown && next);
    shown->setAnchorPoint(Vec2(0, 0));
    next->setAnchorPoint(Vec2(0, 0));
    box->addChild(shown);
    box->addChild(next);
    const Texture& nextPicture = *next->getTexture();
    // Reaching into the box by half a pixel, its first column shows there.
    next->setPosition(22.5f, 0);
    target->render(*root, kSquare);
    const SDL_Color first = pagePixel(1, 0, 30);
    EXPECT_TRUE(pixelNear(*target, 32, 99 - 10, Color4B(first.r, first.g, first.b, 255), 0));

    // With the box at 10.6 its clip, rounded to whole pixels, ends at column 34 and takes in
    // column 33, where a next page only touching the box's edge would start: such a page lies
    // outside the box and is not drawn; one reaching a tenth of a pixel into it is.
    struct Step {
        float boxX;  // where the box stands
        float x;     // where the next page starts, right of the box's left edge
        bool drawn;  // whether it is drawn
    } steps[] = {{10, 23.2f, false}, {10, 40, false},       {10, -24.5f, false}, {10, 22.5f, true},
                 {10, -22.5f, true}, {10.6f, 23.0f, false}, {10.6f, 22.9f, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "box at " << step.boxX << ", page at " << step.x);
        box->setPosition(step.boxX, 10);
        next->setPosition(step.x, 0);
        nextPicture.backendData.reset();
        target->render(*root, kSquare);
        EXPECT_EQ(nextPicture.backendData != nullptr, step.drawn);
        EXPECT_EQ(target->context().lastFrameStats().copies, step.drawn ? 2 : 1);
    }
}

// A frame's own picture not drawn for a while is let go of by the renderer and made again, the
// same, in the frame it is drawn again; a whole picture file is kept however long it is not drawn.
TEST(AtlasFramePicturesTest, PicturesNotDrawnForAWhileAreLetGoOf) {
    Headless headless;
    testsupport::ScratchResources res;
    res.writeAtlas("res/pages", kPageFrames, 0, pagePixel);
    res.writeAtlas("res/whole", kPageFrames, 0, pagePixel);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/pages.plist", SpriteFrameCache::AtlasPicture::PerFrame));
    auto own = Sprite::createWithSpriteFrameName("page_a.png");
    ASSERT_TRUE(own);
    auto whole = Sprite::createWithTexture(TextureCache::getInstance().addImage("res/whole.png"));
    ASSERT_TRUE(whole);
    auto target = OffscreenRenderer::create(100, 100);
    ASSERT_TRUE(target);
    auto root = Node::create();
    for (const RefPtr<Sprite>& s : {own, whole}) {
        s->setScale(1.3f);
        root->addChild(s);
    }
    own->setPosition(30, 40);
    whole->setPosition(60, 60);
    target->render(*root, kSquare);
    EXPECT_GE(target->context().lastFrameStats().texturesMade, 2);
    // Where a picture is not decoded straight into the renderer's texture (no libpng), a scaled
    // region is stretched once in the frame after its picture reached the renderer: a second
    // frame makes every copy there is to make.
    target->render(*root, kSquare);
    const Color4B shown = target->pixel(30, 59);

    struct Step {
        const char* what;
        int frames;      // frames drawn with both sprites hidden
        int released;    // textures let go of in the last of them
        bool madeAgain;  // whether textures are made when both are shown again
    } steps[] = {
        {"hidden for a moment", static_cast<int>(SdlRenderContext::kFramesBeforeRelease) - 1, 0, false},
        {"hidden for a while", static_cast<int>(SdlRenderContext::kFramesBeforeRelease), 1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        own->setVisible(false);
        whole->setVisible(false);
        int released = 0;
        for (int i = 0; i < step.frames; ++i) {
            target->render(*root, kSquare);
            released += target->context().lastFrameStats().texturesReleased;
        }
        EXPECT_EQ(released, step.released);
        EXPECT_EQ(target->context().lastFrameStats().texturesReleased, step.released);
        own->setVisible(true);
        whole->setVisible(true);
        target->render(*root, kSquare);
        EXPECT_EQ(target->context().lastFrameStats().texturesMade > 0, step.madeAgain);
        EXPECT_EQ(target->pixel(30, 59), shown) << "drawn the same in the frame it shows again";
    }
}

// The frames of an atlas with a picture per drawn frame that a frame draws first are left out of
// it, made together in one pass over the file at its end, and the frame is drawn again whole: the
// same pixels as the shared picture's frames. The file's small frames not drawn yet come along in
// that pass; a large one is made only when drawn. A frame made is kept however long it then goes
// undrawn.
TEST(AtlasFramePicturesTest, FramesFirstDrawnTogetherAreMadeInOnePassOverTheFile) {
    Headless headless;
    testsupport::ScratchResources res;
    std::vector<testsupport::TestFrame> frames = kPageFrames;
    frames.push_back({"page_large.png", 140, 130});
    res.writeAtlas("res/pages", frames, 0, pagePixel);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/pages.plist"));
    auto sharedA = Sprite::createWithSpriteFrameName("page_a.png");
    auto sharedB = Sprite::createWithSpriteFrameName("page_b.png");
    cache.removeSpriteFrames();
    TextureCache::getInstance().removeTextureForKey("res/pages.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/pages.plist", SpriteFrameCache::AtlasPicture::DrawnFrames));
    auto ownA = Sprite::createWithSpriteFrameName("page_a.png");
    auto ownB = Sprite::createWithSpriteFrameName("page_b.png");
    RefPtr<SpriteFrame> undrawn = cache.getSpriteFrameByName("page_c.png");
    RefPtr<SpriteFrame> large = cache.getSpriteFrameByName("page_large.png");
    ASSERT_TRUE(sharedA && sharedB && ownA && ownB && undrawn && large);
    EXPECT_TRUE(ownA->getSpriteFrame()->getTexture()->isRegionOfFile());
    EXPECT_FALSE(ownA->getSpriteFrame()->getTexture()->letsGoWhenUndrawn());

    auto scene = [](const RefPtr<Sprite>& a, const RefPtr<Sprite>& b) {
        auto root = Node::create();
        root->addChild(picture(solidTexture(100, 100, Color4B(90, 160, 40, 255)), Vec2(50, 50)));
        a->setPosition(30, 40);
        a->setScale(1.3f);
        b->setPosition(65, 60);
        b->setScale(0.8f);
        b->setOpacity(170);
        root->addChild(a);
        root->addChild(b);
        return root;
    };
    auto sharedRoot = scene(sharedA, sharedB), ownRoot = scene(ownA, ownB);
    auto sharedTarget = OffscreenRenderer::create(91, 87), ownTarget = OffscreenRenderer::create(91, 87);
    ASSERT_TRUE(sharedTarget && ownTarget);
    sharedTarget->render(*sharedRoot, kSquare);
    ownTarget->render(*ownRoot, kSquare);
    const SdlRenderContext::FrameStats& stats = ownTarget->context().lastFrameStats();
    EXPECT_TRUE(stats.drawnAgain);
    EXPECT_EQ(stats.filesDecodedTogether, 1);
    EXPECT_EQ(stats.texturesMade, 4) << "the floor, the two frames drawn and the small one not drawn";
    EXPECT_EQ(firstDifference(*sharedTarget, *ownTarget), "") << "the frame drawn again shows everything";
    EXPECT_NE(undrawn->getTexture()->backendData, nullptr) << "a small frame comes along";
    EXPECT_EQ(large->getTexture()->backendData, nullptr) << "a large frame is made when drawn";

    ownTarget->render(*ownRoot, kSquare);
    EXPECT_FALSE(ownTarget->context().lastFrameStats().drawnAgain);
    EXPECT_EQ(ownTarget->context().lastFrameStats().filesDecodedTogether, 0);

    ownA->setVisible(false);
    ownB->setVisible(false);
    int released = 0;
    for (uint64_t i = 0; i <= SdlRenderContext::kFramesBeforeRelease; ++i) {
        ownTarget->render(*ownRoot, kSquare);
        released += ownTarget->context().lastFrameStats().texturesReleased;
    }
    EXPECT_EQ(released, 0) << "an atlas's frames are kept";
    ownA->setVisible(true);
    ownB->setVisible(true);
    sharedTarget->render(*sharedRoot, kSquare);
    ownTarget->render(*ownRoot, kSquare);
    EXPECT_EQ(ownTarget->context().lastFrameStats().filesDecodedTogether, 0);
    EXPECT_EQ(firstDifference(*sharedTarget, *ownTarget), "");
}

// A large region of a picture file drawn at one size is kept only as its stretched copy: drawn at
// another size, it is made again from its file. A small one (a piece that pulses now and then)
// keeps its full-size copy. Either way every frame shows what the plain way shows.
TEST(AtlasFramePicturesTest, ALargeRegionKeepsOnlyItsStretchedCopy) {
    Headless headless;
    testsupport::ScratchResources res;
    const std::vector<testsupport::TestFrame> frames = {{"large.png", 190, 180}, {"small.png", 30, 20}};
    res.writeAtlas("res/sizes", frames, 0, pagePixel);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/sizes.plist", SpriteFrameCache::AtlasPicture::DrawnFrames));
    struct Case {
        const char* frame;
        float scale;
        bool madeAgain;  // when drawn at another size once settled
    } cases[] = {{"large.png", 0.4f, true}, {"small.png", 2.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        auto plain = OffscreenRenderer::create(100, 100), target = OffscreenRenderer::create(100, 100);
        ASSERT_TRUE(plain && target);
        plain->context().setShortcuts(false);
        auto sprite = Sprite::createWithSpriteFrameName(c.frame);
        auto twin = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_TRUE(sprite && twin);
        auto root = Node::create(), twinRoot = Node::create();
        root->addChild(sprite);
        twinRoot->addChild(twin);
        for (int frame = 0; frame < 5; ++frame) {
            SCOPED_TRACE(frame);
            const float scale = frame < 4 ? c.scale : c.scale * 1.25f;
            for (const RefPtr<Sprite>& s : {sprite, twin}) {
                s->setPosition(50, 50);
                s->setScale(scale);
            }
            target->render(*root, kSquare);
            plain->render(*twinRoot, kSquare);
            EXPECT_EQ(firstDifference(*plain, *target), "");
            const SdlRenderContext::FrameStats& stats = target->context().lastFrameStats();
            if (frame == 2) {
                EXPECT_EQ(stats.stretchedCopies, 1) << "stretched once held at one size";
            }
            if (frame == 4) {
                EXPECT_EQ(stats.texturesMade > 0, c.madeAgain);
            }
        }
    }
}

TEST(RenderShortcutsTest, PicturesFromFilesAreDecodedWhenDrawnAndLetGoOfAfterwards) {
    Headless headless;
    enginetest::TempDir dir;
    RefPtr<Texture> made = paintedTexture(20, 10, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 25), 90, 255);
    });
    ASSERT_EQ(IMG_SavePNG(made->getSurface(), dir.file("pic.png").c_str()), 0);
    RefPtr<Texture> file = Texture::createDeferred(dir.file("pic.png"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getPixelsWide(), 20);
    EXPECT_EQ(file->getPixelsHigh(), 10);
    EXPECT_FALSE(file->hasPixelsInMemory()) << "the size comes from the header";
    EXPECT_TRUE(file->canDecodeAgain());

    auto target = OffscreenRenderer::create(100, 100);
    auto root = Node::create();
    auto p = picture(file, Vec2(50, 50));
    p->setScale(3);
    root->addChild(p);
    target->render(*root, kSquare);
    EXPECT_FALSE(file->hasPixelsInMemory()) << "the renderer holds the picture now";
    const Color4B drawn = target->pixel(50, 50);
    target->render(*root, kSquare);
    EXPECT_EQ(target->pixel(50, 50), drawn) << "drawn again from the renderer's copy";
    EXPECT_EQ(target->context().lastFrameStats().texturesMade, 0);
    EXPECT_EQ(file->getPixelRGBA(3, 4), made->getPixelRGBA(3, 4)) << "decoded again when asked";
    EXPECT_TRUE(file->hasPixelsInMemory());
    EXPECT_EQ(file->getVersion(), 1u) << "decoding again is not a new picture";

    // Decoded at once, a picture file may still be let go of once uploaded.
    RefPtr<Texture> eager = Texture::createFromFile(dir.file("pic.png"));
    ASSERT_TRUE(eager);
    EXPECT_TRUE(eager->hasPixelsInMemory());
    EXPECT_TRUE(eager->canDecodeAgain());

    // A label's pixels are its own: never let go of.
    RefPtr<Texture> own = paintedTexture(4, 4, [](int, int) { return kRed; });
    EXPECT_FALSE(own->canDecodeAgain());
    own->releasePixels();
    EXPECT_TRUE(own->hasPixelsInMemory());

    // A file whose body is damaged is found out when first drawn: logged once, nothing drawn.
    std::string bytes;
    {
        std::ifstream in(dir.file("pic.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(40);
    {
        std::ofstream out(dir.file("cut.png"), std::ios::binary);
        out << bytes;
    }
    RefPtr<Texture> cut = Texture::createDeferred(dir.file("cut.png"));
    ASSERT_TRUE(cut) << "the header is whole";
    enginetest::LogCapture log;
    EXPECT_EQ(cut->getPixels(), nullptr);
    EXPECT_EQ(cut->getPixels(), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);

    // Drawn, such a file is not decoded into the renderer's texture either: the same one line,
    // and the picture leaves what is below it as it was.
    RefPtr<Texture> cutDrawn = Texture::createDeferred(dir.file("cut.png"));
    ASSERT_TRUE(cutDrawn);
    auto broken = Node::create();
    auto brokenPicture = picture(cutDrawn, Vec2(50, 50));
    brokenPicture->setScale(3);
    broken->addChild(brokenPicture);
    const Color4B before = target->pixel(50, 50);
    log.lines.clear();
    target->render(*broken, kSquare);
    target->render(*broken, kSquare);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_NE(target->pixel(50, 50), before) << "the clear shows, not the last frame's picture";
    EXPECT_EQ(target->pixel(50, 50), target->pixel(5, 5));
}

TEST(LabelRenderTest, TheTextIsDrawnInsideTheLabelsBox) {
    auto target = OffscreenRenderer::create(200, 100);
    ASSERT_TRUE(target);
    const Size design(200, 100);
    auto root = Node::create();
    auto label = Label::createWithTTF("Tarrow 棋", kFont, 24);
    ASSERT_TRUE(label);
    if (!label->hasFont()) GTEST_SKIP() << "font not installed: " << kFont;
    root->addChild(label);
    struct Case {
        Vec2 anchor, position;
    };
    const Case cases[] = {{{0.5f, 0.5f}, {100, 50}}, {{0, 0}, {5, 5}}, {{1, 1}, {195, 95}}};
    for (const Case& c : cases) {
        label->setAnchorPoint(c.anchor);
        label->setPosition(c.position);
        target->render(*root, design);
        SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        Rect box = label->getBoundingBox();  // design units = pixels here, y up
        const int left = static_cast<int>(box.getMinX()), right = static_cast<int>(box.getMaxX());
        const int top = 100 - static_cast<int>(box.getMaxY()), bottom = 100 - static_cast<int>(box.getMinY());
        Ink ink = inkBox(*target);
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.left, left - 1);
        EXPECT_LE(ink.right, right);
        EXPECT_GE(ink.top, top - 1);
        EXPECT_LE(ink.bottom, bottom);
        EXPECT_GE(ink.right - ink.left, 0.8 * box.size.width) << "the text fills its box across";
        EXPECT_GE(ink.bottom - ink.top, 0.5 * box.size.height);
    }
}

TEST(LabelRenderTest, AlignmentPlacesTheTextWithinItsDimensions) {
    auto target = OffscreenRenderer::create(200, 100);
    ASSERT_TRUE(target);
    auto root = Node::create();
    auto label = Label::createWithTTF("Hi", kFont, 30, Size(180, 80), TextHAlignment::LEFT, TextVAlignment::TOP);
    ASSERT_TRUE(label);
    if (!label->hasFont()) GTEST_SKIP() << "font not installed: " << kFont;
    label->setPosition(100, 50);  // the box spans columns 10..189, rows 10..89
    root->addChild(label);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int minCentre, maxCentre;  // where the middle of the ink may be across
        bool nearTop;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 10, 45, true},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 155, 189, true},
        {TextHAlignment::CENTER, TextVAlignment::BOTTOM, 92, 108, false},
    };
    for (const Case& c : cases) {
        label->setAlignment(c.h, c.v);
        target->render(*root, Size(200, 100));
        Ink ink = inkBox(*target);
        SCOPED_TRACE(::testing::Message() << "alignment " << static_cast<int>(c.h) << "," << static_cast<int>(c.v));
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 189);
        EXPECT_GE((ink.left + ink.right) / 2, c.minCentre);
        EXPECT_LE((ink.left + ink.right) / 2, c.maxCentre);
        if (c.nearTop) {
            EXPECT_LT(ink.top, 30);
        } else {
            EXPECT_GT(ink.bottom, 70);
        }
    }
}

TEST(ScreenshotTest, TheRunningSceneIsWrittenAsPng) {
    Headless headless;
    enginetest::TempDir dir;
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 375, 1334));  // left half blue
    headless.director()->runWithScene(scene);
    headless.step();
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(Screenshot::renderToPng(*headless.director(), 75, 133, path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->w, 75);
    EXPECT_EQ(loaded->h, 133);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(rgba);
    auto at = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(10, 60), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(60, 60), Color4B(0, 0, 0, 255));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST(ScreenshotTest, AnUnwritablePathIsAFailure) {
    auto root = Node::create();
    enginetest::LogCapture log;
    EXPECT_FALSE(Screenshot::renderToPng(*root, kSquare, 10, 10, "/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.contains("cannot write"));
    EXPECT_FALSE(OffscreenRenderer::create(0, 10));
}

}  // namespace
