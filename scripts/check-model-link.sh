#!/usr/bin/env bash
# The model library links no GUI module: reads the link maps (ld -Map) of the programs that
# link only vgk_model (tools/linkcheck, which holds every object of it, the fuzz targets of the
# readers and models, and the model tests with the window-free demo content writers) and fails when any of them has the GUI part of the framework, the
# product's GUI library or a GUI module's object on its link line.
#   scripts/check-model-link.sh MAP...
set -eu
usage="usage: scripts/check-model-link.sh MAP..."
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "check-model-link: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
    "") echo "check-model-link: no link map given" >&2; echo "$usage" >&2; exit 2 ;;
esac
gui_libraries='(^|/)lib(vgk_framework|vgk_core|vgk_snapshot_subjects)\.a$|(^|/)lib(GL|freetype|X11)\.'
gui_objects='juce_(gui_basics|gui_extra|graphics|opengl|audio_processors|audio_utils|audio_devices)[a-z_]*\.(cpp|mm)\.o'
failed=0
for map in "$@"; do
    if [ ! -f "$map" ]; then
        echo "check-model-link: missing link map $map (is the program built?)" >&2
        failed=1
        continue
    fi
    bad=$( { awk '$1 == "LOAD" { print $2 }' "$map" | grep -E "$gui_libraries" || true
             grep -oE "$gui_objects" "$map" | sort -u || true; } )
    if [ -n "$bad" ]; then
        echo "$(basename "$map" .map) links GUI code:"
        echo "$bad"
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "$# link maps checked, no GUI module in any"
