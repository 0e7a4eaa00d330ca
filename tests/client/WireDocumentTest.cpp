// docs/wire.md against what the two sides actually speak: the ops the service registers and
// the client sends, the change kinds the client reads and the service writes, and the events
// the service raises. A name missing from the document, or a documented op or kind neither
// side speaks any more, fails the test by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <stdlib.h>

#include "native/store/StoreChanges.h"
#include "server/ServerLog.h"
#include "server/Service.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

fs::path sourceRoot() {
    const char* root = std::getenv("MORA_RES_ROOT");
    return root ? fs::path(root) : fs::path(".");
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the document's tables list: the first cell of every row of an "op" table (a package
// row, `"package" code 105`, stands for "package:105") and of every "kind" table.
struct WireDocument {
    Names ops, kinds;
    std::string text;
};

WireDocument readDocument() {
    WireDocument doc;
    doc.text = readFile(sourceRoot() / "docs/wire.md");
    std::istringstream lines(doc.text);
    std::string line, table;
    const std::regex quoted("\"([^\"]+)\"");
    const std::regex package("^\"package\" code (\\d+)$");
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '|') {
            table.clear();
            continue;
        }
        const size_t end = line.find('|', 1);
        std::string cell = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        if (table.empty()) {
            table = cell;  // the header row names the table
            continue;
        }
        if (cell.empty() || cell[0] != '"') continue;  // the separator row, an HTTP endpoint
        Names* into = table == "op" ? &doc.ops : table == "kind" ? &doc.kinds : nullptr;
        if (!into) continue;
        std::smatch m;
        if (std::regex_match(cell, m, package)) {
            into->insert("package:" + m[1].str());
            continue;
        }
        for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), stop; it != stop; ++it)
            into->insert((*it)[1].str());
    }
    return doc;
}

// The first capture of the pattern over every source file below the folders, the test
// folders left out.
Names scanSources(std::initializer_list<const char*> folders, const std::regex& pattern) {
    Names found;
    for (const char* folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(sourceRoot() / folder)) {
            const std::string path = entry.path().generic_string();
            if (!entry.is_regular_file() || entry.path().extension() != ".cpp" ||
                path.find("/test/") != std::string::npos)
                continue;
            const std::string text = readFile(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), stop; it != stop; ++it)
                found.insert((*it)[1].str());
        }
    }
    return found;
}

// The ops of a service started on a fresh data directory.
Names serviceOps() {
    mserver::ServerLog::setQuiet(true);
    std::string pattern = (fs::temp_directory_path() / "mora-wire-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    const fs::path dir = pattern;
    mserver::Service::Options options;
    options.dataDir = dir;
    options.lookupPort = 0;
    options.loginPort = 0;
    options.gamePorts = {0};
    options.passwordLimits = mserver::PasswordHasher::minimal();
    options.hashThreads = 1;
    Names ops;
    {
        mserver::Service service(options);
        EXPECT_TRUE(service.start());
        for (auto& op : service.requestNames()) ops.insert(op);
        service.stop();
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return ops;
}

std::string listed(const Names& names) {
    std::string out;
    for (const auto& name : names) out += " \"" + name + "\"";
    return out;
}

Names unionOf(const Names& a, const Names& b) {
    Names out = a;
    out.insert(b.begin(), b.end());
    return out;
}

// Fails naming each of names that is not in within, as "<what>: <names>".
void expectWithin(const Names& names, const Names& within, const std::string& what) {
    Names outside;
    for (const auto& name : names)
        if (!within.count(name)) outside.insert(name);
    EXPECT_TRUE(outside.empty()) << what << ":" << listed(outside);
}

TEST(WireDocument, ListsEveryRequestAndNoneThatNobodySpeaks) {
    const WireDocument doc = readDocument();
    const Names served = serviceOps();
    const Names sent = scanSources({"native", "src"}, std::regex(R"(\bsend\(\s*"(\w+)\")"));
    // A scan or a start that found nothing would pass everything below.
    ASSERT_GT(served.size(), 50u);
    ASSERT_GT(sent.size(), 50u);
    ASSERT_GT(doc.ops.size(), 50u);

    expectWithin(served, doc.ops, "ops the service answers that docs/wire.md does not list");
    expectWithin(sent, doc.ops, "ops the client sends that docs/wire.md does not list");
    expectWithin(doc.ops, unionOf(served, sent), "docs/wire.md lists ops nobody speaks any more");
    expectWithin(sent, served, "ops the client sends that the service does not answer");
}

TEST(WireDocument, ListsEveryChangeKindAndEventOfTheAnswers) {
    const WireDocument doc = readDocument();
    Names read;
    for (auto& kind : mora::StoreChanges::kinds()) read.insert(kind);
    const Names written = scanSources({"server"}, std::regex(R"(\bchange\(\s*"(\w+)\")"));
    const Names raised =
        scanSources({"server"}, std::regex(R"(\b(?:event|taggedEvent)\(\s*"(\w+)\")"));
    ASSERT_GT(read.size(), 40u);
    ASSERT_GT(written.size(), 40u);
    ASSERT_GT(raised.size(), 40u);
    ASSERT_GT(doc.kinds.size(), 40u);

    expectWithin(read, doc.kinds, "kinds the client reads that docs/wire.md does not list");
    expectWithin(written, doc.kinds, "kinds the service writes that docs/wire.md does not list");
    expectWithin(written, read, "kinds the service writes that the client drops unread");
    expectWithin(doc.kinds, unionOf(read, written),
                 "docs/wire.md lists kinds nobody speaks any more");

    Names named;
    for (const auto& name : raised)
        if (doc.text.find('"' + name + '"') != std::string::npos) named.insert(name);
    expectWithin(raised, named, "events the service raises that docs/wire.md does not name");
}

}  // namespace
