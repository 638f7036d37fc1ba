#!/usr/bin/env bash
# Runs a command with a display of its own: starts Xvfb (1920x1200, 24-bit) on the first free
# display number, exports DISPLAY and software OpenGL, runs the command and stops Xvfb by its
# process id, whatever the command's outcome. The command's exit status is returned.
#
#   scripts/with-xvfb.sh CMD [ARGS...]
set -u

if [ $# -eq 0 ]; then
    echo "usage: $0 CMD [ARGS...]" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-xvfb: Xvfb is missing (install xvfb: scripts/install-deps.sh)" >&2
    exit 1
fi

fifo_dir=$(mktemp -d)
fifo="$fifo_dir/display"
mkfifo "$fifo"

# -displayfd: Xvfb picks a free display number and writes it to the descriptor once it is
# ready to accept clients, so there is no race and no guessing of lock files.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$fifo" >"$fifo_dir/log" 2>&1 &
xvfb_pid=$!

stop_xvfb() {
    if kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$fifo_dir"
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM

display=""
if ! read -r -t 30 display <"$fifo" || [ -z "$display" ]; then
    echo "with-xvfb: Xvfb did not start:" >&2
    cat "$fifo_dir/log" >&2
    exit 1
fi

export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
