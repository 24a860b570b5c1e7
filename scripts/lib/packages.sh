# shellcheck shell=bash
# Debian packages that building, testing and running the project needs.
# Sourced by scripts/lib/setup.sh; edit the list here only.

# shellcheck disable=SC2034  # used by the scripts that source this file
VORNA_APT_PACKAGES=(
  # toolchain
  cmake g++ make ccache
  # clang for the fuzzers (libFuzzer and the sanitizer runtimes), the formatter and
  # clang-tidy (scripts/fuzz, scripts/format, scripts/tidy)
  clang clang-format clang-tidy libclang-rt-14-dev
  # Open CASCADE toolkits, oneTBB, Boost
  libocct-foundation-dev
  libocct-modeling-data-dev
  libocct-modeling-algorithms-dev
  libocct-data-exchange-dev
  libtbb-dev
  libboost-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # language bindings (SWIG, C#, Java)
  swig mono-mcs mono-runtime openjdk-17-jdk-headless
)

# Peer libraries the benchmarks compare against; installed by scripts/bench
# only (the benchmarks build without them).
# shellcheck disable=SC2034
VORNA_BENCH_PACKAGES=(libmeshoptimizer-dev libcgal-dev libeigen3-dev libembree-dev)
