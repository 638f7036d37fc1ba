#!/usr/bin/env bash
# Plays both built instrument modules in Ardour 7 (Debian's `ardour`) with no sound card and
# no window: installs them and the demo library into a temporary home (as `make
# install-library` does for a user), lets Ardour's own scanners index them, builds a session
# per format whose MIDI track plays E3 G3 B3 E4 into the module (ardour7-lua, make-session.lua,
# note-generator.lua), and renders it with ardour7-export. Passes when both renders are
# audible. Not part of `make test`: it needs the `ardour` package and takes a minute.
#
#   tools/ardour/render-in-ardour.sh [BUILD_DIR]     (default: build)
set -euo pipefail

usage() { echo "usage: tools/ardour/render-in-ardour.sh [BUILD_DIR]   (default: build; needs the ardour and sox packages)"; }
case "${1:-}" in
    -h|--help) usage; exit 0 ;;
    -*) echo "render-in-ardour.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "render-in-ardour.sh: one build folder at most" >&2; usage >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
[ -d "$build" ] || { echo "render-in-ardour.sh: no build folder $build" >&2; exit 1; }
build=$(cd "$build" && pwd)
for tool in ardour7-lua ardour7-export sox; do
    command -v "$tool" >/dev/null || { echo "render-in-ardour.sh: $tool is missing (apt-get install ardour sox)" >&2; exit 1; }
done
scanners=/usr/lib/ardour7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.config/ardour7/scripts"
unset VGK_DOCUMENTS_DIR XDG_DOCUMENTS_DIR XDG_CONFIG_HOME XDG_DATA_HOME

"$root/scripts/user-install.sh" install --library "$build" >/dev/null

# Ardour takes a scanner's cache only when it is newer than the module in whole seconds, and
# the scanners stamp it with the current second: a module installed within that same second
# would not be known. Back-dated by two seconds, it is known whenever the scan runs.
stamp=$(( $(date +%s) - 2 ))
find "$HOME/.vst" "$HOME/.vst3" -exec touch -h -d "@$stamp" {} +

# The dummy backend is hidden by default; the VST2 folder is the one the install uses.
cat > "$HOME/.config/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-lxvst" value="$HOME/.vst"/>
  </Config>
</Ardour>
XML
cp "$here/note-generator.lua" "$HOME/.config/ardour7/scripts/"

LD_LIBRARY_PATH=$scanners "$scanners/ardour-vst3-scanner" -q "$HOME/.vst3/VGK3.vst3" >/dev/null
LD_LIBRARY_PATH=$scanners "$scanners/ardour-vst-scanner" -q "$HOME/.vst/VGK3.so" >/dev/null

status=0
for format in VST3 LXVST; do
    session="$work/$format"
    # Ardour's tools have been seen to hang on a busy machine (the exporter waiting on its
    # butler for good): a hang fails the check instead of holding it up.
    VGK_SESSION_DIR="$session" VGK_FORMAT="$format" timeout 300 ardour7-lua "$here/make-session.lua" > "$work/$format.log" 2>&1 \
        || { cat "$work/$format.log" >&2; echo "render-in-ardour.sh: making the $format session failed or took over 300 s" >&2; exit 1; }
    sed -i 's/name="range1" \(.*\)flags="IsRangeMarker"/name="session" \1flags="IsSessionRange"/' "$session/check.ardour"
    timeout 300 ardour7-export -o "$work/$format.wav" "$session" check >> "$work/$format.log" 2>&1 \
        || { cat "$work/$format.log" >&2; echo "render-in-ardour.sh: the $format export failed or took over 300 s" >&2; exit 1; }
    rms=$(sox "$work/$format.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
    if awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }'; then
        echo "$format: plays in Ardour (12 s rendered, RMS $rms)"
    else
        echo "$format: silent in Ardour (RMS $rms)" >&2
        status=1
    fi
done
if cmp -s "$work/VST3.wav" "$work/LXVST.wav"; then
    echo "the two formats render the same samples"
fi
exit $status
