#!/usr/bin/env bash
# The demo content in the demo Documents folder inside a build folder: the demo library,
# the settings naming it, the translations, the factory content and the default preset.
# What `make screenshots` and `make bench` show and time. Prints the folder's path.
set -euo pipefail
usage="usage: tools/demo/prepare-documents.sh [BUILD_DIR]   (default build)"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "prepare-documents.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
build=$(cd "${1:-build}" && pwd)
documents="$build/demo/Documents"
# The library lives in the product's folder of the demo Documents folder, which the settings
# name it relative to (as a library installed for the user is).
library="$documents/Veltrane Sound/VGK/Demo Library"

mkdir -p "$documents"
export VGK_DOCUMENTS_DIR="$documents"
if [ ! -f "$library/VGKFg_DBConfig.cf" ]; then
    "$build/tools/demolib/vgk_demolib" "$library" --scale 3 --documents "$documents" >/dev/null
fi
"$build/tools/install_content/vgk_install_content" --settings >/dev/null
"$build/tools/demo/vgk_demo" --write-default-preset >/dev/null
echo "$documents"
