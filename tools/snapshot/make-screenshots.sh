#!/usr/bin/env bash
# The job of `make screenshots`: the demo content (library, settings, translations, factory
# content, default preset) in the demo Documents folder inside the build folder, then every
# snapshot subject at 1x and 2x into BUILD/screenshots, in Chinese into BUILD/screenshots/zh
# and in French into BUILD/screenshots/fr, under a display of its own.
set -euo pipefail
usage="usage: tools/snapshot/make-screenshots.sh [BUILD_DIR]   (default build; what \`make screenshots\` runs)"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "make-screenshots.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
out="$build/screenshots"

documents=$("$root/tools/demo/prepare-documents.sh" "$build")
export VGK_DOCUMENTS_DIR="$documents"

rm -rf "$out"
"$root/scripts/with-xvfb.sh" "$build/tools/snapshot/vgk_snapshot" --all --scale 1,2 --out "$out" --documents "$documents"
"$root/scripts/with-xvfb.sh" "$build/tools/snapshot/vgk_snapshot" --all --scale 1,2 --out "$out/zh" --language 1 --documents "$documents" >/dev/null
"$root/scripts/with-xvfb.sh" "$build/tools/snapshot/vgk_snapshot" --all --scale 1,2 --out "$out/fr" --language 2 --documents "$documents" >/dev/null
echo "Screenshots: $out (Chinese: $out/zh, French: $out/fr)"
