#pragma once

#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quorvane::testing {

/** One <path> or <text> of an SVG document an SvgSurface wrote, in its device pixels. */
struct SvgPath {
    std::string Stroke;  // "#rrggbb"
    int Width = 1;
    std::vector<std::pair<double, double>> Points;
};

struct SvgText {
    double X = 0;
    double Y = 0;  // the baseline SvgSurface writes
    std::string Text;
};

/** Every path of `svg`, its points in drawing order. */
inline std::vector<SvgPath> SvgPaths(const std::string& svg) {
    std::vector<SvgPath> paths;
    static const std::regex element(
        R"re(<path d="([^"]*)" fill="none" stroke="(#[0-9a-f]{6})" stroke-width="(\d+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        SvgPath path;
        path.Stroke = (*it)[2];
        path.Width = std::stoi((*it)[3]);
        // "M0 323.33 L150 300 ...": the letters are only separators here.
        std::string data = (*it)[1].str();
        for (char& c : data) c = c == 'M' || c == 'L' ? ' ' : c;
        std::istringstream d(data);
        for (double x = 0, y = 0; d >> x >> y;) path.Points.emplace_back(x, y);
        paths.push_back(std::move(path));
    }
    return paths;
}

/** Every text of `svg`, unescaped only as far as the tests' texts need (none). */
inline std::vector<SvgText> SvgTexts(const std::string& svg) {
    std::vector<SvgText> texts;
    static const std::regex element(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        texts.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    }
    return texts;
}

/** The paths of colour `stroke` whose every point lies inside x0..x1, y0..y1 (pixels, y downward). */
inline std::vector<SvgPath> PathsInside(const std::vector<SvgPath>& paths, const std::string& stroke, double x0,
                                        double x1, double y0, double y1) {
    std::vector<SvgPath> out;
    for (const SvgPath& p : paths) {
        if (p.Stroke != stroke || p.Points.empty()) continue;
        bool inside = true;
        for (const auto& [x, y] : p.Points) inside = inside && x >= x0 && x <= x1 && y >= y0 && y <= y1;
        if (inside) out.push_back(p);
    }
    return out;
}

}  // namespace quorvane::testing
