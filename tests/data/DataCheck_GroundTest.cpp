// The data check's ground: the terrain's two tiled layers as the game reads
// them, measured for what makes a ground look generated. A tile covers 8 m
// and repeats across the level, so a seam where it wraps draws a line every
// 8 m, and patches a metre wide in it quilt the far fields; grass is blades
// lying every way, not strokes along one axis; the road's stones are rounded
// pebbles at any angle, not crosses and T's along the texture's axes.

#include "platform/ImageLoader.h"
#include "tests/Dxt1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kData = "./data/";

// A texture's top level as RGB, three bytes a texel.
struct Texels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* at(int x, int y) const {
        x = (x % width + width) % width;
        y = (y % height + height) % height;
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
    float luminance(int x, int y) const {
        const std::uint8_t* p = at(x, y);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
};

Texels readTexels(const std::string& name) {
    ImageData image;
    std::string error;
    Texels t;
    if (!loadImageFile(kData + "textures/" + name, image, error)) {
        ADD_FAILURE() << error;
        return t;
    }
    t.width = image.width;
    t.height = image.height;
    if (image.format == ImageFormat::DXT1) {
        t.rgb = decodeDxt1(image.level(0, 0));
    } else if (image.format == ImageFormat::RGBA8) {
        const std::vector<std::uint8_t>& rgba = image.level(0, 0).bytes;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            t.rgb.insert(t.rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
    } else {
        ADD_FAILURE() << name << ": not DXT1 or plain RGBA";
    }
    return t;
}

const char* const kLayers[] = {"nivel_0/terreno_hierba.dds", "nivel_0/terreno_tierra.dds"};
const char* const kLayerMaps[] = {"nivel_0/terreno_hierba.dds", "nivel_0/terreno_hierba_n.dds",
                                  "nivel_0/terreno_tierra.dds", "nivel_0/terreno_tierra_n.dds"};

// The mean step in colour between two rows (or columns) of texels.
float stepBetween(const Texels& t, int a, int b, bool rows) {
    const int n = rows ? t.width : t.height;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = rows ? t.at(i, a) : t.at(a, i);
        const std::uint8_t* q = rows ? t.at(i, b) : t.at(b, i);
        for (int c = 0; c < 3; ++c) {
            sum += std::fabs(float(p[c]) - float(q[c]));
        }
    }
    return sum / static_cast<float>(n * 3);
}

// Across the wrap (the last row to the first, the last column to the
// first) the texels step no more than between any two neighbours inside:
// no line where one tile meets the next. Inside, only the steps across the
// compression's 4x4 blocks are compared, as the wrap is one of them.
TEST(DataCheckTest, GroundLayersWrapWithoutASeam) {
    for (const char* name : kLayerMaps) {
        SCOPED_TRACE(name);
        const Texels t = readTexels(name);
        ASSERT_GT(t.width, 8);
        for (const bool rows : {true, false}) {
            SCOPED_TRACE(rows ? "rows" : "columns");
            const int n = rows ? t.height : t.width;
            float inside = 0.0f;
            int steps = 0;
            for (int i = 4; i < n; i += 4) {
                inside += stepBetween(t, i - 1, i, rows);
                ++steps;
            }
            inside /= static_cast<float>(steps);
            EXPECT_LE(stepBetween(t, n - 1, 0, rows), inside * 1.25f + 0.5f)
                << "the tile's wrap steps more than its inside";
        }
    }
}

// Seen from afar a tile shrinks to a few pixels, and what differs between
// its metre-wide parts repeats every 8 m. Each layer's metres (64 texels
// square) keep within a few percent of the tile's mean brightness.
TEST(DataCheckTest, GroundLayersHoldNoPatchesThatRepeatFromAfar) {
    for (const char* name : kLayers) {
        SCOPED_TRACE(name);
        const Texels t = readTexels(name);
        ASSERT_EQ(t.width % 64, 0);
        std::vector<float> means;
        for (int by = 0; by < t.height; by += 64) {
            for (int bx = 0; bx < t.width; bx += 64) {
                float sum = 0.0f;
                for (int y = by; y < by + 64; ++y) {
                    for (int x = bx; x < bx + 64; ++x) {
                        sum += t.luminance(x, y);
                    }
                }
                means.push_back(sum / (64.0f * 64.0f));
            }
        }
        float mean = 0.0f;
        for (float m : means) {
            mean += m;
        }
        mean /= static_cast<float>(means.size());
        float spread = 0.0f;
        for (float m : means) {
            spread += (m - mean) * (m - mean);
        }
        spread = std::sqrt(spread / static_cast<float>(means.size()));
        EXPECT_LE(spread / mean, 0.03f) << "the metres of the tile differ by "
                                        << spread / mean * 100.0f << "% of its brightness";
    }
}

// The brightness changes as much across u as across v: blades lie every
// way. Noise stretched along one axis changes far faster across it.
TEST(DataCheckTest, GrassBladesLieEveryWay) {
    const Texels t = readTexels("nivel_0/terreno_hierba.dds");
    ASSERT_GT(t.width, 8);
    double across = 0.0, along = 0.0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const double gx = t.luminance(x + 1, y) - t.luminance(x - 1, y);
            const double gy = t.luminance(x, y + 1) - t.luminance(x, y - 1);
            across += gx * gx;
            along += gy * gy;
        }
    }
    const double ratio = std::max(across, along) / std::min(across, along);
    EXPECT_LE(ratio, 1.2) << "the grass changes " << ratio << " times faster one way";
}

// The road's stones are grey, the earth round them brown.
bool stoneTexel(const std::uint8_t* p) {
    return int(p[0]) - int(p[2]) < 32 && p[0] + p[1] + p[2] > 180;
}

struct Outline {
    int area = 0;
    double hullArea = 0.0;
};

// The area of the convex hull round the points (texel corners).
double hullArea(std::vector<std::pair<int, int>> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return 0.0;
    }
    auto cross = [](std::pair<int, int> o, std::pair<int, int> a, std::pair<int, int> b) {
        return double(a.first - o.first) * (b.second - o.second) -
               double(a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<int, int>> hull(points.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    double area = 0.0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const auto& a = hull[i];
        const auto& b = hull[(i + 1) % hull.size()];
        area += double(a.first) * b.second - double(b.first) * a.second;
    }
    return std::fabs(area) * 0.5;
}

// Each stone of the road (a patch of stone texels, inside the tile) fills
// most of its convex outline, as a pebble does and a cross or a T does not;
// and the stones' edges run every way, not mostly along the texture's axes.
TEST(DataCheckTest, RoadStonesAreRoundedAndLieEveryWay) {
    const Texels t = readTexels("nivel_0/terreno_tierra.dds");
    ASSERT_GT(t.width, 8);
    std::vector<int> label(static_cast<std::size_t>(t.width) * t.height, -1);
    std::vector<Outline> stones;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const std::size_t start = static_cast<std::size_t>(y) * t.width + x;
            if (label[start] >= 0 || !stoneTexel(t.at(x, y))) {
                continue;
            }
            const int id = static_cast<int>(stones.size());
            Outline stone;
            bool touchesEdge = false;
            std::vector<std::pair<int, int>> corners;
            std::vector<std::pair<int, int>> todo{{x, y}};
            label[start] = id;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++stone.area;
                corners.insert(corners.end(),
                               {{px, py}, {px + 1, py}, {px, py + 1}, {px + 1, py + 1}});
                touchesEdge =
                    touchesEdge || px == 0 || py == 0 || px == t.width - 1 || py == t.height - 1;
                const std::pair<int, int> next[] = {
                    {px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& [nx, ny] : next) {
                    if (nx < 0 || ny < 0 || nx >= t.width || ny >= t.height) {
                        continue;
                    }
                    const std::size_t n = static_cast<std::size_t>(ny) * t.width + nx;
                    if (label[n] < 0 && stoneTexel(t.at(nx, ny))) {
                        label[n] = id;
                        todo.push_back({nx, ny});
                    }
                }
            }
            stone.hullArea = hullArea(std::move(corners));
            stones.push_back(touchesEdge ? Outline{} : stone);
        }
    }
    int counted = 0;
    int ragged = 0;
    for (const Outline& s : stones) {
        if (s.area < 40) {
            continue;  // gravel and specks
        }
        ++counted;
        ragged += s.area < 0.8 * s.hullArea ? 1 : 0;
    }
    EXPECT_GE(counted, 100) << "too few stones to judge";
    EXPECT_LE(ragged * 10, counted)
        << ragged << " of " << counted << " stones are crosses, T's or other ragged shapes";

    // The stones' edges run every way: round the stones judged above, the
    // brightness's gradient points within 11.25 degrees of an axis for a
    // quarter of its strength, as it does for edges at every angle.
    std::vector<bool> judged(stones.size());
    for (std::size_t i = 0; i < stones.size(); ++i) {
        judged[i] = stones[i].area >= 40;
    }
    auto nearAStone = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < t.width && ny < t.height) {
                    const int id = label[static_cast<std::size_t>(ny) * t.width + nx];
                    if (id >= 0 && judged[static_cast<std::size_t>(id)]) {
                        return true;
                    }
                }
            }
        }
        return false;
    };
    const double quarter = std::acos(-1.0) / 2.0;
    double axis = 0.0, all = 0.0;
    for (int y = 1; y + 1 < t.height; ++y) {
        for (int x = 1; x + 1 < t.width; ++x) {
            if (!nearAStone(x, y)) {
                continue;
            }
            auto l = [&t](int px, int py) { return double(t.luminance(px, py)); };
            const double gx = l(x + 1, y - 1) + 2 * l(x + 1, y) + l(x + 1, y + 1) -
                              l(x - 1, y - 1) - 2 * l(x - 1, y) - l(x - 1, y + 1);
            const double gy = l(x - 1, y + 1) + 2 * l(x, y + 1) + l(x + 1, y + 1) -
                              l(x - 1, y - 1) - 2 * l(x, y - 1) - l(x + 1, y - 1);
            const double m = std::hypot(gx, gy);
            if (m == 0.0) {
                continue;
            }
            const double a = std::fmod(std::atan2(gy, gx) + 4.0 * quarter, quarter);
            axis += std::min(a, quarter - a) < quarter / 8.0 ? m : 0.0;
            all += m;
        }
    }
    ASSERT_GT(all, 0.0);
    EXPECT_LE(axis / all, 0.32) << "of the stones' edges, " << axis / all * 100.0
                                << "% run within 11 degrees of the texture's axes";
}

}  // namespace
