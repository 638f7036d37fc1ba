#!/bin/sh
# Builds the sample library fuzz target with clang's libFuzzer and runs it.
#   tools/fuzz/run.sh [SECONDS]          (default 120)
# Crashing inputs land in tools/fuzz/crashes/; copy any into tests/engine/fuzz-regressions/.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out="$repo/build-fuzz"
mkdir -p "$out" "$here/crashes"
juce=/usr/share/juce/modules

flags="-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I$repo -I$juce -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=0 \
  -DJUCE_USE_CURL=0 -DJUCE_MODULE_AVAILABLE_juce_core=1 -DNDEBUG=1"

if [ ! -f "$out/juce_core.o" ]; then
    clang++-14 $flags -w -c "$juce/juce_core/juce_core.cpp" -o "$out/juce_core.o"
fi

clang++-14 $flags -o "$out/fuzz_library" "$here/fuzz_library.cpp" \
    "$repo/engine/CompactSampleFile.cpp" "$repo/engine/SampleStream.cpp" "$repo/engine/Sample.cpp" \
    "$repo/engine/SampleGroup.cpp" "$repo/engine/VTSamplePool.cpp" "$repo/engine/VTSamplePoolTuning.cpp" \
    "$repo/tools/demosupport/SampleLibraryWriter.cpp" "$repo/vocabulary/SafeXml.cpp" "$repo/platform/SharedReadFile.cpp" "$repo/vocabulary/SharedRandom.cpp" \
    "$out/juce_core.o" -lz -lpthread -ldl -lrt

mkdir -p "$out/corpus"
cp -n "$here"/corpus/* "$out/corpus/" 2>/dev/null || true
"$out/fuzz_library" "$out/corpus" -max_total_time="${1:-120}" -max_len=65536 \
    -artifact_prefix="$here/crashes/" -rss_limit_mb=2048 -timeout=10
