// Every target's include path is the repository root, so the compiler would let any file include
// any header; a link error only catches out-of-line calls. This test reads the includes of every
// source file and holds each folder to the layers below it, header-only files included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string Folder;                   // relative to the root, with a trailing slash
    std::vector<std::string> MayInclude;  // folders whose headers it may include
    bool MayIncludeQt;
};

// Most specific folder first: ui/paint/ before ui/, tests/support/ before tests/.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = [] {
        const std::vector<std::string> core = {"core/"};
        const std::vector<std::string> algorithms = {"core/", "algorithms/"};
        const std::vector<std::string> run = {"core/", "algorithms/", "run/"};
        const std::vector<std::string> study = {"core/", "algorithms/", "run/", "study/"};
        const std::vector<std::string> formats = {"core/", "algorithms/", "run/", "study/", "io/", "formats/"};
        auto with = [](std::vector<std::string> below, std::initializer_list<const char*> more) {
            below.insert(below.end(), more.begin(), more.end());
            return below;
        };
        return std::vector<Layer>{
            {"core/", core, false},
            // Generic reading and writing knows no type of this program, only how to word a refusal.
            // Files know nothing of JSON; the JSON reader takes its text from them, and its wide
            // reading and writing follow the process's one processor switch.
            {"io/files/", {"io/files/", "io/numbers.h", "core/input_error.h"}, false},
            {"io/json/", {"io/", "core/input_error.h", "core/kernel_set.h"}, false},
            {"io/", {"io/numbers.h", "core/input_error.h"}, false},
            {"algorithms/", algorithms, false},
            {"run/", run, false},
            {"study/", study, false},
            {"formats/", formats, false},
            {"ui/paint/", with(formats, {"ui/paint/"}), false},
            {"ui/", with(formats, {"ui/paint/", "ui/"}), true},
            {"app/", with(formats, {"ui/paint/", "ui/", "app/"}), true},
            {"cli/", with(formats, {"ui/paint/", "cli/"}), false},
            // The module answers by the code the tool prints from (formats/answers.h), never through
            // the tool; the pictures it saves as files are ui/paint's, as the tool's are.
            {"python/", with(formats, {"ui/paint/", "python/"}), false},
            // The fuzz targets drive the tool and the file readers, never the window.
            {"fuzz/", with(formats, {"ui/paint/", "cli/", "fuzz/"}), false},
            // The one benchmark that paints through a real QPainter lives apart, with its Qt.
            {"bench/qt/", with(formats, {"ui/paint/", "ui/", "bench/", "tests/support/"}), true},
            {"bench/", with(formats, {"ui/paint/", "bench/", "tests/support/"}), false},
        };
    }();
    return layers;
}

const Layer* LayerOf(const std::string& relative) {
    for (const Layer& layer : Layers()) {
        if (relative.rfind(layer.Folder, 0) == 0) {
            return &layer;
        }
    }
    return nullptr;
}

struct Include {
    std::string Path;
    int Line;
    bool Angled;
};

// `#include <x>` or `#include "x"`, blanks allowed around the hash; nothing else is an include.
bool ParseInclude(const std::string& line, std::string& path, bool& angled) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
    angled = line[i] == '<';
    const std::size_t end = line.find(angled ? '>' : '"', i + 1);
    if (end == std::string::npos) return false;
    path = line.substr(i + 1, end - i - 1);
    return true;
}

std::vector<Include> IncludesOf(const fs::path& file) {
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string path;
        bool angled = false;
        if (ParseInclude(line, path, angled)) {
            includes.push_back({path, number, angled});
        }
    }
    return includes;
}

// The project's own headers are named from the root; anything else is a system or library header.
bool IsProjectHeader(const std::string& path) {
    static const char* roots[] = {"core/", "io/",  "algorithms/", "run/",  "study/", "formats/", "ui/",
                                  "app/",  "cli/", "python/",     "fuzz/", "bench/", "tests/"};
    return std::any_of(std::begin(roots), std::end(roots), [&](const char* r) { return path.rfind(r, 0) == 0; });
}

bool IsQtHeader(const std::string& path) {
    return path.rfind("Q", 0) == 0 || path.rfind("qt", 0) == 0;
}

/** The violations of `relative` (a file under `layer`), one line each. */
std::vector<std::string> Violations(const fs::path& file, const std::string& relative, const Layer& layer) {
    std::vector<std::string> found;
    for (const Include& inc : IncludesOf(file)) {
        const std::string where = relative + ":" + std::to_string(inc.Line) + " includes " + inc.Path;
        if (inc.Angled && IsQtHeader(inc.Path) && !layer.MayIncludeQt) {
            found.push_back(where + " (no Qt in " + layer.Folder + ")");
        }
        if (inc.Angled || !IsProjectHeader(inc.Path)) {
            continue;
        }
        const bool allowed = std::any_of(layer.MayInclude.begin(), layer.MayInclude.end(),
                                         [&](const std::string& f) { return inc.Path.rfind(f, 0) == 0; });
        if (!allowed) {
            found.push_back(where + " (a layer above " + layer.Folder + ")");
        }
    }
    return found;
}

/** A unit is a header with its .cpp: the path without its extension. */
std::string UnitOf(const std::string& relative) {
    return relative.substr(0, relative.rfind('.'));
}

/** For every unit, the other units whose headers its files include, from the includes of `files`. */
using UnitGraph = std::map<std::string, std::set<std::string>>;

/**
 * The groups of units that use each other around a circle (strongly connected components of more
 * than one unit), each sorted, found by Tarjan's algorithm.
 */
std::vector<std::vector<std::string>> Circles(const UnitGraph& graph) {
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        index[unit] = low[unit] = next++;
        stack.push_back(unit);
        onStack.insert(unit);
        if (const auto uses = graph.find(unit); uses != graph.end()) {
            for (const std::string& used : uses->second) {
                if (!index.count(used)) {
                    visit(used);
                    low[unit] = std::min(low[unit], low[used]);
                } else if (onStack.count(used)) {
                    low[unit] = std::min(low[unit], index[used]);
                }
            }
        }
        if (low[unit] == index[unit]) {
            std::vector<std::string> component;
            std::string member;
            do {
                member = stack.back();
                stack.pop_back();
                onStack.erase(member);
                component.push_back(member);
            } while (member != unit);
            if (component.size() > 1) {
                std::sort(component.begin(), component.end());
                circles.push_back(component);
            }
        }
    };
    for (const auto& [unit, uses] : graph) {
        if (!index.count(unit)) {
            visit(unit);
        }
    }
    return circles;
}

/** Every source file under `root` (build folders and hidden ones left out), relative to it. */
std::vector<std::string> SourceFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.rfind("build", 0) == 0 || relative.rfind(".", 0) == 0 || !entry.is_regular_file()) {
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (ext == ".h" || ext == ".cpp") {
            files.push_back(relative);
        }
    }
    return files;
}

UnitGraph GraphOf(const fs::path& root, const std::vector<std::string>& files) {
    UnitGraph graph;
    for (const std::string& relative : files) {
        std::set<std::string>& uses = graph[UnitOf(relative)];
        for (const Include& inc : IncludesOf(root / relative)) {
            if (!inc.Angled && IsProjectHeader(inc.Path) && UnitOf(inc.Path) != UnitOf(relative)) {
                uses.insert(UnitOf(inc.Path));
            }
        }
    }
    return graph;
}

TEST(Layers, NoFolderIncludesAHeaderOfALayerAboveIt) {
    const fs::path root = QUORVANE_SOURCE_DIR;
    std::vector<std::string> violations;
    int checked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.rfind("build", 0) == 0 || relative.rfind(".", 0) == 0 || !entry.is_regular_file()) {
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") {
            continue;
        }
        if (const Layer* layer = LayerOf(relative)) {
            ++checked;
            for (std::string& v : Violations(entry.path(), relative, *layer)) {
                violations.push_back(std::move(v));
            }
        }
    }
    EXPECT_GT(checked, 50) << "the source tree was not found at " << root;
    for (const std::string& v : violations) {
        ADD_FAILURE() << v;
    }
}

TEST(Layers, TheCheckCatchesAnUpwardInclude) {
    const fs::path file = fs::temp_directory_path() / "quorvane_layers_probe.h";
    {
        std::ofstream out(file);
        out << "#pragma once\n#include <vector>\n#include \"core/lcg.h\"\n#include \"run/experiment.h\"\n"
               "#include <QWidget>\n";
    }
    const Layer* algorithms = LayerOf("algorithms/probe.h");
    ASSERT_NE(algorithms, nullptr);
    const std::vector<std::string> found = Violations(file, "algorithms/probe.h", *algorithms);
    fs::remove(file);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("includes run/experiment.h"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("no Qt"), std::string::npos) << found[1];
    EXPECT_EQ(LayerOf("ui/paint/surface.h")->Folder, "ui/paint/");
}

TEST(Layers, NoUnitUsesAUnitThatUsesItBack) {
    const fs::path root = QUORVANE_SOURCE_DIR;
    const std::vector<std::vector<std::string>> circles = Circles(GraphOf(root, SourceFiles(root)));
    for (const std::vector<std::string>& circle : circles) {
        std::string names;
        for (const std::string& unit : circle) {
            names += (names.empty() ? "" : ", ") + unit;
        }
        ADD_FAILURE() << "these units use each other around a circle: " << names;
    }
}

TEST(Layers, TheCheckFindsCirclesOfAnyLength) {
    const UnitGraph graph = {{"ui/a", {"ui/b"}},   {"ui/b", {"ui/c"}},   {"ui/c", {"ui/a", "core/d"}}, {"core/d", {}},
                             {"run/e", {"run/f"}}, {"run/f", {"run/e"}}, {"run/g", {"run/e"}}};
    const std::vector<std::vector<std::string>> circles = Circles(graph);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0], (std::vector<std::string>{"run/e", "run/f"}));
    EXPECT_EQ(circles[1], (std::vector<std::string>{"ui/a", "ui/b", "ui/c"}));
}

}  // namespace
