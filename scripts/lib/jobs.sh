# Sourced by the scripts that build (scripts/bench, scripts/run-game, scripts/lib/gametree.sh).

# build_jobs WHO: prints the count of compile jobs, JOBS where it is set, every core otherwise; a
# JOBS that is not a count is refused, in WHO's name, with status 2.
build_jobs() {
  if [[ -n "${JOBS:-}" && ! "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "$1: JOBS is a count of build jobs, not '$JOBS'" >&2
    return 2
  fi
  echo "${JOBS:-$(nproc)}"
}
