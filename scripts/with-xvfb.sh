#!/usr/bin/env bash
# Runs a command with a display of its own: starts Xvfb (1920x1200, 24-bit) on the first free
# display number, exports DISPLAY and software OpenGL, runs the command and stops Xvfb by its
# process id, whatever the command's outcome. The command's exit status is returned.
#
#   scripts/with-xvfb.sh [--displays N] CMD [ARGS...]
#
# With --displays N it starts N servers. GUI tests move the one pointer of their display, so
# two tests sharing a display disturb each other's hover and clicks; CTest hands each test a
# display of its own through a resource file written for the servers, whose path
# is exported as VGK_DISPLAY_SPEC (resource "displays", ids "x<number>" for ":<number>",
# one slot each). DISPLAY names the first server.
set -u

usage="usage: scripts/with-xvfb.sh [--displays N] CMD [ARGS...]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    --displays) ;;
    -*) echo "with-xvfb: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
count=1
if [ "${1:-}" = "--displays" ]; then
    [ $# -ge 2 ] || { echo "with-xvfb: missing value after --displays" >&2; echo "$usage" >&2; exit 2; }
    count="${2:-}"
    shift 2 || true
    case "$count" in
        ''|*[!0-9]*|0) echo "with-xvfb: --displays needs a positive number" >&2; echo "$usage" >&2; exit 2 ;;
    esac
fi
if [ $# -eq 0 ]; then
    echo "with-xvfb: no command given" >&2
    echo "$usage" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-xvfb: Xvfb is missing (install xvfb: scripts/install-deps.sh)" >&2
    exit 1
fi

work_dir=$(mktemp -d)
pids=()

stop_xvfb() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work_dir"
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM

displays=()
for ((i = 0; i < count; ++i)); do
    fifo="$work_dir/display$i"
    mkfifo "$fifo"
    # -displayfd: Xvfb picks a free display number and writes it to the descriptor once it is
    # ready to accept clients, so there is no race and no guessing of lock files.
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$fifo" >"$work_dir/log$i" 2>&1 &
    pids+=("$!")
    display=""
    if ! read -r -t 30 display <"$fifo" || [ -z "$display" ]; then
        echo "with-xvfb: Xvfb did not start:" >&2
        cat "$work_dir/log$i" >&2
        exit 1
    fi
    displays+=("$display")
done

spec="$work_dir/displays.json"
{
    printf '{ "version": { "major": 1, "minor": 0 },\n  "local": [ { "displays": [\n'
    for ((i = 0; i < count; ++i)); do
        separator=","
        [ "$i" -eq $((count - 1)) ] && separator=""
        printf '    { "id": "x%s", "slots": 1 }%s\n' "${displays[$i]}" "$separator"
    done
    printf '  ] } ] }\n'
} >"$spec"

export DISPLAY=":${displays[0]}"
export VGK_DISPLAY_SPEC="$spec"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
