#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

// Read by hand rather than with <regex>, whose GCC 12 code the sanitizer build warns about.

/** One <path> of an SVG document an SvgSurface wrote, in its device pixels. */
struct SvgPath {
    std::string Stroke;  // "#rrggbb"
    int Width = 1;
    std::vector<std::pair<double, double>> Points;
};

/** One <text>: its anchor (x, and the baseline y SvgSurface writes) and its text, unescaped as far as the tests need
 * (not at all). */
struct SvgText {
    double X = 0;
    double Y = 0;
    std::string Text;
};

/** The value of attribute `name` in `element` (the text of one tag); empty when it has none. */
inline std::string SvgAttribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return element.substr(from, element.find('"', from) - from);
}

/** The opening tags `<tag ...>` of `svg`, each without its closing '>', and what follows each up to the next '<'. */
inline std::vector<std::pair<std::string, std::string>> SvgElements(const std::string& svg, const std::string& tag) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string open = "<" + tag + " ";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t end = svg.find('>', at);
        const std::size_t next = svg.find('<', end);
        out.emplace_back(svg.substr(at, end - at), svg.substr(end + 1, next - end - 1));
    }
    return out;
}

/** Every path of `svg`, its points in drawing order. */
inline std::vector<SvgPath> SvgPaths(const std::string& svg) {
    std::vector<SvgPath> paths;
    for (const auto& [element, rest] : SvgElements(svg, "path")) {
        SvgPath path;
        path.Stroke = SvgAttribute(element, "stroke");
        const std::string width = SvgAttribute(element, "stroke-width");
        path.Width = width.empty() ? 1 : std::stoi(width);
        // "M0 323.33 L150 300 ...": the letters are only separators here.
        std::string data = SvgAttribute(element, "d");
        for (char& c : data) c = c == 'M' || c == 'L' ? ' ' : c;
        std::istringstream d(data);
        for (double x = 0, y = 0; d >> x >> y;) path.Points.emplace_back(x, y);
        paths.push_back(std::move(path));
    }
    return paths;
}

/** Every text of `svg`. */
inline std::vector<SvgText> SvgTexts(const std::string& svg) {
    std::vector<SvgText> texts;
    for (const auto& [element, rest] : SvgElements(svg, "text")) {
        texts.push_back({std::stod(SvgAttribute(element, "x")), std::stod(SvgAttribute(element, "y")), rest});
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
