#!/bin/sh
# Builds one fuzz target with clang's libFuzzer (the product instrumented, with address and
# undefined-behaviour checks) and runs it.
#   tools/fuzz/run.sh                   lists the targets
#   tools/fuzz/run.sh NAME [SECONDS]    fuzzes tools/fuzz/fuzz_NAME.cpp (default 120 s)
# The seeds in tools/fuzz/corpus/NAME/ start the run; what it learns stays in
# build-fuzz/corpus/NAME/. Crashing inputs land in tools/fuzz/crashes/NAME/: make each a
# regression test (a case in the reader's hostile-input table) before fixing it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out="${VGK_FUZZ_BUILD_DIR:-$repo/build-fuzz}"

usage() {
    echo "usage: tools/fuzz/run.sh NAME [SECONDS]   (default 120 s; needs clang); targets:"
    for f in "$here"/fuzz_*.cpp; do basename "$f" .cpp | sed 's/^fuzz_/  /'; done
}
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    "") echo "run.sh: no target named" >&2; usage >&2; exit 2 ;;
esac
name=$1
seconds=${2:-120}
if [ ! -f "$here/fuzz_$name.cpp" ]; then
    echo "run.sh: no fuzz target $here/fuzz_$name.cpp" >&2
    exit 1
fi

export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$out/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVGK_FUZZ=ON -DVGK_BUILD_TESTS=OFF -DVGK_BUILD_BENCH=OFF
fi
cmake --build "$out" --target "fuzz_$name"

mkdir -p "$out/corpus/$name" "$here/crashes/$name"
if [ -d "$here/corpus/$name" ]; then
    cp -n "$here/corpus/$name"/* "$out/corpus/$name/" 2>/dev/null || true
fi
exe=$(find "$out" -type f -name "fuzz_$name" -perm -u+x | head -n 1)
"$exe" "$out/corpus/$name" -max_total_time="$seconds" -max_len=262144 \
    -artifact_prefix="$here/crashes/$name/" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
