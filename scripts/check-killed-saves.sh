#!/usr/bin/env bash
# Saves killed half-way. Runs the tests' table of every user-file writer and the user-value
# store's thousand overwrites over and over, with their scratch folders in a folder of this
# run, and kills the test process (SIGKILL) at a random moment, KILLS times. Killed tests
# leave their scratch folders behind, some with temporary files of saves cut short. Then,
# into every folder that holds such a temporary file, one instrument preset is saved with
# vgk_presets; afterwards no temporary file may be left in those folders, no preset listing
# of them may show one, and every user-value file left must still hold its two entries.
# Not part of `make test` (it takes a minute and kills processes on purpose).
#
#   scripts/check-killed-saves.sh [BUILD_DIR] [KILLS]
set -u

usage="usage: scripts/check-killed-saves.sh [BUILD_DIR] [KILLS]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "check-killed-saves: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 2 ] || { echo "check-killed-saves: unexpected argument $3" >&2; echo "$usage" >&2; exit 2; }
build=${1:-build}
kills=${2:-100}
case "$kills" in
    ''|*[!0-9]*) echo "check-killed-saves: KILLS must be a count, not $kills" >&2; echo "$usage" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
# The writer table is among the GUI-side tests, the user-value store among the model tests.
tests="$build/tests/vgk_tests"
model_tests="$build/tests/vgk_model_tests"
presets="$build/tools/presets/vgk_presets"
for program in "$tests" "$model_tests" "$presets"; do
    [ -x "$program" ] || { echo "check-killed-saves: $program is missing (make build)" >&2; exit 1; }
done
tests=$(cd "$(dirname "$tests")" && pwd)/$(basename "$tests")
model_tests=$(cd "$(dirname "$model_tests")" && pwd)/$(basename "$model_tests")
presets=$(cd "$(dirname "$presets")" && pwd)/$(basename "$presets")

work=$(mktemp -d /tmp/vgk-killed-saves-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/documents"

echo "== $kills kills in the middle of save loops"
TMPDIR="$work/tmp" KILLS="$kills" TESTS="$tests" MODEL_TESTS="$model_tests" "$here/with-xvfb.sh" bash -c '
    for ((i = 0; i < KILLS; i++)); do
        "$TESTS" --gtest_filter="EveryWriter/*" --gtest_repeat=-1 >/dev/null 2>&1 &
        writers=$!
        "$MODEL_TESTS" --gtest_filter="UserValueStore.AThousandOverwritesKeepTheFileSize" \
            --gtest_repeat=-1 >/dev/null 2>&1 &
        values=$!
        sleep "0.$(printf "%03d" $((RANDOM % 900 + 100)))"
        kill -KILL "$writers" "$values" 2>/dev/null
        wait "$writers" "$values" 2>/dev/null
    done'

partial() { find "$1" -name '.*.vgk-partial' -type f; }
left=$(partial "$work/tmp" | wc -l)
folders=$(partial "$work/tmp" | xargs -r -d '\n' -n1 dirname | sort -u)
echo "temporary files left by the kills: $left, in $(printf '%s' "$folders" | grep -c .) folders"

failed=0
[ "$left" -gt 0 ] || { echo "FAILED: no kill landed in a save (nothing was checked)"; failed=1; }

# A save sweeps only temporaries that rested past the writer's stale age and whose lock it can
# take (a fresh one may be another process's, between its creation and its lock): the next
# save comes later, so the leftovers are aged past that before it.
partial "$work/tmp" | xargs -r -d '\n' touch -m -d '5 minutes ago'

echo "== one save into each of those folders"
while IFS= read -r folder; do
    [ -n "$folder" ] || continue
    if ! VGK_DOCUMENTS_DIR="$work/documents" "$presets" save --kind 0 "$folder/After the kills.vgkstate" >/dev/null 2>&1; then
        echo "FAILED: the save into $folder failed"
        failed=1
    fi
    if partial "$folder" | grep -q .; then
        echo "FAILED: temporary files stayed after the next save:"
        partial "$folder"
        failed=1
    fi
    if "$presets" scan "$folder" --kind 0 2>/dev/null | grep -E 'vgk-partial|_temp' ; then
        echo "FAILED: a temporary file is listed as a preset in $folder"
        failed=1
    fi
done <<< "$folders"

echo "== the user-value files the kills left"
values=0
while IFS= read -r file; do
    [ -n "$file" ] || continue
    values=$((values + 1))
    # The test's last step writes "Other=still" over a padded file: either state is whole.
    if ! grep -qxE 'Software\\A\\SamplePath=/samples/[ab]' "$file" || ! grep -qxE 'Software\\A\\Other=(kept|still)' "$file" \
        || [ "$(grep -c . "$file")" -ne 2 ]; then
        echo "FAILED: $file no longer holds its two entries:"
        cat "$file"
        failed=1
    fi
done < <(find "$work/tmp" -name user-values.txt -type f)
echo "user-value files checked: $values"

[ "$failed" -eq 0 ] && echo "every save cut short left its file whole, and the next save cleared what it left"
exit "$failed"
