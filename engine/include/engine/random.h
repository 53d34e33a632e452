// The uniform random source of the game; tests and `--seed` make it repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform in [0, 1).
    double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    float uniform(float lo, float hi) { return lo + float(next()) * (hi - lo); }
    // Uniform over lo..hi, both included.
    int uniformInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

  private:
    std::mt19937_64 engine_{0x5eed};
};

Random& random();

} // namespace eng
