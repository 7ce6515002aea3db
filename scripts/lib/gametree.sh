# Sourced by the scripts that play the real game many times (scripts/hunt, scripts/mission-runs,
# scripts/start-runs), from the repository's top: they build what a run needs the same way and
# copy the same game folder for each run.

source scripts/lib/jobs.sh

# The game, its driver, Setup, the tool that records the driver as Setup does, and the demo tree
# the tests write.
gametree_targets=(Vantoria Setup gfxdrv demosetup demotree)

# gametree_build WHO BUILD [TARGET...]: brings the build folder's game targets (and the targets
# given) up to date with JOBS compile jobs (all cores unless set); a folder not configured yet is
# named, with the command that configures it.
gametree_build() {
  local who=$1 build=$2 jobs
  shift 2
  jobs=$(build_jobs "$who") || return 2
  if [[ ! -f $build/CMakeCache.txt ]]; then
    echo "$who: $build is not a configured build; \"bash scripts/run-game\" configures build/, or" \
      "cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo" >&2
    return 2
  fi
  echo "$who: building ${gametree_targets[*]}${*:+ $*} in $build"
  cmake --build "$build" -j "$jobs" --target "${gametree_targets[@]}" "$@" ||
    { echo "$who: the build in $build failed" >&2; return 2; }
}

# gametree_base WHO BUILD OUT: OUT/base becomes the game's folder as a player's (the demo tree
# and the game's files) and OUT/registry.txt its settings, with the driver recorded.
gametree_base() {
  local who=$1 build
  build=$(realpath "$2")
  mkdir -p "$3/base"
  cp -a "$build/tests/demotree/." "$3/base/"
  cp "$build"/bin/{Vantoria,Setup,libgfxdrv.so} "$build"/bin/libvn*.so "$3/base/" 2> /dev/null
  (cd "$3/base" && VANTORIA_REGISTRY="$3/registry.txt" SDL_VIDEODRIVER=offscreen \
    SDL_AUDIODRIVER=dummy "$build/bin/demosetup" > /dev/null) ||
    { echo "$who: demosetup did not record the driver" >&2; return 2; }
}

# gametree_cores WHO: says when a game that dies will leave no core in its own folder, where the
# scripts read its stack from: the kernel's core_pattern must be a plain name ("core", the
# stock kernel's; core_uses_pid adds ".PID") and the hard limit must let each game raise its own
# (ulimit -c unlimited).
gametree_cores() {
  local who=$1 pattern
  pattern=$(cat /proc/sys/kernel/core_pattern 2> /dev/null)
  # A program's name ("|/usr/lib/systemd/systemd-coredump ...") or a path keeps them elsewhere.
  [[ $pattern == \|* || $pattern == */* ]] &&
    echo "$who: cores go by core_pattern \"$pattern\", not to the run's folder, and no stack is" \
      "printed; as root, \"sysctl -w kernel.core_pattern=core\" keeps them there" >&2
  (ulimit -c unlimited) 2> /dev/null ||
    echo "$who: the hard limit cuts cores to $(ulimit -Hc) blocks; as root," \
      "\"ulimit -Hc unlimited\" in the shell that starts this" >&2
}
