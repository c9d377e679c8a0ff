#!/usr/bin/env bash
# The two-copy fuzzer with this version against the previous release: one copy (Ana)
# runs this tree's program folder, the other (Luis) the release REV (f8f2ce7, 1.55 by
# default), built once from the repository in a scratch folder (build/previa-REV/,
# PREVIA_DIR overrides). A bench, not a CTest: what can still differ with a 1.55 peer
# is measured here, not held (README lists it).
#   bench/tavorin_peer_fuzz_previa.sh [minutes] [seed] [--faults]
# Prints the fuzzer's runs and findings; the log is kept in the scratch folder. BUILD
# picks this version's tree (build by default), JOBS the build's parallel jobs (3).
set -uo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MINUTES="${1:-10}"
SEED="${2:-$(date +%s)}"
FAULTS="${3:-}"
REV="${REV:-f8f2ce7}"
JOBS="${JOBS:-3}"
BUILD="$TOP/${BUILD:-build}"
FUZZ="$BUILD/tools/tavorin_peer_fuzz"
SCRATCH="${PREVIA_DIR:-$BUILD/previa-$REV}"
[[ -x "$FUZZ" && -d "$BUILD/Tavorin" ]] || { echo "build the tree first: $FUZZ or $BUILD/Tavorin missing" >&2; exit 1; }

# The previous release, from the repository's own history, with no tests.
if [[ ! -d "$SCRATCH/build/Tavorin" ]]; then
    echo "building $REV in $SCRATCH"
    rm -rf "$SCRATCH/src"
    mkdir -p "$SCRATCH/src"
    git -C "$TOP" archive "$REV" | tar -x -C "$SCRATCH/src" || exit 1
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$SCRATCH/src" -B "$SCRATCH/build" -DCMAKE_BUILD_TYPE=Release -DTVO_BUILD_TESTS=OFF "${launcher[@]}" \
        >"$SCRATCH/configure.log" 2>&1 || { tail -20 "$SCRATCH/configure.log"; exit 1; }
    cmake --build "$SCRATCH/build" -j"$JOBS" --target program_folder >"$SCRATCH/build.log" 2>&1 ||
        { tail -20 "$SCRATCH/build.log"; exit 1; }
fi

export QT_QPA_PLATFORM=offscreen
LOG="$SCRATCH/fuzz-$SEED.log"
echo "seed $SEED, $MINUTES minutes, this version (Ana) against $REV (Luis)${FAULTS:+, with faults of the link}"
"$FUZZ" --copies ${FAULTS:+--faults} --program "$BUILD/Tavorin" --peer-program "$SCRATCH/build/Tavorin" \
    --seed "$SEED" --runs 1000000000 --seconds $(( MINUTES * 60 )) --verbose >"$LOG" 2>&1
status=$?
grep -E '^finding|^seed|^  .*: first in run|^two copies' "$LOG" | tail -40
echo "exit status $status; log: $LOG"
exit $status
