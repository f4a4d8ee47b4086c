// The floor of the flight benchmarks (bare_loop.hpp), in a file of its own: compiled without
// link-time optimisation, its code does not change with the programs it is linked into.

#include <cmath>

#include "bare_loop.hpp"

namespace orvask {
namespace {

// The pull of Earth and Moon at (x, y), the numerators n·· from the step's start.
[[gnu::always_inline]] inline void Pull(const EarthMoonState& b, long double nEx, long double nMx,
                                        long double nEy, long double nMy, long double x,
                                        long double y, long double& ax, long double& ay) {
  const long double rE = std::sqrt((x - b.xE) * (x - b.xE) + (y - b.yE) * (y - b.yE));
  const long double rE3 = rE * rE * rE;
  const long double rM = std::sqrt((x - b.xM) * (x - b.xM) + (y - b.yM) * (y - b.yM));
  const long double rM3 = rM * rM * rM;
  ax = nEx / rE3 + nMx / rM3;
  ay = nEy / rE3 + nMy / rM3;
}

// One designed step as a plain loop body: every value a local, kept in registers as far as the
// compiler can, the arithmetic and its order those of the program's step (directions from the
// step's start, sums left to right, positions before velocities); returns the step ratio q.
[[gnu::always_inline]] inline long double FloorStep(const EarthMoonState& bodies, long double dt,
                                                    long double h, FloorProbe& p) {
  const EarthMoonState b = bodies;
  const long double X = p.x, Y = p.y, VX = p.vx, VY = p.vy;
  const long double nEx = (b.xE - X) * kEarthGm, nMx = (b.xM - X) * kMoonGm;
  const long double nEy = (b.yE - Y) * kEarthGm, nMy = (b.yM - Y) * kMoonGm;
  long double a1x, a1y, a2x, a2y, a3x, a3y, a4x, a4y;
  const long double u1x = VX, u1y = VY;
  Pull(b, nEx, nMx, nEy, nMy, X, Y, a1x, a1y);
  const long double u2x = VX + h * a1x, u2y = VY + h * a1y;
  Pull(b, nEx, nMx, nEy, nMy, X + h * u1x, Y + h * u1y, a2x, a2y);
  const long double u3x = VX + h * a2x, u3y = VY + h * a2y;
  Pull(b, nEx, nMx, nEy, nMy, X + h * u2x, Y + h * u2y, a3x, a3y);
  const long double u4x = VX + dt * a3x, u4y = VY + dt * a3y;
  Pull(b, nEx, nMx, nEy, nMy, X + dt * u3x, Y + dt * u3y, a4x, a4y);
  p.x = ((2.0L * u2x + u1x + 2.0L * u3x + u4x) * dt) / 6.0L + X;
  p.y = ((2.0L * u2y + u1y + 2.0L * u3y + u4y) * dt) / 6.0L + Y;
  p.vx = ((2.0L * a2x + a1x + 2.0L * a3x + a4x) * dt) / 6.0L + VX;
  p.vy = ((2.0L * a2y + a1y + 2.0L * a3y + a4y) * dt) / 6.0L + VY;
  return std::fabs((u3x - u2x) / (u2x - u1x));
}

// The steps from `probe` on; dt and h as given, or the default 16 s and 8 s written in as a
// plain program would have them.
template <bool kDefaultStep>
void Steps(const StartParameters& p, const std::vector<EarthMoonState>& positions,
           FloorProbe& end) {
  FloorProbe probe = end;  // a local: the compiler may keep it in registers from step to step
  const long double dt = kDefaultStep ? 16.0L : static_cast<long double>(p.dt);
  const long double h = kDefaultStep ? 8.0L : p.h;
  std::size_t step = 0;
  for (std::int32_t t = 0; p.T > static_cast<long double>(t); t += p.dt, ++step) {
    const long double q = FloorStep(positions[step], dt, h, probe);
    if (ExtendedFaultRaised(q))
      break;
    if (t == p.tLOI) {
      probe.vx = probe.vx * p.k;
      probe.vy = probe.vy * p.k;
    }
  }
  end = probe;
}

}  // namespace

FloorProbe FloorLoop(const ParameterTexts& source, const std::vector<EarthMoonState>& positions) {
  ParameterTexts texts = source;
  StartParameters p;
  ReadStartParameters(texts, ".", p);
  const PhysicalConstants c = InitConstants();
  ProbeState start;
  StartState(c, p.vs, p.alpha, start);
  FloorProbe probe{start.X, start.Y, start.VX, start.VY};
  if (p.dt == 16 && p.h == 8.0L)
    Steps<true>(p, positions, probe);
  else
    Steps<false>(p, positions, probe);
  benchmark::DoNotOptimize(probe);
  return probe;
}

}  // namespace orvask
