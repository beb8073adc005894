#include "video/KGeometry.h"
#include "TestPaths.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

KVector v(float x, float y) { return KVector::vectorWithComponents(x, y, 0, 1); }

// Debian's interpreter, the one python3-numpy installs into (a python3 earlier on PATH may be
// another one).
const char kPython[] = "/usr/bin/python3";

// Each request line answered by tests/KeVideo/geometry_oracle.py with numpy.
std::vector<std::string> askNumpy(const std::vector<std::string>& requests) {
    char path[] = "/tmp/velmora-geometry-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    FILE* f = fdopen(fd, "w");
    for (const std::string& r : requests)
        std::fprintf(f, "%s\n", r.c_str());
    std::fclose(f);
    const std::string command = std::string(kPython) + " '" + testpaths::sourceDirectory() +
                                "/KeVideo/geometry_oracle.py' < '" + path + "' 2>/dev/null";
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string line;
        int ch;
        while ((ch = std::fgetc(pipe)) != EOF) {
            if (ch == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += char(ch);
            }
        }
        pclose(pipe);
    }
    std::remove(path);
    return lines;
}

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> out;
    double x;
    while (in >> x)
        out.push_back(x);
    return out;
}

bool haveNumpy() { return std::system((std::string(kPython) + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

TEST(KGeometryTest, pointInTriangleAndLineSide) {
    const KVector a = v(0, 0), b = v(4, 0), c = v(0, 4);
    struct Case {
        const char* name;
        KVector p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"inside", v(1, 1), true},    {"corner a", v(0, 0), true},   {"corner b", v(4, 0), false},
        {"corner c", v(0, 4), false}, {"edge b-c", v(2, 2), false},  {"edge a-b", v(2, 0), true},
        {"outside", v(3, 3), false},  {"behind a", v(-1, 1), false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(pointInTriangle(t.p, a, b, c), t.inside) << t.name;
    // No area: nothing is inside, and no division by zero answers for it.
    EXPECT_FALSE(pointInTriangle(v(1, 1), v(0, 0), v(2, 2), v(4, 4)));
    EXPECT_FALSE(pointInTriangle(v(0, 0), v(0, 0), v(0, 0), v(0, 0)));

    EXPECT_FLOAT_EQ(lineSide(0, 1, 0, 0, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(lineSide(0, -1, 0, 0, 1, 0), -1.0f);
    EXPECT_FLOAT_EQ(lineSide(5, 0, 0, 0, 1, 0), 0.0f);
    // The closed form: twice the signed area of a, b, p.
    EXPECT_FLOAT_EQ(lineSide(3, 5, 1, 2, 4, -1), (4 - 1) * (5 - 2) - (-1 - 2) * (3 - 1));
}

TEST(KGeometryTest, raysAndPolygons) {
    struct Case {
        const char* name;
        float px, py, dx, dy;
        KVector a, b;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"across", 0, 0, 1, 0, v(2, -1), v(2, 1), true},
        {"behind", 0, 0, 1, 0, v(-2, -1), v(-2, 1), false},
        {"past the end", 0, 0, 1, 0, v(2, 1), v(2, 3), false},
        {"vertical ray", 0, 0, 0, 1, v(-1, 2), v(1, 2), true},
        {"diagonal", 0, 0, 1, 1, v(0, 2), v(2, 0), true},
        {"parallel", 0, 0, 1, 0, v(0, 1), v(5, 1), false},
        {"point segment on the ray", 0, 0, 1, 1, v(2, 2), v(2, 2), true},
        {"point segment on an axis ray", 0, 0, 1, 0, v(3, 0), v(3, 0), true},
        {"point segment behind an axis ray", 0, 0, 1, 0, v(-3, 0), v(-3, 0), false},
        {"zero direction", 0, 0, 0, 0, v(-1, 0), v(1, 0), false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(rayHitsSegment(t.px, t.py, t.dx, t.dy, t.a, t.b), t.hit) << t.name;

    const std::vector<KVector> square = {v(0, 0), v(1, 0), v(1, 1), v(0, 1)};
    EXPECT_TRUE(pointInPolygon(v(0.5f, 0.5f), square));
    EXPECT_FALSE(pointInPolygon(v(-0.5f, 0.5f), square));
    EXPECT_FALSE(pointInPolygon(v(1.5f, 0.5f), square));
    EXPECT_FALSE(pointInPolygon(v(0.5f, 0.5f), {v(0, 0), v(1, 0)}));
    // A concave L: the notch is outside.
    const std::vector<KVector> ell = {v(0, 0), v(2, 0), v(2, 1), v(1, 1), v(1, 2), v(0, 2)};
    EXPECT_TRUE(pointInPolygon(v(0.5f, 1.5f), ell));
    EXPECT_FALSE(pointInPolygon(v(1.5f, 1.5f), ell));
    const KVector corners[] = {v(9, 9), v(0, 0), v(1, 0), v(1, 1), v(0, 1)};
    EXPECT_TRUE(pointInIndexedPolygon(v(0.5f, 0.5f), corners, {1, 2, 3, 4}));
    EXPECT_FALSE(pointInIndexedPolygon(v(0.5f, 0.5f), corners, {1, 2}));
}

TEST(KGeometryTest, convexHull) {
    std::vector<int32_t> hull;
    convexHull({v(0, 0), v(1, 0), v(1, 1), v(0, 1), v(0.5f, 0.5f)}, hull);
    EXPECT_EQ(hull, (std::vector<int32_t>{3, 0, 1, 2, 3}));
    // Two lowest points: the first of them is the pivot, so (0, 0) sorts last and starts the hull.
    convexHull({v(0.5f, 0.5f), v(1, 1), v(0, 1), v(1, 0), v(0, 0)}, hull);
    EXPECT_EQ(hull, (std::vector<int32_t>{4, 3, 1, 2, 4}));
    convexHull({v(0, 0), v(1, 0)}, hull);
    EXPECT_EQ(hull, (std::vector<int32_t>{0, 1}));
    convexHull({}, hull);
    EXPECT_TRUE(hull.empty());

    // A ring of 12 points around a cloud of inner points: the hull is the ring, counter-clockwise.
    std::vector<KVector> points;
    for (int i = 0; i < 12; i++)
        points.push_back(v(float(10 * std::cos(i * M_PI / 6 - M_PI / 2 + 0.1)),
                           float(10 * std::sin(i * M_PI / 6 - M_PI / 2 + 0.1))));
    for (int i = 0; i < 20; i++)
        points.push_back(v(float((i * 37) % 11) - 5.0f, float((i * 53) % 9) - 4.0f));
    convexHull(points, hull);
    ASSERT_EQ(hull.size(), 13u);
    EXPECT_EQ(hull.front(), hull.back());
    std::vector<int32_t> ring(hull.begin(), hull.end() - 1);
    std::sort(ring.begin(), ring.end());
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(ring[size_t(i)], i);
    for (size_t i = 0; i + 2 < hull.size(); i++) {
        const KVector& a = points[size_t(hull[i])];
        const KVector& b = points[size_t(hull[i + 1])];
        const KVector& c = points[size_t(hull[i + 2])];
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << i;
    }
}

TEST(KGeometryTest, segmentsAndCubicsAgainstNumpy) {
    if (!haveNumpy())
        SKIP_OR_FAIL_IN_CI() << "python3-numpy is missing";
    struct Segments {
        KGeometryPoint a, b, c, d;
    };
    const std::vector<Segments> segments = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}},     {{0, 0}, {1, 0}, {2, -1}, {2, 1}}, {{0, 0}, {4, 0}, {1, 1}, {3, 1}},
        {{-1, -3}, {5, 7}, {4, -2}, {-3, 6}}, {{0, 0}, {0, 5}, {-1, 2}, {1, 2}}, {{0, 0}, {2, 0}, {1, 0}, {3, 0}},
        {{1, 1}, {1, 1}, {0, 0}, {2, 2}},     {{0, 0}, {3, 1}, {3, 1}, {0, 4}},  {{10, 10}, {0, 0}, {0, 10}, {10, 0}},
    };
    struct Cubic {
        double a, b, c, d;
    };
    const std::vector<Cubic> cubics = {
        {1, -6, 11, -6}, {2, -3, -11, 6}, {1, 0, 0, -8}, {1, 0, 1, 0}, {1, -3, 3, -1}, {0, 1, -3, 2},
        {0, 0, 2, -5},   {0, 0, 0, 4},    {0, 1, 0, 1},  {1, 2, 3, 4}, {-3, 0, 12, 0}, {0.5, -1, -2.5, 3},
    };
    std::vector<std::string> requests;
    char line[256];
    for (const Segments& s : segments) {
        std::snprintf(line, sizeof line, "segments %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g", s.a.x, s.a.y,
                      s.b.x, s.b.y, s.c.x, s.c.y, s.d.x, s.d.y);
        requests.push_back(line);
    }
    for (const Cubic& c : cubics) {
        std::snprintf(line, sizeof line, "cubic %.17g %.17g %.17g %.17g", c.a, c.b, c.c, c.d);
        requests.push_back(line);
    }
    requests.push_back("gauss 1");
    requests.push_back("gauss 3");
    const std::vector<std::string> answers = askNumpy(requests);
    ASSERT_EQ(answers.size(), requests.size());

    size_t at = 0;
    for (const Segments& s : segments) {
        SCOPED_TRACE(requests[at]);
        KGeometryPoint p{0, 0};
        const bool crosses = segmentsIntersect(s.a, s.b, s.c, s.d, &p);
        const std::string& answer = answers[at++];
        EXPECT_EQ(crosses, answer != "none");
        if (crosses && answer != "none") {
            const std::vector<double> want = numbers(answer);
            EXPECT_NEAR(p.x, want[0], 1e-9);
            EXPECT_NEAR(p.y, want[1], 1e-9);
        }
    }
    for (const Cubic& c : cubics) {
        SCOPED_TRACE(requests[at]);
        double roots[3] = {0, 0, 0};
        const int32_t count = solveCubic(roots, c.a, c.b, c.c, c.d);
        std::vector<double> got(roots, roots + count);
        std::sort(got.begin(), got.end());
        got.erase(std::unique(got.begin(), got.end(), [](double x, double y) { return std::fabs(x - y) < 1e-4; }),
                  got.end());
        std::vector<double> want = numbers(answers[at++]);
        want.erase(std::unique(want.begin(), want.end(), [](double x, double y) { return std::fabs(x - y) < 1e-4; }),
                   want.end());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_NEAR(got[i], want[i], 1e-4);
    }
    for (int radius : {1, 3}) {
        std::vector<float> kernel;
        gaussianKernel(radius, true, kernel);
        const std::vector<double> want = numbers(answers[at++]);
        ASSERT_EQ(kernel.size(), want.size());
        for (size_t i = 0; i < kernel.size(); i++)
            EXPECT_NEAR(kernel[i], want[i], 1e-6);
    }
}

TEST(KGeometryTest, cubicCountsAndKernelEdges) {
    double roots[3];
    ASSERT_EQ(solveCubic(roots, 0, 1, -3, 2), 2);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    EXPECT_DOUBLE_EQ(roots[1], 2.0);
    EXPECT_EQ(solveCubic(roots, 0, 0, 0, 5), 0);
    EXPECT_EQ(solveCubic(roots, 0, 1, 0, 1), 0);
    ASSERT_EQ(solveCubic(roots, 0, 1, -2, 1), 1);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    // A triple root: the discriminant vanishes, two equal roots are reported.
    ASSERT_EQ(solveCubic(roots, 1, -3, 3, -1), 2);
    EXPECT_NEAR(roots[0], 1.0, 1e-9);
    EXPECT_NEAR(roots[1], 1.0, 1e-9);

    std::vector<float> kernel;
    gaussianKernel(1, true, kernel);
    ASSERT_EQ(kernel.size(), 9u);
    float sum = 0;
    for (float w : kernel)
        sum += w;
    EXPECT_NEAR(sum, 1.0f, 1e-6);
    EXPECT_EQ(std::max_element(kernel.begin(), kernel.end()) - kernel.begin(), 4);
    gaussianKernel(2, false, kernel);
    ASSERT_EQ(kernel.size(), 25u);
    EXPECT_FLOAT_EQ(kernel[12], 1.0f);
    EXPECT_FLOAT_EQ(kernel[0], float(std::exp(-4.0)));
    gaussianKernel(0, true, kernel);
    EXPECT_EQ(kernel, std::vector<float>{1.0f});
    gaussianKernel(-1, true, kernel);
    EXPECT_TRUE(kernel.empty());
    gaussianKernel(1 << 30, true, kernel);
    EXPECT_TRUE(kernel.empty());
}
