# shellcheck shell=bash
# Shared set-up of scripts/demo and scripts/test: installs the Debian
# packages that are missing, then configures and builds the project.
#
# Environment:
#   BUILD_DIR         build folder (default: build); a relative path is taken
#                     from the repository root
#   VORNA_CMAKE_ARGS  extra arguments to the configure step, split on spaces,
#                     e.g. "-DVORNA_SANITIZE=ON -DVORNA_BUILD_BENCH=OFF"
#   BUILD_TYPE        CMake build type (default: RelWithDebInfo)
#
# After vorna_setup: VORNA_ROOT is the repository root and VORNA_BUILD_DIR the
# absolute build folder.

VORNA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/lib/packages.sh
source "$VORNA_ROOT/scripts/lib/packages.sh"

vorna_log() {
  printf '== %s\n' "$*"
}

vorna_nproc() {
  nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

# Runs a command as root: directly when root, else through sudo.
vorna_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "error: need root (or sudo) to run: $*" >&2
    return 1
  fi
}

vorna_missing_packages() {
  local pkg status
  for pkg in "${VORNA_APT_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    if [[ $status != installed ]]; then
      printf '%s\n' "$pkg"
    fi
  done
}

vorna_install_packages() {
  local missing
  mapfile -t missing < <(vorna_missing_packages)
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  vorna_log "installing missing packages: ${missing[*]}"
  vorna_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  vorna_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

vorna_configure_and_build() {
  local build_dir=${BUILD_DIR:-build}
  if [[ $build_dir != /* ]]; then
    build_dir=$VORNA_ROOT/$build_dir
  fi
  VORNA_BUILD_DIR=$build_dir
  local -a extra_args=()
  if [[ -n ${VORNA_CMAKE_ARGS:-} ]]; then
    read -r -a extra_args <<<"$VORNA_CMAKE_ARGS"
  fi
  local jobs
  jobs=$(vorna_nproc)
  # ccache: key objects on paths relative to the checkout, so that a fresh
  # clone elsewhere (as on CI) reuses what an earlier build compiled.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$VORNA_ROOT}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

  vorna_log "configuring $VORNA_BUILD_DIR ${extra_args[*]}"
  cmake -S "$VORNA_ROOT" -B "$VORNA_BUILD_DIR" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    "${extra_args[@]}"
  vorna_log "building with $jobs jobs"
  cmake --build "$VORNA_BUILD_DIR" --parallel "$jobs"
}

vorna_setup() {
  vorna_install_packages
  vorna_configure_and_build
}
