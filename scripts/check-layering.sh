#!/usr/bin/env bash
# The sound-making core builds with no window: the audio-side folders, and the riff
# editor's edit model (actions, selection, point list), may not include the GUI framework.
# The preset windows live in presets/ui/ (the only GUI files of presets/); other GUI files
# that belong to a model subsystem carry "UI", "View", "Window", "Browser", "Panel" or
# "Button" in their names and are exempt. No product folder includes a header
# of tools/.
set -eu
root=${1:-.}
cd "$root"
bad=$(grep -rlE '#include *[<"](juce_gui_basics|juce_gui_extra|juce_opengl|JuceHeader)' \
        vocabulary engine control fx platform processor presets riff tab \
        riffeditor/maps/actions riffeditor/maps/selection riffeditor/maps/controllerlane/CCPointList.h \
        riffeditor/maps/controllerlane/CCPointList.cpp 2>/dev/null |
      awk '/^presets\// { if ($0 !~ /^presets\/ui\//) print; next }
           $0 !~ /(UI|View|Window|Browser|Panel|Button|Editor)[A-Za-z0-9_]*\.(h|cpp)$/ { print }' || true)
if [ -n "$bad" ]; then
    echo "audio-side files that include GUI headers:"
    echo "$bad"
    exit 1
fi

# The product uses nothing of the tools (demo content generators, writers): the plug-in
# modules must not carry them.
bad=$(grep -rlE '#include *[<"](\.\./)*tools/' \
        vocabulary engine processor control fx presets widgets editor fxui tab riff \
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
        vocabulary engine processor control fx presets widgets editor fxui tab riff \
        riffeditor platform resources 2>/dev/null || true)
if [ -n "$bad" ]; then
    echo "product files that include host/ headers:"
    echo "$bad"
    exit 1
fi
echo "4 passed, 0 failed"
