#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"

namespace {

using Inside = std::function<bool(float, float)>;
// Coverage samples per pixel side: soft edges without a blur pass.
constexpr int kAa = 3;

// A picture being painted: four bytes per pixel, rows from the top, colour not multiplied by
// alpha. It starts fully transparent, so a painter that skips Fill gets a clear background.
struct Canvas {
    PixelImage img;
    Canvas(int w, int h) {
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    // Fills every pixel from a function of (u, v) in 0..1, v down.
    void Fill(const std::function<Vector4(float, float)>& f) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Sampled once at the pixel's centre, so edges inside f come out hard; at width 4
                // the first column has u = 0.125. The result replaces the pixel, alpha included,
                // without blending.
                const Vector4 c =
                    f((static_cast<float>(x) + 0.5f) / static_cast<float>(img.width),
                      (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height));
                Put(x, y, c);
            }
    }
    // Paints `color` over the canvas where `inside` holds, with anti-aliased edges.
    void Paint(const Inside& inside, const Vector4& color) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                int hits = 0;
                // A grid of 3 x 3 sample points spread evenly inside the pixel; the count of hits
                // estimates how much of it the shape covers.
                for (int sy = 0; sy < kAa; ++sy)
                    for (int sx = 0; sx < kAa; ++sx) {
                        const float u =
                            (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kAa) /
                            static_cast<float>(img.width);
                        const float v =
                            (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kAa) /
                            static_cast<float>(img.height);
                        if (inside(u, v)) ++hits;
                    }
                // Untouched pixels keep their exact bytes and skip the blend.
                if (hits == 0) continue;
                // Coverage scales the paint's opacity: an opaque colour with 3 of 9 hits is laid
                // on at one third.
                const float a = color.w * static_cast<float>(hits) / (kAa * kAa);
                const Vector4 under = Get(x, y);
                const float outA = a + under.w * (1.0f - a);
                // Source-over blending for colours not multiplied by alpha, hence the division by
                // outA. Over a clear pixel the result is the paint's own colour with a low alpha,
                // so soft edges carry no dark fringe. The test avoids dividing by zero when both
                // paint and pixel are fully transparent.
                Vector3 rgb =
                    outA > 0.0f
                        ? (Vector3(color) * a + Vector3(under) * under.w * (1.0f - a)) / outA
                        : Vector3(0.0f);
                Put(x, y, Vector4(rgb, outA));
            }
    }
    // x and y must lie inside the picture; neither Get nor Put checks them.
    Vector4 Get(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
        return Vector4(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]) / 255.0f;
    }
    void Put(int x, int y, const Vector4& c) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
        // Clamping comes first because a value outside 0..1 would not fit in a byte; 0.5 becomes
        // 127.5 and is rounded to 128.
        for (int k = 0; k < 4; ++k)
            img.rgba[i + static_cast<size_t>(k)] =
                static_cast<unsigned char>(std::lround(Math::Clamp01(c[k]) * 255.0f));
    }
};

Vector4 Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// Hue is in turns, not degrees, and wraps, so callers may add to it freely: 1.25 acts as 0.25.
// With s = v = 1 that gives hp = 1.5, c = 1 and x = 0.5, hence the colour (0.5, 1, 0).
Vector4 Hsv(float h, float s, float v) {
    h = h - std::floor(h);
    const float c = v * s;
    const float hp = h * 6.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    Vector3 rgb;
    if (hp < 1)
        rgb = {c, x, 0};
    else if (hp < 2)
        rgb = {x, c, 0};
    else if (hp < 3)
        rgb = {0, c, x};
    else if (hp < 4)
        rgb = {0, x, c};
    else if (hp < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    return Vector4(rgb + Vector3(v - c), 1.0f);
}

// --- Shapes in a unit square (u, v in 0..1, v down), centred at (cx, cy) -----------------

Inside Circle(float cx, float cy, float r) {
    // Captured by value, as in the other shape makers, because the predicate outlives this call.
    return [=](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; };
}

// Even-odd test: counts the edges crossed by a ray running from the point towards larger u, an odd
// count meaning inside. This handles the notches of a star as well as convex outlines.
bool InPolygon(const Vector2* pts, int n, float u, float v) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // Only edges with ends on opposite sides of v get past the first test, so the division
        // below never meets a horizontal edge. Treating one end as strict and the other not also
        // keeps a shared corner from counting twice.
        if (((pts[i].y > v) != (pts[j].y > v)) &&
            (u < (pts[j].x - pts[i].x) * (v - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x))
            in = !in;
    }
    return in;
}

// Ten corners 36 degrees apart, alternating between the tips at r and the notches at 0.45 r. With
// turn 0 the first tip points up, since v grows downwards.
Inside Star(float cx, float cy, float r, float turn = 0.0f) {
    std::array<Vector2, 10> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = turn + Math::kPi * static_cast<float>(i) / 5.0f - Math::kPi * 0.5f;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        pts[static_cast<size_t>(i)] = {cx + rr * std::cos(a), cy + rr * std::sin(a)};
    }
    return [pts](float u, float v) { return InPolygon(pts.data(), 10, u, v); };
}

// The first corner points right when turn is 0, so four sides give a diamond; a turn of minus a
// quarter circle puts that corner on top.
Inside RegularPolygon(float cx, float cy, float r, int sides, float turn) {
    std::vector<Vector2> pts(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2.0f * Math::kPi * static_cast<float>(i) / static_cast<float>(sides);
        pts[static_cast<size_t>(i)] = {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
    return [pts, sides](float u, float v) { return InPolygon(pts.data(), sides, u, v); };
}

Inside Heart(float cx, float cy, float r) {
    return [=](float u, float v) {
        // The heart curve expects y upwards, so v is flipped. Adding 0.15 moves the shape down by
        // 0.125 r.
        const float x = (u - cx) / r * 1.2f, y = -(v - cy) / r * 1.2f + 0.15f;
        const float q = x * x + y * y - 1.0f;
        return q * q * q - x * x * y * y * y <= 0.0f;
    };
}

Inside Ring(float cx, float cy, float r, float width) {
    return [=](float u, float v) {
        const float d = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
        // The band lies wholly within r: r = 0.3 and width = 0.1 cover distances from 0.2 to 0.3.
        return d <= r && d >= r - width;
    };
}

// The character seen from the front: a soft bean of a body with a round top, two eyes.
Inside CharacterBody() {
    return [](float u, float v) {
        const float x = (u - 0.5f) / 0.3f, y = (v - 0.55f) / 0.38f;
        // A superellipse: rounder than a box, fuller than an ellipse.
        return std::pow(std::fabs(x), 2.6f) + std::pow(std::fabs(y), 2.6f) <= 1.0f;
    };
}

// --- Tiling patterns: white with a soft grey motif, so a material's colour tints them ----

constexpr float kMotif = 0.72f;

// Fractional part in 0..1 that also works below zero: -0.25 gives 0.75. Multiplying u and v by
// whole numbers before wrapping is what makes the patterns below join at the tile's edges.
float Wrap(float t) {
    return t - std::floor(t);
}

bool StripesAt(float u, float v) {
    return Wrap((u + v) * 4.0f) < 0.5f;
}
bool DotsAt(float u, float v) {
    const float x = Wrap(u * 4.0f) - 0.5f, y = Wrap(v * 4.0f) - 0.5f;
    // The half-cell shift puts the second, smaller set of dots on the corners of the cells whose
    // middles hold the large ones. The limits are squared radii, about 0.26 and 0.14 of a cell.
    const float ox = Wrap(u * 4.0f + 0.5f) - 0.5f, oy = Wrap(v * 4.0f + 0.5f) - 0.5f;
    return x * x + y * y < 0.07f || ox * ox + oy * oy < 0.02f;
}
bool CheckerAt(float u, float v) {
    return (static_cast<int>(std::floor(u * 4.0f)) + static_cast<int>(std::floor(v * 4.0f))) % 2 ==
           0;
}
bool StarsAt(float u, float v) {
    // Built on first use and kept, because this runs for every sample of a painted picture. Both
    // radii stay under 0.5, so no tip is cut off at its cell's border.
    static const Inside star = Star(0.5f, 0.5f, 0.42f);
    static const Inside small = Star(0.5f, 0.5f, 0.3f, 0.3f);
    const float x = Wrap(u * 2.0f), y = Wrap(v * 2.0f);
    const float sx = Wrap(u * 2.0f + 0.5f), sy = Wrap(v * 2.0f + 0.5f);
    return star(x, y) || small(sx, sy);
}

bool PatternAt(std::string_view kind, float u, float v) {
    if (kind == "stripes") return StripesAt(u, v);
    if (kind == "dots") return DotsAt(u, v);
    if (kind == "checker") return CheckerAt(u, v);
    // Any other kind, not just "stars", ends up here.
    return StarsAt(u, v);
}

PixelImage Pattern(std::string_view kind) {
    Canvas c(128, 128);
    c.Fill([](float, float) { return Rgb(1, 1, 1); });
    c.Paint([kind](float u, float v) { return PatternAt(kind, u, v); },
            Rgb(kMotif, kMotif, kMotif));
    return c.img;
}

// Painted back to front: ground shadow, white body, motif, visor, eyes. An empty pattern leaves
// the body plain.
PixelImage SkinIcon(std::string_view pattern) {
    Canvas c(128, 128);
    const Inside body = CharacterBody();
    // A soft shadow under the feet grounds the icon on any background.
    c.Paint(
        [](float u, float v) {
            // The ellipse is centred on v = 0.93, exactly where the body ends (0.55 + 0.38).
            const float x = (u - 0.5f) / 0.3f, y = (v - 0.93f) / 0.04f;
            return x * x + y * y <= 1.0f;
        },
        Rgb(0, 0, 0, 0.25f));
    if (pattern.empty()) {
        c.Paint(body, Rgb(1, 1, 1));
    } else {
        c.Paint(body, Rgb(1, 1, 1));
        c.Paint(
            [&](float u, float v) { return body(u, v) && PatternAt(pattern, u * 1.5f, v * 1.5f); },
            Rgb(kMotif, kMotif, kMotif));
    }
    // The visor and eyes stay dark whatever the tint.
    c.Paint(
        [](float u, float v) {
            const float x = (u - 0.5f) / 0.2f, y = (v - 0.36f) / 0.1f;
            return x * x + y * y <= 1.0f;
        },
        Rgb(0.15f, 0.12f, 0.2f));
    c.Paint(Circle(0.43f, 0.35f, 0.035f), Rgb(1, 1, 1));
    c.Paint(Circle(0.57f, 0.35f, 0.035f), Rgb(1, 1, 1));
    return c.img;
}

// A level's picture: a bright gradient, a pattern for the second eight, and a white
// emblem with a soft drop shadow.
PixelImage LevelPicture(int index) {
    Canvas c(256, 256);
    const float hue = std::fmod(0.07f + 0.137f * static_cast<float>(index), 1.0f);
    const Vector4 top = Hsv(hue, 0.55f, 1.0f), bottom = Hsv(hue + 0.05f, 0.85f, 0.88f);
    c.Fill([&](float, float v) { return top + (bottom - top) * v; });
    if (index >= 8)
        c.Paint([](float u, float v) { return StripesAt(u * 0.75f, v * 0.75f); },
                Rgb(1, 1, 1, 0.18f));
    else
        c.Paint([](float u, float v) { return DotsAt(u * 1.25f, v * 1.25f); }, Rgb(1, 1, 1, 0.16f));
    auto emblem = [&](float dx, float dy) -> Inside {
        const float x = 0.5f + dx, y = 0.5f + dy;
        // The drum climb: three drums seen end-on, stepping up to the right.
        if (index == 7) {
            Inside a = Circle(x - 0.22f, y + 0.16f, 0.13f), b = Circle(x, y, 0.13f),
                   d = Circle(x + 0.22f, y - 0.16f, 0.13f);
            return [a, b, d](float u, float v) { return a(u, v) || b(u, v) || d(u, v); };
        }
        // The pendulum pass: a bob swung out on its rod from a beam.
        if (index == 10) {
            Inside bob = Circle(x + 0.14f, y + 0.14f, 0.14f);
            return [bob, x, y](float u, float v) {
                const bool beam = v > y - 0.3f && v < y - 0.24f && std::fabs(u - x) < 0.3f;
                // The rod from the beam's middle to the bob, 0.03 either side of its line.
                const Vector2 a(x, y - 0.27f), b(x + 0.14f, y + 0.14f), p(u, v);
                const float t =
                    std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
                const bool rod = glm::length(p - (a + (b - a) * t)) < 0.03f;
                return beam || rod || bob(u, v);
            };
        }
        // Backwards Belts: a belt on its two rollers, its chevrons pointing back, and a ball
        // lobbed over it.
        if (index == 8) {
            Inside rollA = Circle(x - 0.3f, y + 0.12f, 0.1f),
                   rollB = Circle(x + 0.3f, y + 0.12f, 0.1f),
                   ball = Circle(x + 0.1f, y - 0.2f, 0.12f);
            return [=](float u, float v) {
                const bool band = std::fabs(v - (y + 0.12f)) < 0.1f && std::fabs(u - x) < 0.3f;
                // Chevrons pointing left, cut out of the band.
                const float k = Wrap((u - x) * 5.0f - std::fabs(v - (y + 0.12f)) * 4.0f);
                const bool chevron = std::fabs(v - (y + 0.12f)) < 0.07f && k < 0.3f;
                return (band && !chevron) || rollA(u, v) || rollB(u, v) || ball(u, v);
            };
        }
        // Boing Boulevard: a round bumper ringed by its bounce, a smaller one beside it.
        if (index == 9) {
            Inside bumper = Circle(x - 0.05f, y + 0.04f, 0.17f),
                   ring = Ring(x - 0.05f, y + 0.04f, 0.29f, 0.04f),
                   small = Circle(x + 0.27f, y - 0.24f, 0.08f);
            return [=](float u, float v) { return bumper(u, v) || ring(u, v) || small(u, v); };
        }
        // A bar of half-length hl and half-thickness ht through (cx, cy), turned by a radians.
        auto bar = [](float cx, float cy, float hl, float ht, float a) -> Inside {
            const float ca = std::cos(a), sa = std::sin(a);
            return [=](float u, float v) {
                const float du = u - cx, dv = v - cy;
                return std::fabs(du * ca + dv * sa) <= hl && std::fabs(dv * ca - du * sa) <= ht;
            };
        };
        if (index == 4) {
            // The door dash: a row of three doors, the outer two shut (double doors), the
            // middle one burst open, its two halves flung up over the lintel.
            Inside halfA = bar(x - 0.06f, y - 0.33f, 0.03f, 0.075f, 0.55f),
                   halfB = bar(x + 0.08f, y - 0.36f, 0.03f, 0.075f, -0.7f);
            return [=](float u, float v) {
                const float dv = v - y;
                if (halfA(u, v) || halfB(u, v)) return true;
                if (std::fabs(u - x) >= 0.36f || dv <= -0.22f || dv >= 0.2f) return false;
                for (int k = -1; k <= 1; ++k) {
                    const float du = u - (x + 0.24f * static_cast<float>(k));
                    if (std::fabs(du) >= 0.085f || dv <= -0.16f) continue;
                    // Inside an opening: the shut doors' two panels, with a seam between.
                    return k != 0 && std::fabs(du) < 0.072f && dv > -0.148f &&
                           std::fabs(du) > 0.008f;
                }
                return true;
            };
        }
        if (index == 5) {
            // The football derby: a ball in front of a goal's frame.
            Inside left = bar(x - 0.3f, y - 0.02f, 0.035f, 0.2f, 0.0f),
                   right = bar(x + 0.3f, y - 0.02f, 0.035f, 0.2f, 0.0f),
                   crossbar = bar(x, y - 0.22f, 0.335f, 0.035f, 0.0f),
                   ball = Circle(x + 0.08f, y + 0.2f, 0.14f);
            return [=](float u, float v) {
                return left(u, v) || right(u, v) || crossbar(u, v) || ball(u, v);
            };
        }
        if (index == 3) {
            // The jump club: a propeller, its long bar turned across a round hub.
            Inside hub = Circle(x, y, 0.1f), arm = bar(x, y, 0.36f, 0.055f, -0.5f);
            return [hub, arm](float u, float v) { return hub(u, v) || arm(u, v); };
        }
        if (index == 6) {
            // Cookie Cutter Walls: a wall seen face on, a star and a door cut out of it.
            Inside star = Star(x - 0.16f, y - 0.02f, 0.11f),
                   arch = Circle(x + 0.17f, y - 0.02f, 0.08f);
            return [=](float u, float v) {
                const bool wall = std::fabs(u - x) <= 0.38f && v >= y - 0.22f && v <= y + 0.22f;
                const bool door = std::fabs(u - (x + 0.17f)) <= 0.08f && v >= y - 0.02f;
                return wall && !star(u, v) && !door && !arch(u, v);
            };
        }
        if (index == 12) {
            // The roll-out island: a round island under a long low sweeper and a short high one.
            const float shore = y + 0.12f;
            Inside island = Circle(x, shore, 0.24f), low = bar(x, y + 0.02f, 0.36f, 0.04f, 0.0f),
                   high = bar(x, y - 0.2f, 0.22f, 0.04f, 0.0f),
                   post = bar(x, y - 0.06f, 0.035f, 0.16f, 0.0f);
            return [=](float u, float v) {
                return (island(u, v) && v >= shore) || low(u, v) || high(u, v) || post(u, v);
            };
        }
        if (index == 13) {
            // Shuffle Street: three wall slabs shifted against each other, each row's gap
            // somewhere else.
            Inside a = bar(x - 0.1f, y - 0.22f, 0.2f, 0.07f, 0.0f),
                   b = bar(x + 0.12f, y, 0.2f, 0.07f, 0.0f),
                   d = bar(x - 0.04f, y + 0.22f, 0.2f, 0.07f, 0.0f);
            return [a, b, d](float u, float v) { return a(u, v) || b(u, v) || d(u, v); };
        }
        if (index == 15) {
            // The gauntlet: a crown, three points over a band, at the end of the long course.
            return [x, y](float u, float v) {
                const float du = u - x, dv = v - y;
                if (std::fabs(du) > 0.3f || dv > 0.2f) return false;
                if (dv > 0.06f) return true;
                // Three points, tips at -0.26 above the band's top edge.
                const float cell = std::fmod(du + 0.3f, 0.2f) - 0.1f;
                return dv > -0.26f + 2.6f * std::fabs(cell) * 0.9f;
            };
        }
        switch (index % 8) {
            case 0:
                return Star(x, y, 0.3f);
            case 1:
                return RegularPolygon(x, y, 0.28f, 6, 0.0f);
            case 2:
                if (index == 2)
                    // Bluff Bridge: a field of tiles with a few gone.
                    return [x, y](float u, float v) {
                        const float gu = (u - x + 0.3f) / 0.15f, gv = (v - y + 0.3f) / 0.15f;
                        if (gu < 0.0f || gv < 0.0f || gu >= 4.0f || gv >= 4.0f) return false;
                        const int col = static_cast<int>(gu), row = static_cast<int>(gv);
                        const int cell = row * 4 + col;
                        if (cell == 1 || cell == 6 || cell == 8 || cell == 11 || cell == 13)
                            return false;
                        return gu - static_cast<float>(col) < 0.84f &&
                               gv - static_cast<float>(row) < 0.84f;
                    };
                return Heart(x, y, 0.3f);
            case 3:
                return RegularPolygon(x, y + 0.04f, 0.32f, 3, -Math::kPi * 0.5f);
            case 4:
                return RegularPolygon(x, y, 0.3f, 4, 0.0f);
            case 5:
                return Ring(x, y, 0.3f, 0.1f);
            case 6: {
                Inside a = Circle(x - 0.16f, y + 0.1f, 0.12f),
                       b = Circle(x + 0.16f, y + 0.1f, 0.12f), d = Circle(x, y - 0.14f, 0.12f);
                return [a, b, d](float u, float v) { return a(u, v) || b(u, v) || d(u, v); };
            }
            default:
                return Circle(x, y, 0.28f);
        }
    };
    c.Paint(emblem(0.02f, 0.03f), Rgb(0, 0, 0, 0.22f));
    c.Paint(emblem(0.0f, 0.0f), Rgb(1, 1, 1));
    // A coloured heart of the emblem ties it to the card's colour.
    const Inside inner = [&](float u, float v) {
        return emblem(0.0f, 0.0f)(0.5f + (u - 0.5f) * 1.6f, 0.5f + (v - 0.5f) * 1.6f);
    };
    c.Paint(inner, Hsv(hue + 0.5f, 0.6f, 1.0f));
    return c.img;
}

// The start countdown's pictures: chunky, outlined "3", "2", "1" and "GO!", drawn as thick
// strokes so they read at a glance over any part of a course.
struct Stroke {
    std::vector<Vector2> points;  // a polyline in the glyph's box, x right, y down, each 0..1
};

std::vector<Stroke> Glyph(char c) {
    switch (c) {
        case '1':
            return {{{{0.3f, 0.24f}, {0.52f, 0.08f}, {0.52f, 0.92f}}},
                    {{{0.3f, 0.92f}, {0.74f, 0.92f}}}};
        case '2':
            return {{{{0.22f, 0.28f},
                      {0.32f, 0.13f},
                      {0.5f, 0.08f},
                      {0.69f, 0.13f},
                      {0.78f, 0.29f},
                      {0.72f, 0.46f},
                      {0.22f, 0.92f},
                      {0.8f, 0.92f}}}};
        case '3':
            return {{{{0.22f, 0.15f},
                      {0.5f, 0.08f},
                      {0.74f, 0.15f},
                      {0.78f, 0.3f},
                      {0.7f, 0.43f},
                      {0.46f, 0.5f},
                      {0.72f, 0.57f},
                      {0.8f, 0.72f},
                      {0.74f, 0.86f},
                      {0.5f, 0.93f},
                      {0.2f, 0.85f}}}};
        case 'G':
            return {{{{0.8f, 0.22f},
                      {0.63f, 0.09f},
                      {0.4f, 0.09f},
                      {0.22f, 0.22f},
                      {0.15f, 0.5f},
                      {0.22f, 0.78f},
                      {0.4f, 0.91f},
                      {0.63f, 0.91f},
                      {0.8f, 0.78f},
                      {0.8f, 0.56f},
                      {0.56f, 0.56f}}}};
        case 'O': {
            Stroke ring;
            for (int i = 0; i <= 24; ++i) {
                const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
                ring.points.push_back({0.5f + 0.32f * std::cos(a), 0.5f + 0.41f * std::sin(a)});
            }
            return {ring};
        }
        case '!':
            return {{{{0.5f, 0.08f}, {0.5f, 0.64f}}}, {{{0.5f, 0.9f}, {0.5f, 0.9f}}}};
        // The finish banner's letters.
        case 'F':
            return {{{{0.74f, 0.1f}, {0.28f, 0.1f}, {0.28f, 0.9f}}},
                    {{{0.28f, 0.48f}, {0.64f, 0.48f}}}};
        case 'I':
            return {{{{0.5f, 0.1f}, {0.5f, 0.9f}}}};
        case 'N':
            return {{{{0.24f, 0.9f}, {0.24f, 0.1f}, {0.76f, 0.9f}, {0.76f, 0.1f}}}};
        case 'S':
            return {{{{0.76f, 0.2f},
                      {0.6f, 0.1f},
                      {0.38f, 0.1f},
                      {0.24f, 0.22f},
                      {0.28f, 0.4f},
                      {0.5f, 0.5f},
                      {0.72f, 0.6f},
                      {0.76f, 0.78f},
                      {0.62f, 0.9f},
                      {0.38f, 0.9f},
                      {0.22f, 0.8f}}}};
        case 'H':
            return {{{{0.24f, 0.1f}, {0.24f, 0.9f}}},
                    {{{0.76f, 0.1f}, {0.76f, 0.9f}}},
                    {{{0.24f, 0.5f}, {0.76f, 0.5f}}}};
        default:
            return {};
    }
}

// Distance from p to the nearest point of the segment. Clamping t gives strokes round ends: for a
// = (0, 0), b = (10, 0) and p = (13, 4), t is cut from 1.3 to 1 and the distance is 5. A segment
// of no length uses t = 0, avoiding a division by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Every sign has the same 2:1 picture, so one image rectangle shows them all undistorted: a
// digit sits in the middle square, "GO!" spreads over the width in narrower letters.
PixelImage CountdownSign(const std::string& text, const Vector4& fill) {
    constexpr float kW = 384.0f, kH = 192.0f;
    Canvas c(static_cast<int>(kW), static_cast<int>(kH));
    c.Fill([](float, float) { return Rgb(0, 0, 0, 0); });
    const float n = static_cast<float>(text.size());
    // One digit takes 192 * 0.8 = 153.6 pixels and starts at x0 = 115.2. The three characters of
    // "GO!" are limited by the width to 344 / 3, about 114.7 each, leaving 20 pixels at either
    // side.
    const float cellW = std::min(kH * 0.8f, (kW - 40.0f) / n);
    const float x0 = (kW - cellW * n) / 2.0f;
    // Strokes are measured in pixels so they keep one width in narrow letters too.
    const auto near = [&](float u, float v, float radius) {
        const Vector2 p(u * kW, v * kH);
        for (size_t k = 0; k < text.size(); ++k)
            for (const Stroke& s : Glyph(text[k]))
                for (size_t i = 0; i < s.points.size(); ++i) {
                    const auto at = [&](const Vector2& g) {
                        // Only x scales with the cell's width. Glyphs fill the height from 0.12 to
                        // 0.88, which leaves room for the thick outline inside the picture.
                        return Vector2(x0 + (static_cast<float>(k) + g.x) * cellW,
                                       (0.12f + 0.76f * g.y) * kH);
                    };
                    const Vector2 a = at(s.points[i]);
                    // The last point pairs with itself, so the index stays in range.
                    const Vector2 b = at(s.points[std::min(i + 1, s.points.size() - 1)]);
                    if (SegmentDistance(p, a, b) < radius * kH) return true;
                }
        return false;
    };
    // Same strokes, narrower each time: 0.14 of the height is about 27 pixels and 0.09 about 17,
    // so nearly 10 pixels of dark outline remain around the fill.
    c.Paint([&](float u, float v) { return near(u, v, 0.14f); }, Rgb(0.16f, 0.1f, 0.24f));
    c.Paint([&](float u, float v) { return near(u, v, 0.09f); }, fill);
    // A light band on the upper half of each stroke: the toy-like shine.
    c.Paint([&](float u, float v) { return v < 0.45f && near(u, v, 0.04f); },
            Rgb(1.0f, 1.0f, 1.0f, 0.35f));
    return c.img;
}

// Thick strokes of `text` over the band [top, bottom] of the canvas (fractions of its height),
// letters `cellW` pixels wide starting at x0: the outline, the fill, the shine.
void PaintStrokes(Canvas& c, const std::string& text, float x0, float cellW, float top,
                  float bottom, const Vector4& fill) {
    const float w = static_cast<float>(c.img.width), h = static_cast<float>(c.img.height);
    const float bandH = (bottom - top) * h;
    const auto near = [&](float u, float v, float radius) {
        const Vector2 p(u * w, v * h);
        for (size_t k = 0; k < text.size(); ++k)
            for (const Stroke& s : Glyph(text[k]))
                for (size_t i = 0; i < s.points.size(); ++i) {
                    const auto at = [&](const Vector2& g) {
                        return Vector2(x0 + (static_cast<float>(k) + g.x) * cellW,
                                       top * h + g.y * bandH);
                    };
                    const Vector2 a = at(s.points[i]);
                    const Vector2 b = at(s.points[std::min(i + 1, s.points.size() - 1)]);
                    if (SegmentDistance(p, a, b) < radius * bandH) return true;
                }
        return false;
    };
    c.Paint([&](float u, float v) { return near(u, v, 0.17f); }, Rgb(0.2f, 0.08f, 0.25f));
    c.Paint([&](float u, float v) { return near(u, v, 0.11f); }, fill);
}

// The banner over every finish line: FINISH in white on a pink band between checkered
// ends, made for a beam about twelve times as wide as it is tall.
PixelImage FinishBanner() {
    constexpr int kW = 1024, kH = 80;
    Canvas c(kW, kH);
    c.Fill([](float u, float v) {
        const bool end = u < 0.2f || u > 0.8f;
        if (end) return CheckerAt(u * 40.0f, v * 3.0f) ? Rgb(1, 1, 1) : Rgb(0.16f, 0.12f, 0.22f);
        const bool rim = v < 0.08f || v > 0.92f;
        return rim ? Rgb(1.0f, 0.85f, 0.3f) : Rgb(1.0f, 0.35f, 0.62f);
    });
    const float cell = 62.0f;
    PaintStrokes(c, "FINISH", (kW - cell * 6.0f) / 2.0f, cell, 0.14f, 0.86f, Rgb(1, 1, 1));
    // A box's face meets its texture upside down from the way it was drawn here (its v runs
    // up the face): the rows are turned over, so that it reads from the course's side.
    std::vector<unsigned char>& px = c.img.rgba;
    const size_t row = static_cast<size_t>(kW) * 4;
    for (size_t top = 0, bottom = static_cast<size_t>(kH) - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(top * row),
                         px.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                         px.begin() + static_cast<std::ptrdiff_t>(bottom * row));
    return c.img;
}

// The win window's badge: a gold star on a round green medal.
PixelImage WinIcon() {
    Canvas c(128, 128);
    c.Paint(Circle(0.5f, 0.52f, 0.46f), Rgb(0.1f, 0.35f, 0.12f));
    c.Paint(Circle(0.5f, 0.5f, 0.44f), Rgb(0.36f, 0.8f, 0.36f));
    c.Paint(Star(0.5f, 0.53f, 0.36f), Rgb(0.45f, 0.3f, 0.05f));
    c.Paint(Star(0.5f, 0.51f, 0.33f), Rgb(1.0f, 0.84f, 0.25f));
    return c.img;
}

// The loss window's badge: a white cross on a dusky red disc.
PixelImage LoseIcon() {
    Canvas c(128, 128);
    c.Paint(Circle(0.5f, 0.52f, 0.46f), Rgb(0.25f, 0.06f, 0.1f));
    c.Paint(Circle(0.5f, 0.5f, 0.44f), Rgb(0.88f, 0.32f, 0.38f));
    const auto bar = [](float u, float v, float turn) {
        const float x = u - 0.5f, y = v - 0.5f;
        const float along = x * std::cos(turn) + y * std::sin(turn);
        const float across = -x * std::sin(turn) + y * std::cos(turn);
        return std::fabs(along) < 0.26f && std::fabs(across) < 0.07f;
    };
    c.Paint([&](float u, float v) { return bar(u, v, 0.785f) || bar(u, v, -0.785f); },
            Rgb(1, 1, 1));
    return c.img;
}

PixelImage Plain(const Vector4& color) {
    Canvas c(4, 4);
    c.Fill([&](float, float) { return color; });
    return c.img;
}

PixelImage Grid() {
    Canvas c(64, 64);
    c.Fill([](float u, float v) {
        // With 64 pixels the limits colour three pixels along each side, so lines are six pixels
        // wide where two tiles meet.
        const bool line = u < 0.04f || u > 0.96f || v < 0.04f || v > 0.96f;
        return line ? Rgb(0.78f, 0.8f, 0.84f) : Rgb(1, 1, 1);
    });
    return c.img;
}

// Chevrons pointing along +v: a scrolling offset reads as a moving belt.
PixelImage Conveyor() {
    Canvas c(64, 64);
    c.Fill([](float, float) { return Rgb(0.35f, 0.37f, 0.42f); });
    // The distance from the middle delays the band at the sides, which puts the tip at u = 0.5
    // furthest along v. Two chevrons fit in a tile, and its edges match when it repeats.
    c.Paint([](float u, float v) { return Wrap(v * 2.0f + std::fabs(u - 0.5f)) < 0.3f; },
            Rgb(1.0f, 0.85f, 0.25f));
    // Painted last so the side rails cover the ends of the chevrons.
    c.Paint([](float u, float) { return u < 0.06f || u > 0.94f; }, Rgb(0.25f, 0.26f, 0.3f));
    return c.img;
}

PixelImage Checker() {
    Canvas c(64, 64);
    c.Fill([](float u, float v) {
        // Doubling the coordinates gives 8 x 8 squares of 8 pixels each, twice as many per side as
        // the checker pattern.
        return CheckerAt(u * 2.0f, v * 2.0f) ? Rgb(1, 1, 1) : Rgb(0.8f, 0.8f, 0.82f);
    });
    return c.img;
}

std::vector<std::string> MakeNames() {
    std::vector<std::string> n = {"white", "checker", "grid", "conveyor", "skin_icon"};
    for (const char* p : {"stripes", "dots", "checker", "stars"}) {
        n.push_back(std::string("pattern_") + p);
        n.push_back(std::string("skin_icon_") + p);
    }
    for (const char* sign : {"countdown_3", "countdown_2", "countdown_1", "countdown_go"})
        n.push_back(sign);
    for (const char* sign : {"finish_banner", "icon_win", "icon_lose"}) n.push_back(sign);
    for (int i = 0; i < 16; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "level_%02d", i);
        n.push_back(buf);
    }
    return n;
}

}  // namespace

namespace TextureLibrary {

const std::vector<std::string>& Names() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = MakeNames();
    return names;
}

bool Has(std::string_view name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

bool Generate(std::string_view name, PixelImage& out) {
    if (!Has(name)) return false;
    if (name == "white") {
        out = Plain(Rgb(1, 1, 1));
    } else if (name == "checker") {
        out = Checker();
    } else if (name == "grid") {
        out = Grid();
    } else if (name == "conveyor") {
        out = Conveyor();
    } else if (name == "skin_icon") {
        out = SkinIcon("");
    } else if (name.starts_with("skin_icon_")) {
        out = SkinIcon(name.substr(10));
    } else if (name.starts_with("pattern_")) {
        out = Pattern(name.substr(8));
    } else if (name == "countdown_3") {
        out = CountdownSign("3", Rgb(1.0f, 0.36f, 0.36f));
    } else if (name == "countdown_2") {
        out = CountdownSign("2", Rgb(1.0f, 0.62f, 0.2f));
    } else if (name == "countdown_1") {
        out = CountdownSign("1", Rgb(1.0f, 0.86f, 0.2f));
    } else if (name == "countdown_go") {
        out = CountdownSign("GO!", Rgb(0.36f, 0.9f, 0.36f));
    } else if (name == "finish_banner") {
        out = FinishBanner();
    } else if (name == "icon_win") {
        out = WinIcon();
    } else if (name == "icon_lose") {
        out = LoseIcon();
    } else {
        out = LevelPicture((name[6] - '0') * 10 + (name[7] - '0'));
    }
    return true;
}

}  // namespace TextureLibrary
