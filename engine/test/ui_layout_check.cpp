// Every layout file in the repository loads, and every widget a screen binds is in its
// layout with the kind the screen expects. Screens list their bindings in
// res/ui/bindings/<feature>.json.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/LayoutReader.h"
#include "tests/support/TestApp.h"

namespace engine::ui {
namespace {

namespace fs = std::filesystem;

// Exercises the layout checker on the repository's real files, then on small files with known
// mistakes written to a temporary folder. Bindings flow from JSON, and in one test from declare()
// calls, into a LayoutBindings, which checkLayouts compares with the layouts it loads for a 1152 x
// 768 screen. The report's problem list and two counters are what the checker tests assert on; the
// last test stops at the problems that loadDirectory returns. joined() indents such lists for
// failure messages.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

TEST(UiLayoutCheck, EveryLayoutInTheRepositoryMatchesWhatScreensBind) {
    test::TestApp app;
    LayoutReader::clearCache();
    FileUtils* files = FileUtils::getInstance();
    // As the client searches: built-in resources, and the generated placeholder art.
    files->addSearchPath("res/");
    // getenv gives null when the variable is unset, and the path is then left out.
    if (const char* generated = std::getenv("MORA_GENERATED_RES")) files->addSearchPath(generated);
    const std::string uiDir = files->getResourceRoot() + "res/ui";

    LayoutBindings bindings;
    std::vector<std::string> problems = bindings.loadDirectory(uiDir + "/bindings");
    // An EXPECT, so a bad bindings file does not hide the layout problems: both lists come out of
    // one run.
    EXPECT_TRUE(problems.empty()) << "bindings files:\n" << joined(problems);

    LayoutCheckReport report = checkLayouts(uiDir, bindings, Size(1152, 768));
    EXPECT_TRUE(report.ok()) << report.problems.size() << " problem(s):\n"
                             << joined(report.problems);
    // An empty problem list would also result from checking nothing, so the counters are compared
    // with the layout files found and the bindings declared.
    EXPECT_EQ(report.layoutsLoaded, layoutNamesIn(uiDir).size());
    size_t declared = 0;
    for (const auto& [layout, list] : bindings.all()) declared += list.size();
    EXPECT_EQ(report.bindingsChecked, declared);
}

class UiLayoutCheckFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LayoutReader::clearCache();
        // The trailing slash matters, because the tests append "ui" and "ui/bindings" to this
        // string directly.
        root_ = app_.tempDir() + "/res/";
        FileUtils::getInstance()->addSearchPath(root_);
    }
    void write(const std::string& rel, const std::string& text) {
        fs::path p = fs::path(root_) / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the code under test reads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    test::TestApp app_;
    std::string root_;
};

TEST_F(UiLayoutCheckFixture, ReportsMissingWidgetsWrongKindsMissingLayoutsAndBrokenFiles) {
    write("ui/main/MainScene.json", R"({"root": {"kind": "Layout", "children": [
        {"kind": "Button", "name": "Close_Button"},
        {"kind": "ListView", "name": "Skill_List"},
        {"kind": "Text", "name": "Gold_Label"}]}})");
    write("ui/main/Broken.json",
          R"({"root": {"kind": "Layout", "children": [{"kind": "Buton"}]}})");
    // Not layouts: the check skips the bindings folder.
    write("ui/bindings/main.json", R"({"ui/main/MainScene": {"Close_Button": "Button"}})");

    LayoutBindings bindings;
    EXPECT_TRUE(bindings.loadDirectory(root_ + "ui/bindings").empty());
    // Adds to the entry main.json already made for this layout, so MainScene ends up with four
    // bindings.
    bindings.declare("ui/main/MainScene", {{"Skill_List", "ScrollView"},  // a list is a scroll view
                                           {"Gold_Label", "TextAtlas"},   // wrong kind
                                           {"Power_Label", "TextAtlas"}});  // missing
    bindings.declare("ui/main/Gone", {{"X", "Button"}});

    LayoutCheckReport report = checkLayouts(root_ + "ui", bindings, Size(1152, 768));
    EXPECT_EQ(report.layoutsLoaded, 1u);
    // Close_Button from the file plus three declared here; the binding in Gone is not counted,
    // having no layout to be checked against.
    EXPECT_EQ(report.bindingsChecked, 4u);
    // One problem each for Broken, Gold_Label, Power_Label and Gone. Close_Button matches exactly,
    // and Skill_List passes because a ListView satisfies ScrollView.
    ASSERT_EQ(report.problems.size(), 4u) << joined(report.problems);
    auto has = [&report](const std::string& text) {
        for (const auto& p : report.problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    // A node without a name is shown by its index among its siblings, hence root/#0.
    EXPECT_TRUE(
        has("ui/main/Broken.json: node root/#0 (Buton): property 'kind' names an unknown kind "
            "'Buton'"));
    EXPECT_TRUE(has(
        "ui/main/MainScene: the screen binds 'Gold_Label' as TextAtlas but the layout has a Text"));
    EXPECT_TRUE(
        has("ui/main/MainScene: the screen binds 'Power_Label' (TextAtlas) but the layout has no "
            "such widget"));
    EXPECT_TRUE(has("ui/main/Gone: screens bind 1 widget(s) in it but no layout file"));
}

TEST_F(UiLayoutCheckFixture, BadBindingsFilesAreReported) {
    // Three different faults: an unknown kind, a list where an object belongs, and JSON cut off in
    // the middle.
    write("ui/bindings/a.json", R"({"ui/main/MainScene": {"Close_Button": "Buttn"}})");
    write("ui/bindings/b.json", R"({"ui/main/MainScene": ["Close_Button"]})");
    write("ui/bindings/c.json", R"({"ui/main/MainScene": )");
    LayoutBindings bindings;
    std::vector<std::string> problems = bindings.loadDirectory(root_ + "ui/bindings");
    ASSERT_EQ(problems.size(), 3u) << joined(problems);
    // The indexes rely on problems coming back in file name order, one for each file.
    EXPECT_NE(problems[0].find("a.json: ui/main/MainScene / Close_Button"), std::string::npos);
    EXPECT_NE(problems[1].find("b.json"), std::string::npos);
    EXPECT_NE(problems[2].find("c.json: not valid JSON"), std::string::npos);
}

}  // namespace
}  // namespace engine::ui
