#!/usr/bin/env bash
# The long run of the link simulation (CTest runs 15,000 schedules of the new form): two
# copies of the network game's model over a simulated link, SCHEDULES schedules
# (1,000,000 by default) for each of the new form, the old form (--old), the model
# against a copy of the older program (--mixed), against one of the earliest copies
# (--earliest) and against a hostile peer that also sends well-formed words at random
# (--hostile: only the honest copy's bookings are held, each to rest on what it saw),
# and, for reference, two copies of the rules before the model
# (--previous), split over JOBS processes (3 by default). FORMS picks some of them.
#   bench/red_sim.sh [schedules] [seed]
# Prints, for each, the schedules run and those with findings (the exit status says
# whether the new form had any: the others are measured, not held); the findings, each
# with its seed and trace, are kept in build/red-sim/ (RED_SIM_OUT overrides). A
# finding replays alone: build/tools/tavorin_red_sim --seed S --schedules 1 [--old].
set -uo pipefail
TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SCHEDULES="${1:-1000000}"
SEED="${2:-$(date +%s)}"
JOBS="${JOBS:-3}"
SIM="$TOP/${BUILD:-build}/tools/tavorin_red_sim"
OUT="${RED_SIM_OUT:-$TOP/${BUILD:-build}/red-sim}"
[[ -x "$SIM" ]] || { echo "build the tree first: $SIM missing" >&2; exit 1; }
mkdir -p "$OUT"
echo "seed $SEED, $SCHEDULES schedules per form over $JOBS processes, logs in $OUT"
status=0
for form in ${FORMS:-new old mixed earliest hostile previous}; do
    flag=""
    [[ $form == new ]] || flag="--$form"
    per=$(( (SCHEDULES + JOBS - 1) / JOBS ))
    start=$(date +%s)
    pids=()
    for (( j = 0; j < JOBS; j++ )); do
        first=$(( SEED + j * per ))
        n=$(( j == JOBS - 1 ? SCHEDULES - j * per : per ))
        (( n > 0 )) || continue
        "$SIM" --seed "$first" --schedules "$n" --quiet $flag >"$OUT/$form-$j.log" 2>&1 &
        pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p"; done
    run=0 found=0 games=0
    for (( j = 0; j < JOBS; j++ )); do
        line=$(grep -E "^[0-9]+ schedules run" "$OUT/$form-$j.log" 2>/dev/null | tail -1)
        [[ $line =~ ^([0-9]+)\ schedules.*\ ([0-9]+)\ games\ begun.*\ ([0-9]+)\ with\ findings ]] || { echo "$form: process $j gave no count" >&2; status=1; continue; }
        run=$(( run + BASH_REMATCH[1] )); games=$(( games + BASH_REMATCH[2] )); found=$(( found + BASH_REMATCH[3] ))
    done
    echo "$form: $run schedules run, $games games, $found with findings ($(( $(date +%s) - start )) s)"
    if (( found > 0 )); then
        grep -h '^  at' "$OUT/$form"-*.log | sed -E 's/^  at [0-9.]+ s: //; s/[0-9]+\.[0-9]+ s/T/g; s/game [0-9]+/game k/g; s/\[.*//' |
            sort | uniq -c | sort -rn | head -12
        grep -h '^finding' "$OUT/$form"-*.log | head -3
        [[ $form == new ]] && status=1
    fi
done
exit $status
