#!/usr/bin/env bash
# The sound-making core and the document models build with no window: the audio-side folders
# and the model halves of riff/, tab/ and presets/ include no GUI framework header and no
# header of a GUI folder. The GUI halves live in folders of their own (riffeditor/, tabui/,
# presets/ui/); the processor reaches its editor only through the one factory.
set -eu
usage="usage: scripts/check-layering.sh [SOURCE_DIR [BUILD_DIR]]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "check-layering: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
root=${1:-.}
cd "$root" 2>/dev/null || { echo "check-layering: no source folder $root" >&2; exit 1; }
gui_modules='#include *[<"](juce_gui_basics|juce_gui_extra|juce_opengl|JuceHeader)'
gui_folders='#include *[<"](widgets|editor|fxui|riffeditor|tabui|presets/ui)/'
model_folders="vocabulary engine control fx platform processor presets riff tab"
bad=$( { grep -rlE "$gui_modules" $model_folders 2>/dev/null
         grep -rnE "$gui_folders" $model_folders 2>/dev/null |
             grep -vE '^processor/[A-Za-z0-9]+\.cpp:[0-9]+:#include "editor/Vgk2EditorFactory\.h"' |
             cut -d: -f1; } |
      grep -v '^presets/ui/' | sort -u || true)
if [ -n "$bad" ]; then
    echo "audio-side or model files that include GUI headers:"
    echo "$bad"
    exit 1
fi

# ... nor through the headers they include: with a build folder (the second argument), the
# compiler's record of every header each object of the model library (vgk_model: these
# folders and the processor files it carries) read must name no header of a GUI module (the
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
fi

# The product uses nothing of the tools (demo content generators, writers): the plug-in
# modules must not carry them.
bad=$(grep -rlE '#include *[<"](\.\./)*tools/' \
        vocabulary engine processor control fx presets widgets editor fxui tab tabui riff \
        riffeditor platform resources 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "product files that include tools/ headers:"
    echo "$bad"
    exit 1
fi

# Tesselon (host/) is a program of its own with widget classes named like the plug-in's: it
# includes of the product only the settings store, the atomic file writer, platform/, the
# strict XML reader, the embedded resources and the two free-function loaders of images and
# faces.
bad=$(grep -rnE '#include *"[A-Za-z_]+/' host 2>/dev/null |
      grep -vE '#include *"(host/|platform/|processor/VTPropertyV3\.h"|processor/AtomicFileWriter\.h"|vocabulary/SafeXml\.h"|resources/VGKResources\.h"|widgets/ImageLoading\.h"|widgets/EmbeddedTypefaces\.h")' || true)
if [ -n "$bad" ]; then
    echo "host files that include product code:"
    echo "$bad"
    exit 1
fi
# ... and no product folder includes the host.
bad=$(grep -rlE '#include *[<"]host/' \
        vocabulary engine processor control fx presets widgets editor fxui tab tabui riff \
        riffeditor platform resources 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "product files that include host/ headers:"
    echo "$bad"
    exit 1
fi
echo "5 passed, 0 failed"
