/*
 * Checks the easing curves by their end points, two inner values and their overall shape. The
 * parameterised tests run once for each row of kCurves, while the plain tests sample a curve
 * densely to see whether it reverses, overshoots or bounces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation.h"

using engine::Easing;

namespace {

struct Curve {
  Easing easing;
  const char* name;
  double atQuarter, atHalf;  // expected values (tolerance 1e-3)
};

// Reference values of the textbook curves.
const std::vector<Curve> kCurves = {
    {Easing::Linear, "linear", 0.25, 0.5},
    {Easing::InQuad, "inQuad", 0.0625, 0.25},
    {Easing::OutQuad, "outQuad", 0.4375, 0.75},
    {Easing::InOutQuad, "inOutQuad", 0.125, 0.5},
    {Easing::OutExpo, "outExpo", 1 - std::pow(2.0, -2.5), 1 - std::pow(2.0, -5.0)},
    {Easing::OutBack, "outBack", 0.8174, 1.0877},
    {Easing::OutBounce, "outBounce", 0.4727, 0.7656},
    {Easing::OutElastic, "outElastic", 0.9116, 1.0156},
};

// googletest finds this by argument-dependent lookup and prints the curve's name in failures
// instead of its raw bytes.
void PrintTo(const Curve& c, std::ostream* os) {
  *os << c.name;
}

class EasingCurve : public ::testing::TestWithParam<Curve> {};

TEST_P(EasingCurve, StartsAtZeroAndLandsExactlyOnOne) {
  const auto& c = GetParam();
  EXPECT_EQ(engine::ease(c.easing, 0.0), 0.0);
  // Compared exactly: the plain formula 1 - 2^(-10t) of OutExpo gives about 0.99902 at t = 1, so
  // the end needs its own handling.
  EXPECT_EQ(engine::ease(c.easing, 1.0), 1.0);
  // Out of range clamps (a late frame must not overshoot the target).
  EXPECT_EQ(engine::ease(c.easing, -0.5), 0.0);
  EXPECT_EQ(engine::ease(c.easing, 1.5), 1.0);
}

TEST_P(EasingCurve, HasItsShape) {
  const auto& c = GetParam();
  EXPECT_NEAR(engine::ease(c.easing, 0.25), c.atQuarter, 1e-3);
  EXPECT_NEAR(engine::ease(c.easing, 0.5), c.atHalf, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(All, EasingCurve, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<double> sample(Easing e, int n = 200) {
  std::vector<double> v;
  // Both ends are included, so n steps give n + 1 values.
  for (int i = 0; i <= n; ++i) v.push_back(engine::ease(e, static_cast<double>(i) / n));
  return v;
}

TEST(Easing, MonotoneCurvesNeverGoBack) {
  for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad, Easing::OutExpo}) {
    const auto v = sample(e);
    for (size_t i = 1; i < v.size(); ++i)
      ASSERT_GE(v[i], v[i - 1]) << "curve " << static_cast<int>(e) << " at " << i;
  }
}

TEST(Easing, BackAndElasticOvershootBounceDoesNot) {
  auto maxOf = [](Easing e) {
    double m = 0;
    for (double x : sample(e)) m = std::max(m, x);
    return m;
  };
  EXPECT_GT(maxOf(Easing::OutBack), 1.05);
  EXPECT_GT(maxOf(Easing::OutElastic), 1.1);
  EXPECT_LE(maxOf(Easing::OutBounce), 1.0 + 1e-9);
}

TEST(Easing, BounceFallsBackBetweenItsBounces) {
  // A bounce touches 1 and drops again: count the local minima inside the curve.
  const auto v = sample(Easing::OutBounce, 1000);
  int dips = 0;
  // The loop stays on inner samples, which have two neighbours. The strict test on the left and
  // the loose one on the right count a flat bottom of two equal samples once.
  for (size_t i = 1; i + 1 < v.size(); ++i)
    if (v[i] < v[i - 1] && v[i] <= v[i + 1]) ++dips;
  EXPECT_EQ(dips, 3);
}

}  // namespace
