// Every target's include path is the repository root, so the compiler would let any file include
// any header; a link error only catches out-of-line calls. This test reads the includes of every
// source file and holds each folder to the layers below it, header-only files included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
    static const std::vector<Layer> layers = {
        {"core/", {"core/"}, false},
        {"algorithms/", {"core/", "algorithms/"}, false},
        {"run/", {"core/", "algorithms/", "run/"}, false},
        {"ui/paint/", {"core/", "algorithms/", "run/", "ui/paint/"}, false},
        {"ui/", {"core/", "algorithms/", "run/", "ui/"}, true},
        {"app/", {"core/", "algorithms/", "run/", "ui/", "app/"}, true},
        {"cli/", {"core/", "algorithms/", "run/", "ui/paint/", "cli/"}, false},
        // The fuzz targets drive the tool and the file readers, never the window.
        {"fuzz/", {"core/", "algorithms/", "run/", "ui/paint/", "cli/", "fuzz/"}, false},
        // The one benchmark that paints through a real QPainter lives apart, with its Qt.
        {"bench/qt/", {"core/", "algorithms/", "run/", "ui/paint/", "ui/", "bench/", "tests/support/"}, true},
        {"bench/", {"core/", "algorithms/", "run/", "ui/paint/", "bench/", "tests/support/"}, false},
    };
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
    static const char* roots[] = {"core/", "algorithms/", "run/", "ui/", "app/", "cli/", "fuzz/", "bench/", "tests/"};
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

}  // namespace
