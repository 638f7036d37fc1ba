#!/usr/bin/env bash
# The main job of `make demo`: the chord printout, then the instrument itself playing.
# Generates the demo library and its settings in a demo Documents folder inside the build
# folder (never the user's own), writes the demo performance as a MIDI file and renders it
# through the built VST3 module with vgk_render.
set -euo pipefail
usage="usage: tools/demo/run-demo.sh [BUILD_DIR]   (default build; what \`make demo\` runs)"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "run-demo.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
if [ ! -d "${1:-build}" ]; then
    echo "run-demo.sh: no build folder ${1:-build} (run \`make demo\`, or give the build folder)" >&2
    exit 1
fi
build=$(cd "${1:-build}" && pwd)
demo="$build/demo"
documents="$demo/Documents"
# The library lives in the product's folder of the demo Documents folder, which the settings
# name it relative to (as a library installed for the user is).
library="$documents/Veltrane Sound/VGK/Demo Library"

"$build/tools/demo/vgk_demo"
echo

mkdir -p "$demo" "$documents"
rm -rf "$demo/library"   # where earlier builds kept it
export VGK_DOCUMENTS_DIR="$documents"
if [ ! -f "$library/VGKFg_DBConfig.cf" ]; then
    # Longer decays than the test fixture: the demo is for listening.
    "$build/tools/demolib/vgk_demolib" "$library" --scale 3 --documents "$documents"
else
    "$build/tools/demolib/vgk_demolib" "$library" --scale 3 --documents "$documents" >/dev/null
fi

# The instrument starts from the default preset: the effects' demo chain switched on.
"$build/tools/demo/vgk_demo" --write-default-preset
"$build/tools/demo/vgk_demo" --write-midi "$demo/demo-performance.mid"

module=$(ls -d "$build"/plugin/VGK3_artefacts/*/VST3/VGK3.vst3 | head -n 1)

"$build/tools/render/vgk_render" \
    --plugin "$module" \
    --midi "$demo/demo-performance.mid" \
    --out "$demo/demo-performance.wav" \
    --rate 48000 --block 512

echo
echo "Demo render: $demo/demo-performance.wav"
