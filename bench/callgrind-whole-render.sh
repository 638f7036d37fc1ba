#!/usr/bin/env bash
# Instructions per voice-sample of a whole render (BM_WholeRender), counted by callgrind over
# every thread of the process (the audio thread, the disk thread, the framework's threads):
# the benchmark zeroes the counts as its render starts and dumps them as it ends, so the
# library's generation and loading are not counted. Prints the instructions, the voice
# samples and their ratio for each block size asked for.
#
#   bench/callgrind-whole-render.sh [BUILD_DIR] [BLOCK...] [--held]
#
# Defaults: build, blocks 512 and 64, notes released (--held: notes left to ring).
# VGK_BENCH names another benchmark executable (a copy of an earlier build, to compare).
# Needs valgrind; each block size takes a few minutes under callgrind.
set -euo pipefail
usage="usage: bench/callgrind-whole-render.sh [BUILD_DIR] [BLOCK...] [--held]   (default build 512 64)"
build=build
blocks=()
offs=1
for a in "$@"; do
    case "$a" in
        -h|--help) echo "$usage"; exit 0 ;;
        --held) offs=0 ;;
        -*) echo "callgrind-whole-render.sh: unknown option $a" >&2; echo "$usage" >&2; exit 2 ;;
        *[!0-9]*) build=$a ;;
        *) blocks+=("$a") ;;
    esac
done
[ ${#blocks[@]} -gt 0 ] || blocks=(512 64)
bench=${VGK_BENCH:-$build/bench/vgk_bench}
if [ ! -x "$bench" ]; then
    echo "callgrind-whole-render.sh: no $bench (run \`make build\`)" >&2
    exit 1
fi
if ! command -v valgrind >/dev/null; then
    echo "callgrind-whole-render.sh: valgrind is not installed (apt-get install valgrind)" >&2
    exit 1
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
documents=$("$here/tools/demo/prepare-documents.sh" "$build")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark's library is made once natively (it would take many minutes under callgrind)
# and kept in the build folder.
export VGK_BENCH_LIBRARIES="$build/bench-libraries"
VGK_DOCUMENTS_DIR="$documents" "$here/scripts/with-xvfb.sh" "$bench" --benchmark_filter='^BM_WholeRender/block:512/note_offs:1/' \
    >"$work/native.log" 2>&1 || { cat "$work/native.log" >&2; exit 1; }

# Valgrind counts every repetition of `rep movsb` and `rep stosb` as one instruction, so the C
# library's copy or fill of a large block (its choice above a size threshold on this processor)
# would count one instruction per byte, where the hardware moves 32 or more bytes a cycle.
# Under callgrind the library copies and fills with its vector loops instead, whose
# instructions count as they run.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.cpu.x86_rep_movsb_threshold=2147483647:glibc.cpu.x86_rep_stosb_threshold=2147483647"

printf '%-6s %-9s %16s %14s %14s\n' block note_offs instructions voice_samples per_voice_sample
for block in "${blocks[@]}"; do
    VGK_DOCUMENTS_DIR="$documents" "$here/scripts/with-xvfb.sh" \
        valgrind --tool=callgrind --callgrind-out-file="$work/cg.$block" \
        "$bench" --benchmark_filter="^BM_WholeRender/block:$block/note_offs:$offs/" \
        --benchmark_out="$work/bench.$block.json" --benchmark_out_format=json >"$work/log.$block" 2>&1 || {
        echo "callgrind-whole-render.sh: the benchmark failed; its output:" >&2
        cat "$work/log.$block" >&2
        exit 1
    }
    dump=$(grep -l '^desc: Trigger: Client Request: whole render' "$work"/cg."$block".* | head -n 1)
    instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$dump")
    voices=$(python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["benchmarks"][0]["voice_samples"]))' "$work/bench.$block.json")
    python3 -c 'import sys; i,v=int(sys.argv[1]),int(sys.argv[2]); print("%-6s %-9s %16d %14d %14.1f" % (sys.argv[3], sys.argv[4], i, v, i / v))' \
        "$instructions" "$voices" "$block" "$offs"
done
