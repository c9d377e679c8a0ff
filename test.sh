#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once on the release build,
# once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
cd "$TOP"

install_packages
build_release
build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DTVO_SANITIZE=ON

export QT_QPA_PLATFORM=offscreen
status=0
failed=()
echo "== Tests (release build)"
ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 900 || { status=1; failed+=(build); }
echo "== Tests (sanitizers)"
# Long searches and counts run only on the release build.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$JOBS" --timeout 900 -LE slow || { status=1; failed+=(build-asan); }
# A log is read from its end: name what failed there, with the end of each failure's output.
for dir in "${failed[@]}"; do
    echo "== Failed in $dir"
    list="$dir/Testing/Temporary/LastTestsFailed.log"
    [[ -f "$list" ]] && cat "$list"
    if [[ -f "$dir/Testing/Temporary/LastTest.log" ]]; then
        while IFS=: read -r num name; do
            echo "-- $name: end of its output"
            awk -v n="$num/" 'index($0, n) == 1 && /Testing:/ { on = 1 } on { print } on && /^"[^"]*" end time:/ { exit }' \
                "$dir/Testing/Temporary/LastTest.log" | tail -n 40
        done < "$list"
    fi
done
exit $status
