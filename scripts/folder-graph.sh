#!/usr/bin/env bash
# Prints the folder-level include graph of the product code (every top folder with C++ sources
# except tests/, bench/, tools/ and scripts/): one line per folder with the folders it
# includes and how many #include lines reach each, then the loops (groups of folders that
# reach each other through their includes). The processor's includes of the editor factory
# (editor/Vgk2EditorFactory.h) are the one door upward every plug-in has: they are shown as
# an edge of their own and left out of the loops.
#
#   scripts/folder-graph.sh [SOURCE_DIR]     exit status 0 with no loop, 1 with loops
set -eu
usage="usage: scripts/folder-graph.sh [SOURCE_DIR]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "folder-graph: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
root=${1:-.}
cd "$root" 2>/dev/null || { echo "folder-graph: no source folder $root" >&2; exit 2; }

folders=$(for d in */; do
              d=${d%/}
              case "$d" in tests|bench|tools|scripts|docs|build*) continue ;; esac
              if [ -n "$(find "$d" \( -name '*.h' -o -name '*.cpp' \) -print -quit)" ]; then
                  echo "$d"
              fi
          done)

# "from to file" for every include of another top folder.
for d in $folders; do
    grep -rnoE '^[[:space:]]*#[[:space:]]*include *"[A-Za-z0-9_]+/[^"]*"' \
         --include='*.h' --include='*.cpp' "$d" 2>/dev/null || true
done |
awk -v folders="$folders" '
    BEGIN {
        n = split(folders, list, /[[:space:]]+/)
        for (i = 1; i <= n; ++i) if (list[i] != "") { known[list[i]] = 1; order[++count] = list[i] }
    }
    {
        file = $0; sub(/:.*/, "", file)
        from = file; sub(/\/.*/, "", from)
        target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        to = target; sub(/\/.*/, "", to)
        if (!(to in known) || to == from) next
        if (target == "editor/Vgk2EditorFactory.h" && from != "editor") { factory[from]++; next }
        edges[from, to]++
    }
    END {
        for (i = 1; i <= count; ++i) {
            a = order[i]; line = ""
            for (j = 1; j <= count; ++j) {
                b = order[j]
                if ((a, b) in edges) line = line " " a "->" b "(" edges[a, b] ")"
            }
            if (a in factory) line = line " " a "->editor(" factory[a] ", the editor factory)"
            sub(/^ /, "", line)
            print (line == "" ? a " (includes no other folder)" : line)
        }
        # Loops: the groups of folders that reach one another (transitive closure).
        for (i = 1; i <= count; ++i) for (j = 1; j <= count; ++j)
            reach[i, j] = ((order[i], order[j]) in edges)
        for (k = 1; k <= count; ++k) for (i = 1; i <= count; ++i) if (reach[i, k])
            for (j = 1; j <= count; ++j) if (reach[k, j]) reach[i, j] = 1
        loops = 0
        for (i = 1; i <= count; ++i) {
            if (i in placed || !reach[i, i]) continue
            group = order[i]; size = 1
            for (j = i + 1; j <= count; ++j)
                if (reach[i, j] && reach[j, i]) { group = group " " order[j]; placed[j] = 1; ++size }
            if (loops++ == 0) print ""
            print "loop of " size " folders: " group
        }
        if (loops == 0) { print ""; print "no loops" }
        exit loops > 0
    }'
