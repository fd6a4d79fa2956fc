// The front end's textures: the main menu's title and hints, the dialogs,
// the options, instructions and credits pages, once per display class
// ("1366/" and "1920/", the second drawn 1.4 times larger, the instructions
// page's letters more). Captions are real text; panels are rounded boxes;
// pictures are framed text.
//
// The game's loader stretches every texture to power-of-two sides and the
// layouts place sprites by the loaded size, so each picture is authored
// straight onto a power-of-two canvas: panels fill the one nearest their
// designed size, pictures are drawn again at the uniform scale that fits
// theirs, and captions keep their letter size on the canvas just large
// enough. Nothing is stretched, so letters keep their shape.

#include "platform/InputBindings.h"
#include "tools/datagen/CreditsRoll.h"
#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/HelpTexts.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace datagen {
namespace {

const Color kOutline(0.08f, 0.05f, 0.1f, 1.0f);
const Color kCream(1.0f, 0.93f, 0.7f, 1.0f);
const Color kGold(1.0f, 0.78f, 0.2f, 1.0f);
const Color kGlow(1.0f, 0.55f, 0.1f, 1.0f);
const Color kLitLetters(1.0f, 0.98f, 0.82f, 1.0f);
const Color kPanel(0.1f, 0.12f, 0.2f, 0.85f);
const Color kPanelEdge(0.85f, 0.7f, 0.35f, 1.0f);
// Under captions that may stand straight on the scene.
const Color kPlate(0.1f, 0.12f, 0.2f, 0.92f);

struct DisplayClass {
    const char* folder;
    float scale;
    bool preview;
    // The high class's layouts place some sprites by other rules (the
    // instructions page puts its combo chart across the divide of its halves).
    bool high = false;
};

int roundUp4(float v) {
    return std::max(4, (static_cast<int>(std::ceil(v)) + 3) / 4 * 4);
}

int powerOfTwoAtMost(int v) {
    int p = 4;
    while (p * 2 <= v) {
        p *= 2;
    }
    return p;
}

int powerOfTwoAtLeast(int v) {
    int p = 4;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// The power-of-two canvas for a picture of w x h and the scale its content is
// drawn at: the content scale stays near 1 and the canvas wastes little.
struct CanvasFit {
    int width = 4;
    int height = 4;
    float scale = 1.0f;
};

CanvasFit fitPowerOfTwo(int w, int h) {
    CanvasFit best;
    float bestCost = 1e30f;
    for (int cw : {powerOfTwoAtMost(w), powerOfTwoAtLeast(w)}) {
        for (int ch : {powerOfTwoAtMost(h), powerOfTwoAtLeast(h)}) {
            const float f = std::min(float(cw) / w, float(ch) / h);
            const float cost = std::fabs(std::log2(f)) +
                               0.5f * (std::log2(cw / (f * w)) + std::log2(ch / (f * h)));
            if (cost < bestCost) {
                bestCost = cost;
                best = CanvasFit{cw, ch, f};
            }
        }
    }
    return best;
}

class CMenuArt {
public:
    CMenuArt(COutput& out, const CFont& font, const DisplayClass& display)
        : out_(out), font_(font), display_(display) {}

    using Draw = std::function<CImage(const CMenuArt&)>;

    // Pictures: drawn again at the uniform scale that fits the power-of-two
    // canvas nearest their natural size, centred on it, or in its top-left
    // corner for a sprite the layout places by that corner.
    void save(const std::string& name, const Draw& draw, bool topLeft = false) {
        const CImage natural = draw(*this);
        saveOn(name, draw, fitPowerOfTwo(natural.width(), natural.height()), topLeft);
    }

    // The same on a canvas of the given size: for pictures the layout steps a
    // neighbour by a share of, so their height must not jump to another power.
    void saveSized(const std::string& name, const Draw& draw, int width, int height) {
        const CImage natural = draw(*this);
        CanvasFit fit;
        fit.width = width;
        fit.height = height;
        fit.scale = std::min(float(width) / natural.width(), float(height) / natural.height());
        saveOn(name, draw, fit, false);
    }

    void saveOn(const std::string& name, const Draw& draw, const CanvasFit& fit, bool topLeft) {
        float scale = fit.scale;
        CImage content;
        // Whole-pixel rounding inside the drawing may overshoot the canvas.
        for (int tries = 0; tries < 20; ++tries, scale *= 0.98f) {
            CMenuArt scaled(out_, font_, display_);
            scaled.display_.scale = display_.scale * scale;
            content = draw(scaled);
            if (content.width() <= fit.width && content.height() <= fit.height) {
                break;
            }
        }
        CImage image(fit.width, fit.height);
        if (topLeft) {
            image.paste(content, 0, 0);
        } else {
            image.paste(content, (fit.width - content.width()) / 2,
                        (fit.height - content.height()) / 2);
        }
        write(name, image);
    }

    // Captions and small marks keep their letter size, so the labels of a
    // page stay alike: the canvas is the power of two at or above the
    // picture, the picture centred on it (the layouts centre these sprites).
    // A sprite the layout places by its top-left corner keeps its picture
    // in that corner.
    void saveText(const std::string& name, const Draw& draw, bool topLeft = false) {
        const CImage natural = draw(*this);
        CImage image(powerOfTwoAtLeast(natural.width()), powerOfTwoAtLeast(natural.height()));
        image.paste(natural, topLeft ? 0 : (image.width() - natural.width()) / 2,
                    topLeft ? 0 : (image.height() - natural.height()) / 2);
        write(name, image);
    }

    // A plain panel stretched to the power-of-two sides nearest its designed
    // size: a box has no letters to distort, and the pages' halves must meet.
    void savePanel(const std::string& name, float w, float h) {
        const auto nearest = [](float v) {
            return 1 << std::max(2, static_cast<int>(std::lround(std::log2(v))));
        };
        const float k = display_.scale;
        write(name, panelPixels(nearest(w * k), nearest(h * k)));
    }

    // One half of a page's panel, in pixels of this class: the halves meet
    // in one panel with no rim between them, since the layouts put rows
    // across the divide. The layouts place the halves, and the columns on
    // them, by the textures' sizes (powers of two, as the texture manager
    // stretches the rest); the panel shown may be smaller, from the divide
    // outward and centred in height, with the rest of the texture clear.
    void savePanelHalf(const std::string& name, bool left, int width, int shown, int height,
                       int shownHeight, int raise = 0) {
        CImage image(width, height);
        const float k = display_.scale;
        const float e = 4.0f * k;
        // The open side runs past the texture's edge, corners and rim with it.
        const float past = 40.0f * k;
        const float top = 0.5f * static_cast<float>(height - shownHeight) + 1.0f -
                          static_cast<float>(raise);
        const float bottom = top + static_cast<float>(shownHeight) - 2.0f;
        const float lo = left ? static_cast<float>(width - shown) + 1.0f : -past;
        const float hi = left ? static_cast<float>(width) + past : static_cast<float>(shown) - 1.0f;
        image.box(glm::vec2(lo, top), glm::vec2(hi, bottom), 18.0f * k, kPanelEdge);
        image.box(glm::vec2(lo + (left ? e : 0.0f), top + e),
                  glm::vec2(hi - (left ? 0.0f : e), bottom - e), 14.0f * k, kPanel);
        write(name, image);
    }

    void write(const std::string& name, const CImage& image) {
        const std::string path = std::string(display_.folder) + name;
        out_.write("textures/" + path, encodeDds(image, DdsFormat::kDxt5, false));
        if (display_.preview) {
            out_.addPreview(path, image);
        }
    }

    // One line of text on a clear ground, sized to fit it.
    // `padShare` is the clear room left and right of the text, in letter sizes.
    CImage caption(const std::string& text, float size, Color colour, bool lit = false,
                   float padShare = 0.3f) const {
        const float s = size * display_.scale;
        const float pad = padShare * s;
        CImage image(roundUp4(font_.measure(text, s) + 2.0f * pad), roundUp4(1.35f * s));
        const float x = pad;
        const float baseline = 0.2f * s + font_.ascent(s);
        if (lit) {
            // The lit twin, drawn over the plain item with the glow's alpha:
            // letters brighter than the plain ones in a thin warm halo that
            // keeps off them, so the selected item reads brighter than the
            // other at every alpha of the glow, never washed out.
            font_.draw(image, text, x, baseline, s, Color(0.0f), 0.16f * s,
                       Color(1.0f, 0.72f, 0.25f, 0.7f));
            font_.draw(image, text, x, baseline, s, kLitLetters, std::max(2.0f, 0.07f * s),
                       kOutline);
            return image;
        }
        font_.draw(image, text, x, baseline, s, colour, std::max(2.0f, 0.07f * s), kOutline);
        return image;
    }

    // The caption on a dark plate of its own, so it reads over any scene:
    // the hints stand on the menu scene and below the pause panel.
    CImage plated(const CImage& text) const {
        CImage image(text.width(), text.height());
        const glm::vec2 size(static_cast<float>(image.width()), static_cast<float>(image.height()));
        image.box(glm::vec2(1.0f), size - 1.0f, 0.3f * size.y, kPlate);
        image.paste(text, 0, 0);
        return image;
    }

    // The lit twin of an item on its plate: a bright frame along the plate's
    // edge around the lit letters, so the selected answer stands framed.
    CImage framed(const CImage& lit) const {
        CImage image(lit.width(), lit.height());
        const glm::vec2 size(static_cast<float>(image.width()), static_cast<float>(image.height()));
        const glm::vec2 lo(1.0f);
        const glm::vec2 hi = size - 1.0f;
        const float radius = 0.3f * size.y;
        const float half = 1.6f * display_.scale;
        const glm::vec2 c = 0.5f * (lo + hi);
        const glm::vec2 extent = 0.5f * (hi - lo) - radius;
        image.drawDistance(0.0f, 0.0f, size.x, size.y, Color(1.0f, 0.86f, 0.45f, 1.0f),
                           [=](float x, float y) {
                               const glm::vec2 q = glm::abs(glm::vec2(x, y) - c) - extent;
                               const float d = glm::length(glm::max(q, 0.0f)) +
                                               std::min(std::max(q.x, q.y), 0.0f) - radius;
                               // A band just inside the edge.
                               return std::abs(d + half) - half;
                           });
        image.paste(lit, 0, 0);
        return image;
    }

    // A dialog's panel: a box of the shown size centred on a clear canvas,
    // so the layout's steps (shares of the canvas) keep the items apart while
    // the box stays narrow enough to leave the options' values in sight.
    CImage dialogPanel(int width, int height, float shownWidth, float shownHeight) const {
        CImage image(width, height);
        const float k = display_.scale;
        const float e = 4.0f * k;
        const glm::vec2 lo(0.5f * (width - shownWidth), 0.5f * (height - shownHeight));
        const glm::vec2 hi(lo.x + shownWidth, lo.y + shownHeight);
        image.box(lo, hi, 18.0f * k, kPanelEdge);
        image.box(lo + e, hi - e, 14.0f * k, kPanel);
        return image;
    }

    CImage panel(float w, float h) const {
        return panelPixels(roundUp4(w * display_.scale), roundUp4(h * display_.scale));
    }

    CImage panelPixels(int w, int h) const {
        CImage image(w, h);
        const float e = 4.0f * display_.scale;
        const glm::vec2 size(static_cast<float>(image.width()), static_cast<float>(image.height()));
        image.box(glm::vec2(1.0f), size - 1.0f, 18.0f * display_.scale, kPanelEdge);
        image.box(glm::vec2(1.0f + e), size - 1.0f - e, 14.0f * display_.scale, kPanel);
        return image;
    }

    // A panel with a heading line and a few lines of text: the pictures of
    // the instructions page and the name lists of the credits.
    // `spare` is the room above and below the lines, in lines.
    CImage board(float w, const std::vector<std::string>& lines, float size,
                 float spare = 0.8f) const {
        const float s = size * display_.scale;
        const float h = (lines.size() + spare) * 1.3f * s / display_.scale;
        CImage image = panel(w, h);
        float baseline = (0.5f - 0.5f * (0.8f - spare)) * s + font_.ascent(s);
        for (const std::string& line : lines) {
            font_.draw(image, line, 0.5f * s, baseline, s, kCream, 1.5f, kOutline);
            baseline += 1.3f * s;
        }
        return image;
    }

    // The same with the lines closer: `pitch` is the step from one to the
    // next, in letter sizes, and the lines stand in the middle of the panel.
    CImage closeBoard(float w, const std::vector<std::string>& lines, float size, float spare,
                      float pitch) const {
        const float s = size * display_.scale;
        CImage image = panel(w, (lines.size() + spare) * pitch * s / display_.scale);
        float baseline = firstBaseline(image, lines.size(), s, pitch);
        for (const std::string& line : lines) {
            font_.draw(image, line, 0.5f * s, baseline, s, kCream, 1.5f, kOutline);
            baseline += pitch * s;
        }
        return image;
    }

    // One line in the middle of a board of the given height, well inside
    // its rim: a credits page's names.
    CImage nameBoard(float w, const std::string& text, float size, float h) const {
        const float s = size * display_.scale;
        CImage image = panelPixels(roundUp4(w * display_.scale),
                                   static_cast<int>(std::lround(h * display_.scale)));
        font_.draw(image, text, 0.8f * s, firstBaseline(image, 1, s, 1.0f), s, kCream, 1.5f,
                   kOutline);
        return image;
    }

    // Width in pixels of a line at a letter size of this class.
    float measure(const std::string& text, float size) const {
        return font_.measure(text, size * display_.scale);
    }

    // A box of rows, `pitch` letter sizes apart, in its middle with `spare`
    // rows' room above and below and `margin` letter sizes left and right,
    // so the first and last rows keep off the rim's rounded corners. A row
    // "keys  does" shows its keys in gold in a column of their own.
    CImage textBox(const std::vector<std::string>& rows, float size, float pitch, float spare,
                   float margin, bool columns) const {
        const float s = size * display_.scale;
        struct Cells {
            std::string keys;
            std::string does;
            bool plain;  // a line of its own across the box
        };
        std::vector<Cells> cells;
        float keysWidth = 0.0f;
        float doesWidth = 0.0f;
        float plainWidth = 0.0f;
        for (const std::string& row : rows) {
            const std::size_t gap = columns ? row.find("  ") : std::string::npos;
            // In a table, a row without keys is a line across the columns.
            if (columns && gap == std::string::npos) {
                cells.push_back({row, "", true});
                plainWidth = std::max(plainWidth, font_.measure(row, s));
                continue;
            }
            cells.push_back(
                {row.substr(0, gap), gap == std::string::npos ? "" : row.substr(gap + 2), false});
            keysWidth = std::max(keysWidth, font_.measure(cells.back().keys, s));
            doesWidth = std::max(doesWidth, font_.measure(cells.back().does, s));
        }
        const float left = margin * s;
        const float divide = columns ? left + keysWidth + 0.6f * s : left;
        const float width = std::max(divide + doesWidth + left + (columns ? 0.0f : keysWidth),
                                     2.0f * left + plainWidth);
        CImage image = panelPixels(roundUp4(width), roundUp4((rows.size() + spare) * pitch * s));
        float baseline = firstBaseline(image, rows.size(), s, pitch);
        for (const Cells& c : cells) {
            font_.draw(image, c.keys, left, baseline, s, columns && !c.plain ? kGold : kCream,
                       1.5f, kOutline);
            if (!c.does.empty()) {
                font_.draw(image, c.does, divide, baseline, s, kCream, 1.5f, kOutline);
            }
            baseline += pitch * s;
        }
        return image;
    }

    // The first baseline of `count` lines stepped by `pitch` letter sizes
    // in the middle of the image, each in a box from its ascent to its
    // descent (the letter size spans the two).
    float firstBaseline(const CImage& image, std::size_t count, float s, float pitch) const {
        return 0.5f * (image.height() - (count - 1) * pitch * s - s) + font_.ascent(s);
    }

    // A panel of rows "keys  does": the keys in gold in a column of their
    // own, what they do beside them, the panel as wide as its widest row.
    CImage table(const std::vector<std::string>& rows, float size, float spare,
                 float pitch) const {
        const float s = size * display_.scale;
        std::vector<std::pair<std::string, std::string>> cells;
        float keysWidth = 0.0f;
        float doesWidth = 0.0f;
        for (const std::string& row : rows) {
            const std::size_t gap = row.find("  ");
            cells.emplace_back(row.substr(0, gap),
                               gap == std::string::npos ? "" : row.substr(gap + 2));
            keysWidth = std::max(keysWidth, font_.measure(cells.back().first, s));
            doesWidth = std::max(doesWidth, font_.measure(cells.back().second, s));
        }
        const float margin = 0.5f * s;
        const float divide = margin + keysWidth + 0.6f * s;
        const float w = (divide + doesWidth + margin) / display_.scale;
        const float h = (rows.size() + spare) * pitch * s / display_.scale;
        CImage image = panel(w, h);
        float baseline = firstBaseline(image, rows.size(), s, pitch);
        for (const auto& [keys, does] : cells) {
            font_.draw(image, keys, margin, baseline, s, kGold, 1.5f, kOutline);
            font_.draw(image, does, divide, baseline, s, kCream, 1.5f, kOutline);
            baseline += pitch * s;
        }
        return image;
    }

    // The picture with clear room of the given pixels left of it and above it.
    CImage placed(const CImage& image, int left, int top) const {
        CImage out(image.width() + left, image.height() + top);
        out.paste(image, left, top);
        return out;
    }

    // The picture inside clear margins, given as shares of the new width: the
    // instructions page overlaps its pictures and hangs arrows beside its
    // labels, so their art leaves room for what the layout puts there.
    CImage padded(const CImage& image, float leftShare, float rightShare,
                  float topShare = 0.0f, float bottomShare = 0.0f) const {
        const float inner = 1.0f - leftShare - rightShare;
        CImage out(roundUp4(image.width() / inner),
                   roundUp4(image.height() / (1.0f - topShare - bottomShare)));
        out.paste(image, static_cast<int>(leftShare * out.width()),
                  out.height() - static_cast<int>(bottomShare * out.height()) - image.height());
        return out;
    }

    bool high() const { return display_.high; }
    float scale() const { return display_.scale; }

    // The prompts' letter size, in the class's units: 18 pixels in the low
    // class, and in the high class as large for the screen's height on its
    // tallest screen (1200 pixels) as on a 768 pixel one, so a prompt keeps
    // its proportion on every screen the settings offer.
    float promptSize() const {
        return display_.high ? 18.0f * 1200.0f / 768.0f / display_.scale + 0.4f : 18.0f;
    }

    // The picture centred on a clear canvas of the given width (at least its own).
    CImage widened(const CImage& image, int width) const {
        CImage out(std::max(width, image.width()), image.height());
        out.paste(image, (out.width() - image.width()) / 2, 0);
        return out;
    }

    // The pause menu's panel comes in two pieces. Its layout steps every
    // item by shares of the background's canvas, which it hangs with its foot
    // on the screen's middle: the question 0.075 of the canvas height above
    // that foot, the answers 0.15 below it, a quarter of the canvas width
    // either side, and the hint further down and right. The background holds
    // the panel's upper part with its title, down to its foot; the question,
    // drawn over it and centred lower, holds its text and the rest of the
    // panel, from just above that foot down past both answers, the confirm
    // hint the layout centres 0.34 of the canvas height below the foot, and
    // the line of keys under it. The game
    // stretches a texture to powers of two, so the canvases are powers of
    // two and the question's offset is no whole number of pixels: the panel
    // is solid here, and the pieces overlap by a few rows without a seam.
    struct PauseShape {
        int canvasW, canvasH;     // the background's canvas
        float questionY;          // the question's centre, from the canvas foot
        float halfW;              // the panel's half width
        float top, bottom;        // the panel's top and bottom, from the foot
        float titleSize, titleBaseline, questionSize;
        float keysSize, keysBaseline;  // the keys' line under the answers
    };
    PauseShape pauseShape() const {
        const float k = display_.scale;
        PauseShape p{};
        p.canvasW = 1024;
        p.canvasH = display_.high ? 512 : 256;
        p.questionY = -0.075f * p.canvasH;
        const float item = 40.0f * k;
        const float itemHalfW = 0.5f * roundUp4(font_.measure("YES", item) + 0.6f * item);
        p.halfW = std::round(0.25f * p.canvasW + itemHalfW + 24.0f * k);
        // Under the answers the confirm hint, then the keys that act
        // whatever is selected.
        const float hintBottom = 0.34f * p.canvasH + 0.5f * roundUp4(1.35f * promptSize() * k);
        p.keysSize = promptSize() * k;
        const float keysTop = hintBottom + 6.0f * k;
        p.keysBaseline = keysTop + 0.2f * p.keysSize + font_.ascent(p.keysSize);
        p.bottom = std::round(keysTop + 1.35f * p.keysSize + 14.0f * k);
        p.questionSize = 30.0f * k;
        p.titleSize = 44.0f * k;
        const float questionTop = p.questionY - 0.675f * p.questionSize;
        const float titleTop = questionTop - 8.0f * k - 1.35f * p.titleSize;
        p.titleBaseline = titleTop + 0.2f * p.titleSize + font_.ascent(p.titleSize);
        p.top = std::round(titleTop - 10.0f * k);
        return p;
    }

    // The panel's rim and ground between two heights of an image, across
    // the middle; a side left open runs off the image so it shows no rim.
    void pausePanelBand(CImage& image, float top, float bottom, bool openTop,
                        bool openBottom) const {
        const float k = display_.scale;
        const PauseShape p = pauseShape();
        const float cx = 0.5f * image.width();
        const float far = 64.0f * k;
        const glm::vec2 lo(cx - p.halfW, openTop ? top - far : top);
        const glm::vec2 hi(cx + p.halfW, openBottom ? bottom + far : bottom);
        CImage band(image.width(), image.height());
        band.box(lo, hi, 18.0f * k, kPanelEdge);
        band.box(lo + 4.0f * k, hi - 4.0f * k, 14.0f * k, Color(glm::vec3(kPanel), 1.0f));
        // Only the rows between the two heights: the rest is the other piece's.
        for (int y = 0; y < image.height(); ++y) {
            if (y < top || y >= bottom) {
                continue;
            }
            for (int x = 0; x < image.width(); ++x) {
                image.at(x, y) = band.at(x, y);
            }
        }
    }

    // The background: the panel's upper part with its title, open at the
    // canvas foot.
    CImage pausePanel() const {
        const PauseShape p = pauseShape();
        CImage image(p.canvasW, p.canvasH);
        const float foot = static_cast<float>(p.canvasH);
        pausePanelBand(image, foot + p.top, foot, false, true);
        const float x = (p.canvasW - font_.measure("PAUSE", p.titleSize)) * 0.5f;
        font_.draw(image, "PAUSE", x, foot + p.titleBaseline, p.titleSize, kGold,
                   2.5f * display_.scale, kOutline);
        return image;
    }

    // The question: its line, and under it the panel from the background's
    // foot down past the answers, open at the top.
    CImage pauseQuestion(const std::string& text, const std::string& keys) const {
        const PauseShape p = pauseShape();
        // Centred on the question, tall enough to reach the panel's bottom.
        const int h =
            powerOfTwoAtLeast(2 * static_cast<int>(std::ceil(p.bottom - p.questionY)) + 4);
        // Clear in the panel's colour: the game filters the piece at a part
        // of a pixel's offset, and its open top must blend into no other.
        CImage image(powerOfTwoAtLeast(static_cast<int>(2.0f * p.halfW) + 8), h,
                     Color(glm::vec3(kPanel), 0.0f));
        const float centre = 0.5f * h;
        const float foot = centre - p.questionY;
        pausePanelBand(image, std::floor(foot) - 3.0f, foot + p.bottom, true, false);
        const float s = p.questionSize;
        const float x = (image.width() - font_.measure(text, s)) * 0.5f;
        font_.draw(image, text, x, centre - 0.675f * s + 0.2f * s + font_.ascent(s), s, kCream,
                   std::max(2.0f, 0.07f * s), kOutline);
        const float ks = p.keysSize;
        font_.draw(image, keys, (image.width() - font_.measure(keys, ks)) * 0.5f,
                   foot + p.keysBaseline, ks, kCream, std::max(2.0f, 0.07f * ks), kOutline);
        return image;
    }

    // A marker shaped like a sword pointing right; lit is its glow only.
    CImage sword(bool lit) const {
        const float k = display_.scale;
        CImage image(roundUp4(64 * k), roundUp4(32 * k));
        const float cy = image.height() * 0.5f;
        if (lit) {
            image.capsule(glm::vec2(8 * k, cy), glm::vec2(56 * k, cy), 9 * k,
                          Color(kGlow.r, kGlow.g, kGlow.b, 0.7f));
            return image;
        }
        image.capsule(glm::vec2(20 * k, cy), glm::vec2(58 * k, cy), 4 * k, kOutline);
        image.capsule(glm::vec2(20 * k, cy), glm::vec2(57 * k, cy), 2.5f * k,
                      Color(0.85f, 0.88f, 0.95f, 1.0f));
        // The guard keeps inside the height of the row it stands beside.
        image.capsule(glm::vec2(18 * k, cy - 7 * k), glm::vec2(18 * k, cy + 7 * k), 3 * k, kGold);
        image.capsule(glm::vec2(5 * k, cy), glm::vec2(17 * k, cy), 3.5f * k,
                      Color(0.45f, 0.25f, 0.1f, 1.0f));
        return image;
    }

    // A cow-spotted arrow pointing right or left; lit is its glow only.
    CImage arrow(bool right, bool lit) const {
        const float k = display_.scale;
        CImage image(roundUp4(32 * k), roundUp4(32 * k));
        const float dir = right ? 1.0f : -1.0f;
        const glm::vec2 c(image.width() * 0.5f, image.height() * 0.5f);
        const glm::vec2 tip = c + glm::vec2(dir * 11 * k, 0.0f);
        const glm::vec2 top = c + glm::vec2(-dir * 9 * k, -11 * k);
        const glm::vec2 bottom = c + glm::vec2(-dir * 9 * k, 11 * k);
        const Color fill = lit ? Color(kGlow.r, kGlow.g, kGlow.b, 0.9f) : Color(1.0f);
        const float r = lit ? 6 * k : 4 * k;
        image.capsule(top, tip, r, lit ? fill : kOutline);
        image.capsule(bottom, tip, r, lit ? fill : kOutline);
        if (!lit) {
            image.capsule(top, tip, 2.5f * k, fill);
            image.capsule(bottom, tip, 2.5f * k, fill);
            image.circle(c + glm::vec2(-dir * 2 * k, -4 * k), 1.8f * k, kOutline);
        }
        return image;
    }

    // The game's title with a saucer over it.
    CImage title() const {
        const float k = display_.scale;
        const float s = 64.0f * k;
        const std::string text = "DROVANTA";
        CImage image(roundUp4(font_.measure(text, s) + 28 * k), roundUp4(170 * k));
        const glm::vec2 saucer(image.width() * 0.6f, 36 * k);
        image.ellipse(saucer + glm::vec2(0, -8 * k), glm::vec2(22 * k, 16 * k),
                      Color(0.6f, 0.9f, 1.0f, 0.9f));
        image.ellipse(saucer, glm::vec2(62 * k, 14 * k) + 3.0f * k, kOutline);
        image.ellipse(saucer, glm::vec2(62 * k, 14 * k), Color(0.7f, 0.72f, 0.78f, 1.0f));
        for (int i = -2; i <= 2; ++i) {
            image.circle(saucer + glm::vec2(i * 22 * k, 2 * k), 3.5f * k, kGold);
        }
        font_.draw(image, text, 14 * k, 60 * k + font_.ascent(s), s, kGold, 5 * k, kOutline);
        font_.draw(image, "the herd strikes back", 20 * k, 156 * k, 22 * k, kCream, 2 * k,
                   kOutline);
        return image;
    }

private:
    COutput& out_;
    const CFont& font_;
    DisplayClass display_;
};

using input_bindings::Device;

void menuSet(COutput& out, const CFont& font, const DisplayClass& display,
             const HelpTexts& texts) {
    CMenuArt art(out, font, display);
    // The controls pages and the combo charts name the inputs of the game's
    // own input table and the combos of its diagram.
    const auto controlLines = [&](Device device) {
        return texts.controls[static_cast<int>(device)];
    };
    const auto comboLines = [&](Device device) { return texts.combos[static_cast<int>(device)]; };
    const std::string mainmenu = "menu/mainmenu/";
    const std::string utilities = "menu/utilities/";
    const std::string restart = "menu/restart/";
    const std::string otros = "menu/otros/";
    const std::string inst = "menu/instructionsmenu/";
    const std::string cred = "menu/creditsmenu/";
    const std::string opt = "menu/optionsmenu/";

    // The main menu draws it from its top-left corner at the screen's, clear
    // of the menu scene's beam on its right (the high class puts that corner
    // a tenth of the canvas's width left of the screen and 0.13 of its height
    // above it); the new-game screen centres it on the screen. So the title
    // stands in the middle of its canvas, with margins on every side wide
    // enough that the main menu still shows all of it.
    art.saveText(mainmenu + "mainmenu_logo.dds", [&](const CMenuArt& a) {
        const CImage title = a.title();
        const int w = powerOfTwoAtLeast(static_cast<int>(std::ceil(title.width() / 0.78f)));
        const int h = powerOfTwoAtLeast(static_cast<int>(std::ceil(title.height() / 0.72f)));
        CImage canvas(w, h);
        canvas.paste(title, (w - title.width()) / 2, (h - title.height()) / 2);
        return canvas;
    });
    const float promptSize = art.promptSize();
    // On a plate of its own over the scene, kept off the screen's edges: the
    // low class hangs the canvas half its height (a share of the screen's
    // width) left of the screen's left edge with its foot on the screen's,
    // the high class 0.15 of its height above that foot from the screen's
    // edge.
    art.saveText(
        mainmenu + "mainmenu_navegate_txt.dds",
        [&](const CMenuArt& a) {
            const CImage plate = a.plated(a.caption(texts.navigate, promptSize, kCream, false, 0.4f));
            const int margin = static_cast<int>(std::lround(18.0f * display.scale));
            const int h = powerOfTwoAtLeast(plate.height() + 2 * margin);
            // Half the canvas's height as a share of the screen's width is
            // 0.89 of that height in pixels on the widest low-class screen.
            const int left = h + margin;
            CImage canvas(powerOfTwoAtLeast(left + plate.width() + margin), h);
            canvas.paste(plate, left, h - margin - plate.height());
            return canvas;
        },
        true);
    // Small enough for the narrow right half of the instructions page and
    // for the restart notice's narrow panel; on a plate where it stands on
    // the scene (the main menu).
    art.saveText(utilities + "menu_confrim_txt.dds", [&](const CMenuArt& a) {
        return a.plated(a.caption(texts.confirm, promptSize, kCream, false, 0.1f));
    });
    art.saveText(utilities + "menu_sword_001.dds",
                 [&](const CMenuArt& a) { return a.sword(false); });
    art.saveText(utilities + "menu_sword_002.dds",
                 [&](const CMenuArt& a) { return a.sword(true); });
    for (bool right : {true, false}) {
        const std::string stem = utilities + "menu_cownavigate_" + (right ? "right" : "left");
        art.saveText(stem + "_001.dds", [&](const CMenuArt& a) { return a.arrow(right, false); });
        art.saveText(stem + "_002.dds", [&](const CMenuArt& a) { return a.arrow(right, true); });
    }

    // The exit and restart dialogs step their items by shares of this
    // canvas: a tall one puts the confirm hint well below NO. The box shown
    // is narrow, so the restart notice leaves the options' values (at a
    // share of the screen right of its centre) in sight on every screen of
    // the class.
    const int dialog = 512;
    art.write(restart + "restart_bg.dds",
              art.dialogPanel(dialog, dialog, display.high ? 474.0f : 368.0f,
                              display.high ? 340.0f : 276.0f));
    art.saveText(restart + "restart_quitgame_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Quit the game?", 32.0f, kCream); });
    art.saveText(restart + "restart_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Restart to apply?", 28.0f, kCream); });
    // The items stand on plates of their own.
    art.saveText(restart + "restart_yes_001.dds",
                 [&](const CMenuArt& a) { return a.plated(a.caption("YES", 40.0f, kGold)); });
    art.saveText(restart + "restart_yes_002.dds",
                 [&](const CMenuArt& a) { return a.framed(a.caption("YES", 40.0f, kGold, true)); });
    art.saveText(restart + "restart_no_001.dds",
                 [&](const CMenuArt& a) { return a.plated(a.caption("NO", 40.0f, kGold)); });
    art.saveText(restart + "restart_no_002.dds",
                 [&](const CMenuArt& a) { return a.framed(a.caption("NO", 40.0f, kGold, true)); });
    // The pause panel in its two pieces (see pauseShape).
    art.write(otros + "pause.dds", art.pausePanel());
    art.write(otros + "continue_txt.dds", art.pauseQuestion("Continue?", texts.pauseKeys));

    // The halves differ: the instructions page hangs its logo and heading
    // left of the left half's edge, a full left-half width plus half the right
    // one left of the screen's centre, so the right half is the narrow one;
    // the credits page (which shares these halves) keeps its column inside the
    // wide left half, between 0.44 of its width left of centre and the divide.
    // One panel in two halves, as the options page's; the high class's right
    // half is as wide as its left, so the credits' confirm hint, at a share
    // of the left half's width right of the centre, stays on it.
    // The panel holds what the two pages put on it and little more: the low
    // class's starts just over the credits page's title (0.348 of the
    // height above the centre; the instructions' title is lower), the high
    // class's ends a fifth of the way up from its texture's foot, under the
    // page's footer (the exit row and the confirm hint at 0.3 of the height
    // below the centre) and the credits page's column and hint.
    const int instHeight = display.high ? 1024 : 512;
    const int instShown = display.high ? 922 : 446;
    const int instRaise = display.high ? (instHeight - instShown) / 2 : -(512 - 446) / 2;
    art.savePanelHalf(inst + "instmenu_bg_001.dds", true, 512, 512, instHeight, instShown,
                      instRaise);
    const int instRight = display.high ? 512 : 256;
    art.savePanelHalf(inst + "instmenu_bg_002.dds", false, instRight, instRight, instHeight,
                      instShown, instRaise);
    // The page's letters, in the high class, are 1.68 times the low class's:
    // as large for the screen's height as at 1024x768 on every screen of the
    // class, the 1200 pixel tall ones too.
    const float grow = display.high ? 1.68f / 1.4f : 1.0f;
    // The boxes' lines a little more (their letters round down), the title
    // a little less (its canvas keeps the height the layout steps by).
    const float growBox = display.high ? 1.75f / 1.4f : 1.0f;
    const float growTitle = display.high ? 1.6f / 1.4f : 1.0f;
    // The page stands on a panel of 768 x 512 (low class) whose left edge
    // the logo sits on: the heading, the control maps and the exit row hang
    // from it to the left and below by shares of the logo's, the maps' and the
    // HUD picture's sizes, so those pictures keep clear margins where the
    // layout overhangs the panel or puts its neighbour, and stay small enough
    // that the exit row ends on the panel.
    // Its corner sits on the panel's rim: clear on the left, so the letters
    // start well inside the panel.
    // The layout steps the heading and the maps from its canvas's width, so
    // that stays within one power of two: the title keeps to the canvas's
    // right end, clear of the panel's rim on its left.
    art.saveText(inst + "instmenu_logo.dds", [&](const CMenuArt& a) {
        const CImage title = a.caption("INSTRUCTIONS", 29.0f * growTitle, kGold);
        const int canvas = powerOfTwoAtLeast(title.width());
        return a.padded(title, 1.0f - static_cast<float>(title.width()) / canvas, 0.0f);
    });
    // Starts 0.225 of the logo's width left of the logo: clear on the left.
    // The low class hangs the device row 0.8 of its height below its top:
    // clear below, so the row and its marker keep off the heading.
    art.saveText(
        inst + "instmenu_howtoplay_txt.dds",
        [&](const CMenuArt& a) {
            return a.padded(a.caption("How to play", 22.0f * grow, kCream), 0.37f, 0.0f, 0.0f,
                            a.high() ? 0.0f : 0.4f);
        },
        true);
    // Both device labels share one width; the low class hangs the arrows at
    // -0.43 and +0.9 of the pad label's width, and the caption keeps to the
    // left of its canvas, clear of the right arrow at 0.9 of the canvas.
    // The high class puts the label's canvas at the screen's centre, its
    // left arrow just left of that and its right arrow 0.8 of the canvas's
    // width right of it, both hung a quarter of their height above the
    // label's top: the label's letters stand in the middle between the
    // arrows and at their height, at the canvas's top.
    const auto deviceLabel = [&](const CMenuArt& a, const char* text) {
        const CImage label = a.widened(a.caption(text, 20.0f * grow, kGold),
                                       a.caption("KEYBOARD", 20.0f * grow, kGold).width());
        if (!a.high()) {
            return label;
        }
        const float k = 1.4f;
        const float leftArrowEnd = 40.0f * k - 0.02f * 1400.0f;
        const float rightArrowStart = 0.8f * 256.0f + 12.0f * k;
        CImage canvas(256, label.height());
        canvas.paste(label,
                     static_cast<int>(0.5f * (leftArrowEnd + rightArrowStart - label.width())), 0);
        return canvas;
    };
    art.saveText(
        inst + "instmenu_controls_oppc.dds",
        [&](const CMenuArt& a) { return deviceLabel(a, "KEYBOARD"); }, true);
    art.saveText(
        inst + "instmenu_controls_opxbox.dds",
        [&](const CMenuArt& a) { return deviceLabel(a, "PAD"); }, true);
    art.saveText(inst + "instmenu_controls_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Controls", 22.0f * grow, kCream); });
    art.saveText(inst + "instmenu_exit_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Exit", 22.0f * grow, kCream); });
    // The maps start where the heading does, left of the panel, and the combo
    // chart goes 0.69 (high class 0.88) of their width to the right; the HUD
    // heading comes 0.8 (0.75) of their height down. Each box is drawn 1:1
    // on a canvas of the map's size, clear where the layout overhangs the
    // panel or hangs a neighbour.
    //
    // Low class: the controls go two to a line, the longest with the
    // shortest, on a box that starts just under the device row and ends
    // left of the device label, over the chart, and above the HUD heading.
    // High class: the maps hang a share of the screen's height above the
    // device row, so the box starts below the row, the label and the arrows
    // on every screen of the class, one control to a line; the taller
    // canvas brings the HUD heading, its picture and the exit row down the
    // panel.
    const int mapHeight = display.high ? 512 : 128;
    const auto map = [&](const CMenuArt& a, const std::vector<std::string>& lines) {
        CImage canvas(512, mapHeight);
        if (a.high()) {
            canvas.paste(a.textBox(lines, 17.0f * growBox, 1.15f, 1.0f, 0.9f, false), 70, 106);
            return canvas;
        }
        std::vector<std::string> byWidth = lines;
        std::sort(byWidth.begin(), byWidth.end(), [&](const std::string& l, const std::string& r) {
            return a.measure(l, 18.0f) > a.measure(r, 18.0f);
        });
        // An odd one out, the longest, has a line of its own.
        std::vector<std::string> paired;
        std::size_t i = 0;
        if (byWidth.size() % 2 == 1) {
            paired.push_back(byWidth[i++]);
        }
        for (std::size_t j = byWidth.size(); i < j; ++i) {
            --j;
            paired.push_back(byWidth[i] + "    " + byWidth[j]);
        }
        canvas.paste(a.textBox(paired, 18.0f, 1.0f, 1.1f, 0.8f, false), 72, 10);
        return canvas;
    };
    art.saveSized(
        inst + "instmenu_pcmap.dds",
        [&](const CMenuArt& a) { return map(a, controlLines(Device::kKeyboard)); },
        512, mapHeight);
    art.saveSized(
        inst + "instmenu_xboxmap.dds",
        [&](const CMenuArt& a) { return map(a, controlLines(Device::kPad)); },
        512, mapHeight);
    // Placed by its top-left corner and drawn 1:1: the combos, and under
    // them the revolver's rule, each in a box of its own. Clear on top,
    // where the device label (and in the high class its arrows) hang. The
    // low class's boxes are set closer, so both end on the panel, left of
    // which the layout puts the confirm hint. The high class's revolver box
    // stands right of the HUD picture, which reaches under the chart's left
    // edge on every screen of the class, and ends above the confirm hint.
    const auto combos = [&](const CMenuArt& a, Device device) {
        std::vector<std::string> rules = texts.revolver[static_cast<int>(device)];
        const bool high = a.high();
        // What the revolver needs takes two lines: the high class's letters
        // are larger than the room beside the HUD picture is wide, and the
        // low class's chart ends on the panel.
        const std::size_t comma = rules.front().find(", ");
        if (comma != std::string::npos) {
            const std::string rest = rules.front().substr(comma + 2);
            rules.front().resize(comma + 1);
            rules.insert(rules.begin() + 1, rest);
        }
        const float size = 18.0f * growBox;
        const float margin = high ? 0.6f : 0.9f;
        const CImage chart = a.textBox(comboLines(device), size, high ? 1.15f : 1.2f,
                                       high ? 0.9f : 1.0f, margin, true);
        const CImage gun =
            a.textBox(rules, size, high ? 1.15f : 1.1f, high ? 0.9f : 0.8f, margin, true);
        const int left = high ? 20 : 77;
        const int top = high ? 106 : 6;
        const int gunLeft = high ? 108 : left;
        const int gap = static_cast<int>(std::lround(0.3f * size * display.scale));
        CImage boxes(std::max(left + chart.width(), gunLeft + gun.width()),
                     top + chart.height() + gap + gun.height());
        boxes.paste(chart, left, top);
        boxes.paste(gun, gunLeft, top + chart.height() + gap);
        return boxes;
    };
    const CanvasFit chart{display.high ? 1024 : 512, display.high ? 1024 : 512, 1.0f};
    art.saveOn(
        inst + "instmenu_pccombos.dds",
        [&](const CMenuArt& a) { return combos(a, Device::kKeyboard); }, chart, true);
    art.saveOn(
        inst + "instmenu_xboxcombos.dds", [&](const CMenuArt& a) { return combos(a, Device::kPad); },
        chart, true);
    art.saveText(inst + "instmenu_gui_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("On screen", 22.0f * grow, kCream); });
    // Left of the confirm hint, which the layout puts beside it.
    // Clear on the left, where the low class's canvas meets the panel's rim;
    // on a canvas of its own size there, so the picture keeps its place.
    const int hudW = display.high ? 512 : 256;
    const int hudH = display.high ? 256 : 128;
    const auto hudPicture = [&](const CMenuArt& a) {
        CImage canvas(hudW, hudH);
        canvas.paste(a.textBox({"life: top left", "gun, bullets: bottom right",
                                "checkpoint: bottom"},
                               17.0f * (a.high() ? 1.9f / 1.4f : 1.0f), 1.3f, 1.2f, 0.8f,
                               false),
                     a.high() ? 0 : 8, 0);
        return canvas;
    };
    art.saveSized(inst + "instmenu_gui_elements.dds", hudPicture, hudW, hudH);

    // The credits column is placed by top-left corners and stepped by a share
    // of each sprite's height, so every item keeps its picture in that corner:
    // the names then line up under their headings and the clear lower part of
    // a heading's canvas is what the short steps overlap.
    art.saveText(
        cred + "credmenu_logo.dds",
        [&](const CMenuArt& a) { return a.caption("CREDITS", 44.0f, kGold); }, true);
    art.saveText(
        cred + "credmenu_qel.dds",
        [&](const CMenuArt& a) { return a.caption("a Drovanta production", 20.0f, kCream); },
        true);
    // The same people the end credits name, from the one roll, each with
    // what they did: the boards reach across the panel, where the right of
    // it would otherwise stand empty beside a narrow column.
    const CreditsRoll& roll = creditsRoll();
    const std::vector<MenuCreditsSection> sections = menuCreditsSections(roll);
    std::vector<std::string> boardLines;
    for (const MenuCreditsSection& c : sections) {
        std::string line;
        for (const std::string& name : c.names) {
            std::string entry = name;
            for (const CreditedPerson& person : roll.makers) {
                if (person.name == name) {
                    entry += " (" + person.work + ")";
                }
            }
            line += (line.empty() ? "" : ",  ") + entry;
        }
        boardLines.push_back(line);
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const MenuCreditsSection& c = sections[i];
        // The low class's headings fit a canvas of half the height, so the
        // column's steps over them (a share of that height) are halved and
        // its last board keeps well off the panel's foot on the shortest
        // screen. Each board then stands lower on its canvas, below its
        // heading's letters, the music board lowest (the layout's shortest
        // step), and the media heading just past the music board.
        const bool media = c.stem == "credmenu_media";
        const bool music = c.stem == "credmenu_music";
        art.saveText(
            cred + c.stem + "_txt.dds",
            [&](const CMenuArt& a) {
                const CImage heading = a.caption(c.heading, a.high() ? 24.0f : 23.0f, kGold);
                if (!media) {
                    return heading;
                }
                return a.placed(heading, 0, a.high() ? 8 : 16);
            },
            true);
        // One line high, the line in the middle of its board and clear of
        // the rim, every board as wide as the longest line needs; but the
        // high class's last board, which its column brings down beside the
        // confirm hint at the panel's foot, only as wide as its own line
        // (and the old boards' 256). The column steps on from a board by a
        // share of its canvas (the music board by the shortest, just past
        // the board), so the low class's canvas is the board's power of two,
        // clear below; the high class steps by larger shares and takes a
        // taller canvas.
        art.saveText(
            cred + c.stem + ".dds",
            [&](const CMenuArt& a) {
                float widest = 0.0f;
                for (const std::string& line : boardLines) {
                    widest = std::max(widest, a.measure(line, 18.0f));
                }
                if (a.high() && media) {
                    widest = a.measure(boardLines[i], 18.0f);
                }
                const float w =
                    std::max(256.0f, widest / a.scale() + 1.6f * 18.0f + 8.0f);
                const CImage board = a.nameBoard(w, boardLines[i], 18.0f, 38.0f);
                if (a.high()) {
                    return a.padded(board, 0.0f, 0.0f, 0.0f, 0.5f);
                }
                return a.placed(board, 0, music ? 14 : 12);
            },
            true);
    }

    // The rows stand at fixed shares of the screen and the value column at a
    // share left of the right half's centre, so the right half's texture is
    // wide enough that a selected row's label keeps clear of its left arrow
    // on the widest screen of the class; its panel shows only as far as the
    // arrows reach on the narrowest. The left half shows as far as the
    // marker. The confirm hint hangs a quarter (high class 0.3) of the
    // texture's height below the centre: at the panel's foot.
    const int optLeft = display.high ? 1024 : 512;
    const int optLeftShown = display.high ? 540 : 400;
    const int optRightShown = display.high ? 568 : 452;
    const int optShownHeight = display.high ? 900 : 680;
    art.savePanelHalf(opt + "optionsmenu_bg_001.dds", true, optLeft, optLeftShown, 1024,
                      optShownHeight);
    art.savePanelHalf(opt + "optionsmenu_bg_002.dds", false, 1024, optRightShown, 1024,
                      optShownHeight);
    // Placed by its top-left corner half the right half's width left of the
    // left half, and a third of the texture's height above the centre: clear
    // on the left as far as that overhangs the panel, and on top.
    const float logoPad = 0.5f * (optLeft + 1024) - optLeftShown + 12.0f;
    art.saveText(
        opt + "optionsmenu_logo.dds",
        [&](const CMenuArt& a) {
            const CImage text = a.caption("OPTIONS", 44.0f, kGold);
            const float w = logoPad + text.width();
            const float h = 30.0f * display.scale + text.height();
            return a.padded(text, logoPad / w, 0.0f, 1.0f - text.height() / h, 0.0f);
        },
        true);
    art.saveText(opt + "optionsmenu_tutorial_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Tutorial", 22.0f, kCream); });
    art.saveText(opt + "optionsmenu_resolution_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Resolution", 22.0f, kCream); });
    art.saveText(opt + "optionsmenu_antialiasing_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Antialiasing", 22.0f, kCream); });
    art.saveText(opt + "optionsmenu_exit_txt.dds",
                 [&](const CMenuArt& a) { return a.caption("Exit", 22.0f, kCream); });
    art.saveText(opt + "optionsmenu_tut_yes.dds",
                 [&](const CMenuArt& a) { return a.caption("yes", 24.0f, kGold); });
    art.saveText(opt + "optionsmenu_tut_no.dds",
                 [&](const CMenuArt& a) { return a.caption("no", 24.0f, kGold); });
    for (const char* mode :
         {"1024x768", "1280x720", "1366x768", "1400x1050", "1600x1200", "1920x1080", "1920x1200"}) {
        // Narrow enough to stay clear of the restart notice.
        art.saveText(opt + "optionsmenu_" + mode + ".dds",
                     [&](const CMenuArt& a) { return a.caption(mode, 20.0f, kGold); });
    }
    const char* levels[][2] = {
        {"none", "none"}, {"2x", "2x"}, {"4x", "4x"}, {"8x", "8x"}, {"16x", "16x"}};
    for (const auto& level : levels) {
        art.saveText(opt + "optionsmenu_antialiasing_" + level[0] + ".dds",
                     [&](const CMenuArt& a) { return a.caption(level[1], 24.0f, kGold); });
    }
}

}  // namespace

void generateMenuPlacards(COutput& out, const CFont& font) {
    // Each of the main menu's actors holds up the name of its entry on a
    // board in the world: painted wood, cream capitals with a dark outline,
    // as large as the board allows, so they read from the menu's camera.
    const struct {
        const char* file;
        const char* text;
    } kPlacards[] = {
        {"placa_nueva_partida.dds", "NEW GAME"}, {"placa_instrucciones.dds", "INSTRUCTIONS"},
        {"placa_creditos.dds", "CREDITS"},       {"placa_opciones.dds", "OPTIONS"},
        {"placa_salir.dds", "EXIT"},
    };
    const Color wood(0.36f, 0.22f, 0.11f, 1.0f);
    const Color woodEdge(0.2f, 0.12f, 0.06f, 1.0f);
    for (const auto& placard : kPlacards) {
        CImage image(512, 128, woodEdge);
        image.box(glm::vec2(8.0f), glm::vec2(504.0f, 120.0f), 10.0f, wood);
        const float size = std::min(84.0f, 100.0f * 460.0f / font.measure(placard.text, 100.0f));
        const float x = 0.5f * (512.0f - font.measure(placard.text, size));
        const float baseline = 64.0f + 0.5f * font.ascent(size) - 0.08f * size;
        font.draw(image, placard.text, x, baseline, size, kCream, 0.08f * size, kOutline);
        out.write(std::string("textures/props/") + placard.file,
                  encodeDds(image, DdsFormat::kDxt1));
        out.addPreview(std::string("props/") + placard.file, image);
    }
}

void generateMenuTextures(COutput& out, const CFont& font, const HelpTexts& texts) {
    menuSet(out, font, DisplayClass{"1366/", 1.0f, true}, texts);
    menuSet(out, font, DisplayClass{"1920/", 1.4f, false, true}, texts);
}

}  // namespace datagen
