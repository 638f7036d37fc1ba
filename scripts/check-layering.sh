#!/usr/bin/env bash
# The product's top folders are layers: a folder includes only folders below it. The order,
# bottom to top, one level a line (folders on one level include none of each other):
layers='
vocabulary resources
platform
engine
parameters
control presets
fx riff tab
instrument
processor
widgets
presetui fretboard
fxui
tabui riffeditor
editor
plugin host
'
# The one door upward: the processor creates its editor through the editor factory
# (editor/Vgk2EditorFactory.h, createVgk2Editor). Every other include of a folder on the
# same level or above, and of a top folder with no place in the order, fails.
#
# Besides, the sound-making core and the models build with no window: the folders of the
# model library and the processor include no GUI framework header.
set -eu
usage="usage: scripts/check-layering.sh [SOURCE_DIR [BUILD_DIR]]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "check-layering: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
root=${1:-.}
cd "$root" 2>/dev/null || { echo "check-layering: no source folder $root" >&2; exit 1; }
passed=0

product_folders=$(echo $layers)
# Every top folder with C++ sources except tests/, bench/, tools/ and scripts/ has a place.
bad=$(for d in */; do
          d=${d%/}
          case "$d" in tests|bench|tools|scripts|docs|build*) continue ;; esac
          case " $product_folders " in *" $d "*) continue ;; esac
          if [ -n "$(find "$d" \( -name '*.h' -o -name '*.cpp' \) -print -quit)" ]; then echo "$d"; fi
      done)
if [ -n "$bad" ]; then
    echo "top folders with no place in the layer order (scripts/check-layering.sh):"
    echo "$bad"
    exit 1
fi
passed=$((passed + 1))

bad=$(for d in $product_folders; do
          [ -d "$d" ] || continue
          grep -rnoE '^[[:space:]]*#[[:space:]]*include *"[A-Za-z0-9_]+/[^"]*"' \
               --include='*.h' --include='*.cpp' "$d" 2>/dev/null || true
      done |
      awk -v layers="$layers" '
          BEGIN {
              n = split(layers, lines, "\n"); level = 0
              for (i = 1; i <= n; ++i) {
                  if (lines[i] ~ /^[[:space:]]*$/) continue
                  ++level; m = split(lines[i], names, /[[:space:]]+/)
                  for (j = 1; j <= m; ++j) if (names[j] != "") rank[names[j]] = level
              }
          }
          {
              file = $0; sub(/:.*/, "", file)
              from = file; sub(/\/.*/, "", from)
              target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
              to = target; sub(/\/.*/, "", to)
              if (to == from || !(to in rank)) next
              if (from == "processor" && target == "editor/Vgk2EditorFactory.h") next
              if (rank[to] >= rank[from]) {
                  line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
                  print file ":" line ": " from " includes " target
              }
          }')
if [ -n "$bad" ]; then
    echo "includes of a folder on the same level or above:"
    echo "$bad"
    exit 1
fi
passed=$((passed + 1))

gui_modules='#include *[<"](juce_gui_basics|juce_gui_extra|juce_opengl|JuceHeader)'
model_folders="vocabulary resources platform engine parameters control presets fx riff tab instrument processor"
bad=$(grep -rlE "$gui_modules" $model_folders 2>/dev/null | sort -u || true)
if [ -n "$bad" ]; then
    echo "audio-side or model files that include GUI headers:"
    echo "$bad"
    exit 1
fi
passed=$((passed + 1))

# ... nor through the headers they include: with a build folder (the second argument), the
# compiler's record of every header each object of the model library (vgk_model: the
# folders from vocabulary/ up to instrument/) read must name no header of a GUI module (the
# framework's processor module counts: it brings the GUI modules in).
build=${2:-}
if [ -n "$build" ] && [ -f "$build/build.ninja" ]; then
    bad=$(ninja -C "$build" -t deps 2>/dev/null |
          awk '
              /^[^ ].*\.o: #deps/ {
                  source = ""; obj = $1; sub(/:$/, "", obj)
                  if (obj !~ /^CMakeFiles\/vgk_model\.dir\//) next
                  source = obj; sub(/^CMakeFiles\/vgk_model\.dir\//, "", source); sub(/\.o$/, "", source)
                  next
              }
              source != "" && /\/juce_(gui_basics|gui_extra|graphics|opengl|audio_processors|audio_utils|audio_devices)\// {
                  print source; source = ""
              }' | sort -u)
    if [ -n "$bad" ]; then
        echo "model library files that reach GUI module headers through their includes:"
        echo "$bad"
        exit 1
    fi
    passed=$((passed + 1))
fi

# The product uses nothing of the tools (demo content generators, writers): the plug-in
# modules must not carry them.
bad=$(grep -rlE '#include *[<"](\.\./)*tools/' $product_folders 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "product files that include tools/ headers:"
    echo "$bad"
    exit 1
fi
passed=$((passed + 1))

# Tesselon (host/) is a program of its own with widget classes named like the plug-in's: it
# includes of the product only platform/ (the atomic file writer among it), the settings
# store, the strict XML reader, the embedded resources and the two free-function loaders of
# images and faces; nothing of the plug-in's processor, instrument, models or editor.
bad=$(grep -rnE '#include *"[A-Za-z_]+/' host 2>/dev/null |
      grep -vE '#include *"(host/|platform/|parameters/VTPropertyV3\.h"|vocabulary/SafeXml\.h"|resources/VGKResources\.h"|widgets/ImageLoading\.h"|widgets/EmbeddedTypefaces\.h")' || true)
if [ -n "$bad" ]; then
    echo "host files that include product code:"
    echo "$bad"
    exit 1
fi
passed=$((passed + 1))
# ... and no product folder includes the host.
bad=$(for d in $product_folders; do [ "$d" = host ] || echo "$d"; done |
      xargs grep -rlE '#include *[<"]host/' 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "product files that include host/ headers:"
    echo "$bad"
    exit 1
fi
passed=$((passed + 1))
echo "$passed passed, 0 failed"
