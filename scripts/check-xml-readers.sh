#!/usr/bin/env bash
# Every file and chunk the product reads may be hostile: its XML goes through the strict
# reader (vocabulary/SafeXml.h), never the framework's parsers, which expand entities, read
# the files a document type names, recurse once per nesting level and append in quadratic
# time. Checked over every product folder (tests and tools may use the framework's parser
# to look at what the product wrote).
set -eu
usage="usage: scripts/check-xml-readers.sh [SOURCE_DIR]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "check-xml-readers: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
root=${1:-.}
cd "$root" 2>/dev/null || { echo "check-xml-readers: no source folder $root" >&2; exit 1; }
folders=()
for f in vocabulary resources platform engine parameters control presets fx riff tab instrument \
         processor widgets presetui fretboard fxui tabui riffeditor editor plugin host; do
    [ -d "$f" ] && folders+=("$f")
done
bad=$(grep -rlE '\bXmlDocument\b|\bparseXML(IfTagMatches)?\b|\bgetXmlFromBinary\b' "${folders[@]}" || true)
if [ -n "$bad" ]; then
    echo "product files that parse XML with the framework's parser (use vocabulary/SafeXml.h):"
    echo "$bad"
    exit 1
fi
echo "1 passed, 0 failed"
