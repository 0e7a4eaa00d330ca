/*
 * Checks how a frame in pixels maps to the design space, and how window events reach the engine.
 * The first tests compute the geometry directly for given frame sizes and policies. The input
 * tests build a 1920 by 1080 headless application, hand it SDL events and compare what a touch
 * listener and a key listener wrote down. Pixels count y downwards from the top and design space
 * counts it upwards, so the mapping flips y as well as scaling it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/Application.h"
#include "engine/platform/TextInput.h"
#include "engine/render/ViewGeometry.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

// A frame and a policy with the result expected for them. The design size is part of the result
// because the two FIXED policies change it.
struct PolicyCase {
    Size frame;
    ResolutionPolicy policy;
    Size visible;
    Vec2 origin;
    Size design;
};

TEST(RenderView, PoliciesGiveVisibleSizeAndOrigin) {
    const Size d(1152, 768);
    // NO_BORDER takes the larger ratio: for 1920x1080 it is 1920 / 1152 = 1.667, so 1080 / 1.667 =
    // 648 of the height shows, and (768 - 648) / 2 = 60 is cut off below. FIXED_HEIGHT scales by
    // 1080 / 768 = 1.406 and widens the design to 1920 / 1.406 = 1365.33.
    const PolicyCase cases[] = {
        {{1152, 768}, ResolutionPolicy::NO_BORDER, {1152, 768}, {0, 0}, d},
        {{1920, 1080}, ResolutionPolicy::NO_BORDER, {1152, 648}, {0, 60}, d},
        {{800, 600}, ResolutionPolicy::NO_BORDER, {1024, 768}, {64, 0}, d},
        {{2436, 1125}, ResolutionPolicy::NO_BORDER, {1152, 532.0197f}, {0, 117.9901f}, d},
        {{576, 384}, ResolutionPolicy::NO_BORDER, {1152, 768}, {0, 0}, d},
        {{1920, 1080}, ResolutionPolicy::SHOW_ALL, {1152, 768}, {0, 0}, d},
        {{1920, 1080}, ResolutionPolicy::EXACT_FIT, {1152, 768}, {0, 0}, d},
        {{1920, 1080}, ResolutionPolicy::FIXED_HEIGHT, {1365.333f, 768}, {0, 0}, {1365.333f, 768}},
        {{800, 600}, ResolutionPolicy::FIXED_WIDTH, {1152, 864}, {0, 0}, {1152, 864}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" +
                     std::to_string(int(c.frame.height)) + " policy " +
                     std::to_string(int(c.policy)));
        ViewGeometry g = ViewGeometry::compute(c.frame, d, c.policy);
        EXPECT_NEAR(g.visible.width, c.visible.width, 0.01);
        EXPECT_NEAR(g.visible.height, c.visible.height, 0.01);
        EXPECT_NEAR(g.origin.x, c.origin.x, 0.01);
        EXPECT_NEAR(g.origin.y, c.origin.y, 0.01);
        EXPECT_NEAR(g.design.width, c.design.width, 0.01);
        EXPECT_NEAR(g.design.height, c.design.height, 0.01);
        // The visible rectangle covers exactly the frame.
        Vec2 topLeft = g.designToPixel({g.origin.x, g.origin.y + g.visible.height});
        // With y upwards, the bottom edge is at origin.y and the top edge at origin.y plus the
        // visible height.
        Vec2 bottomRight = g.designToPixel({g.origin.x + g.visible.width, g.origin.y});
        // SHOW_ALL may leave bars, so its design corners need not meet those of the frame.
        if (c.policy != ResolutionPolicy::SHOW_ALL) {
            EXPECT_NEAR(topLeft.x, 0, 0.05);
            EXPECT_NEAR(topLeft.y, 0, 0.05);
            EXPECT_NEAR(bottomRight.x, c.frame.width, 0.05);
            EXPECT_NEAR(bottomRight.y, c.frame.height, 0.05);
        }
        // The two conversions must undo each other under every policy, SHOW_ALL with its offset
        // included.
        Vec2 back = g.pixelToDesign(g.designToPixel({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

TEST(RenderView, ShowAllLetterboxesAndDegenerateFramesKeepTheDesign) {
    // The smaller ratio, 1.40625, makes the design 1152 * 1.40625 = 1620 pixels wide, which leaves
    // (1920 - 1620) / 2 = 150 on each side.
    ViewGeometry g = ViewGeometry::compute({1920, 1080}, {1152, 768}, ResolutionPolicy::SHOW_ALL);
    EXPECT_NEAR(g.viewportOffset.x, 150, 0.01);  // bars left and right
    EXPECT_NEAR(g.viewportOffset.y, 0, 0.01);
    // An empty frame would give a scale of 0 and a division by it; the whole design counts as
    // visible instead.
    ViewGeometry z = ViewGeometry::compute({0, 0}, {1152, 768}, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(z.visible, Size(1152, 768));
    EXPECT_EQ(z.origin, Vec2(0, 0));
}

// A scene-sized node that records what the platform delivers.
class RenderInput : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        app.run(scene);
        // Created once the scene is running. Its frame size gives the director the geometry that
        // the tests below expect.
        render = std::make_unique<test::HeadlessRender>(1920, 1080);
        EventDispatcher& events = app.director()->getEventDispatcher();
        TouchListener l;
        l.onBegan = [this](Touch& t) {
            record("began", t.location);
            // Returning true claims the touch, so that its moves and its end come to this listener
            // as well.
            return true;
        };
        l.onMoved = [this](Touch& t) { record("moved", t.location); };
        l.onEnded = [this](Touch& t) { record("ended", t.location); };
        target = Node::create();
        // Covers the whole design space, so touches anywhere in the visible area land on it.
        target->setContentSize({1152, 768});
        scene->addChild(target);
        events.addTouchListener(target, l);
        events.addKeyListener(target, [this](KeyCode k, bool pressed) {
            journal.push_back(std::string(k == KeyCode::Back ? "back" : "key") +
                              (pressed ? " down" : " up"));
        });
    }
    // Keys go only into the journal, so the indexes of points and journal agree only as long as no
    // key has been pressed.
    void record(const char* what, Vec2 p) {
        points.push_back(p);
        journal.push_back(what);
    }
    // Motion and button events keep their position in different members of the SDL_Event union, so
    // the type decides which one is filled. The rest stays zero, the button state of a motion too,
    // so a drag is recognised only from the press sent before it.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        render->app().handleEvent(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        render->app().handleEvent(e);
    }

    test::TestApp app;
    std::unique_ptr<test::HeadlessRender> render;
    RefPtr<Scene> scene;
    RefPtr<Node> target;
    std::vector<std::string> journal;
    std::vector<Vec2> points;
};

TEST_F(RenderInput, FrameGeometryReachesTheDirector) {
    // The same numbers as in the policy table: 1920x1080 without borders shows 648 of 768,
    // starting at 60.
    EXPECT_NEAR(app.director()->getVisibleSize().height, 648, 0.01);
    EXPECT_NEAR(app.director()->getVisibleOrigin().y, 60, 0.01);
    // A resize has to reach the director at once, without a frame in between. The larger ratio is
    // now 600 / 768 = 0.78125, so 800 / 0.78125 = 1024 of the width shows, starting at (1152 -
    // 1024) / 2 = 64.
    render->app().setFrameSize(800, 600);
    EXPECT_NEAR(app.director()->getVisibleSize().width, 1024, 0.01);
    EXPECT_NEAR(app.director()->getVisibleOrigin().x, 64, 0.01);
}

TEST_F(RenderInput, MouseBecomesTouchesInDesignSpace) {
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 960, 540);
    mouse(SDL_MOUSEMOTION, 0, 0);
    mouse(SDL_MOUSEBUTTONUP, 1920, 1080);
    // Asserted first because the checks below index points, which needs exactly these three
    // entries.
    ASSERT_EQ(journal, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_NEAR(points[0].x, 576, 0.01);  // the centre of the screen is the design centre
    EXPECT_NEAR(points[0].y, 384, 0.01);
    EXPECT_NEAR(points[1].x, 0, 0.01);  // top left: the visible area's top left, y up
    // The top of the visible area is 60 + 648 = 708, not the design height of 768.
    EXPECT_NEAR(points[1].y, 708, 0.01);
    EXPECT_NEAR(points[2].x, 1152, 0.01);
    EXPECT_NEAR(points[2].y, 60, 0.01);
}

TEST_F(RenderInput, EscapeIsBackAndTextGoesToTheFocusedField) {
    struct Field : TextInputTarget {
        std::string text;
        void insertText(const std::string& s) override { text += s; }
        void deleteBackward() override {
            // Calling pop_back on an empty string is undefined, so a backspace with no text does
            // nothing.
            if (!text.empty()) text.pop_back();
        }
    };
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(journal, (std::vector<std::string>{"back down", "back up"}));

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // SDL keeps typed text in a fixed array inside the event; snprintf stays within it and adds
    // the closing zero.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "ab");
    render->app().handleEvent(typed);  // no focus: dropped
    {
        // The inner block destroys the field while it still has the focus.
        Field field;
        TextInput::setFocus(&field);
        render->app().handleEvent(typed);
        key(SDL_KEYDOWN, SDLK_BACKSPACE);
        // "ab" less one character. Had the text sent before the focus been kept for later, more
        // would be left here.
        EXPECT_EQ(field.text, "a");
    }
    // The field went away while focused; the focus went with it.
    EXPECT_EQ(TextInput::getFocus(), nullptr);
    // Text after that must be dropped again and not sent to the destroyed field.
    render->app().handleEvent(typed);
}

TEST_F(RenderInput, ClosingTheWindowEndsTheClientWithSettingsFlushed) {
    UserDefault::getInstance()->setStringForKey("version", "1.0.04");
    std::string path = UserDefault::getInstance()->getFilePath();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before run, which takes its events from SDL's queue; without it the loop would have
    // nothing to end it.
    SDL_PushEvent(&quit);
    EXPECT_EQ(render->app().run(), 0);
    EXPECT_TRUE(app.director()->isEnded());
    // Drops the settings held in memory, so the value read next has to come from the file.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "1.0.04") << path;
}

}  // namespace
