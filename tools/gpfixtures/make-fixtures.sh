#!/bin/sh
# Writes the Guitar Pro test songs of tests/tab/fixtures/outside with two programs that have
# nothing to do with this code base, and prints how each of them reads every file back:
#   - TuxGuitar (Debian package "tuxguitar"): its own GP3/GP4/GP5 writers and readers,
#     driven by TuxFixtures.java against TuxGuitar's jars (no display needed);
#   - alphaTab (npm package "@coderline/alphatab"): its GP7 exporter and its importers;
#   - abc2midi (Debian package "abcmidi"): MIDI files of chords from the .abc tunes here.
# Not part of the build. Needs: apt-get install tuxguitar default-jdk-headless abcmidi; node and npm.
# usage: tools/gpfixtures/make-fixtures.sh [OUTDIR]   (default tests/tab/fixtures/outside)
set -eu
usage="usage: tools/gpfixtures/make-fixtures.sh [OUTDIR]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "make-fixtures.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "make-fixtures.sh: unexpected argument $2" >&2; echo "$usage" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../tests/tab/fixtures/outside"}
# The output folder and the two programs are checked first, so a mistake is told before
# anything is written: the folder's first existing ancestor must be a folder we can write.
existing=$out
while [ ! -e "$existing" ] && [ "$existing" != "$(dirname "$existing")" ]; do existing=$(dirname "$existing"); done
[ -d "$existing" ] && [ -w "$existing" ] || { echo "make-fixtures.sh: cannot create $out" >&2; exit 1; }
for program in javac java node npm; do
    command -v "$program" >/dev/null 2>&1 ||
        { echo "make-fixtures.sh: $program is missing (apt-get install tuxguitar default-jdk-headless nodejs npm)" >&2; exit 1; }
done
[ -f /usr/share/tuxguitar/plugins/tuxguitar-gtp.jar ] ||
    { echo "make-fixtures.sh: TuxGuitar is missing (apt-get install tuxguitar)" >&2; exit 1; }
mkdir -p "$out" || { echo "make-fixtures.sh: cannot create $out" >&2; exit 1; }
out=$(cd "$out" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cp=$(ls /usr/share/tuxguitar/lib/*.jar /usr/share/tuxguitar/plugins/tuxguitar-gtp.jar /usr/share/tuxguitar/plugins/tuxguitar-midi.jar | tr '\n' ':')
javac -d "$scratch" -cp "$cp" "$here/TuxFixtures.java"
java -cp "$scratch:$cp" TuxFixtures "$out"

for tune in "$here"/*.abc; do
    abc2midi "$tune" -o "$out/abc-$(basename "$tune" .abc).mid" >/dev/null
done

mkdir "$scratch/node"
cp "$here/alphatab-fixtures.mjs" "$scratch/node/"
(cd "$scratch/node" && npm init -y >/dev/null && npm install --no-audit --no-fund @coderline/alphatab >/dev/null)
node "$scratch/node/alphatab-fixtures.mjs" "$out"

echo "--- TuxGuitar reads back:"
java -cp "$scratch:$cp" TuxFixtures --dump "$out"/tg-*.gp?
echo "--- alphaTab reads back:"
node "$scratch/node/alphatab-fixtures.mjs" "$out" "$out"/*.gp*
