#!/usr/bin/env bash
# Saves on a really full disk. Mounts a 1 MB tmpfs (root only: mount rights), then
#  1. runs the tests' table of every user-file writer with its scratch folders on it
#     (VGK_FULL_DISK_FOLDER): before each failing save the disk is filled to leave 0, 4, 8
#     or 12 KB free, where `make test` uses the writer's test hook instead; each save must
#     fail, report "No space left", keep the old file byte for byte and leave no temporary
#     file;
#  2. runs vgk_install_content --settings with its Documents folder on the full disk: it
#     must print the reason and exit non-zero;
#  3. saves an instrument preset with vgk_presets over one saved before the disk filled up:
#     it must print the reason, exit non-zero and leave the old preset byte for byte.
# Not part of `make test` (it needs root). The mount is removed whatever happens.
#
#   sudo scripts/check-full-disk-saves.sh [BUILD_DIR]
set -u

usage="usage: sudo scripts/check-full-disk-saves.sh [BUILD_DIR]"
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "check-full-disk-saves: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "check-full-disk-saves: unexpected argument $2" >&2; echo "$usage" >&2; exit 2; }
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
tests="$build/tests/vgk_tests"
installer="$build/tools/install_content/vgk_install_content"
presets="$build/tools/presets/vgk_presets"
for program in "$tests" "$installer" "$presets"; do
    [ -x "$program" ] || { echo "check-full-disk-saves: $program is missing (make build)" >&2; exit 1; }
done
if [ "$(id -u)" != 0 ]; then
    echo "check-full-disk-saves: needs root to mount a small tmpfs" >&2
    exit 1
fi

mountpoint=$(mktemp -d /tmp/vgk-full-disk-XXXXXX)
cleanup() { umount "$mountpoint" 2>/dev/null; rmdir "$mountpoint"; }
trap cleanup EXIT
mount -t tmpfs -o size=1m,mode=0755 tmpfs "$mountpoint" || exit 1

failed=0

echo "== the writer table on a 1 MB tmpfs"
if ! VGK_FULL_DISK_FOLDER="$mountpoint" "$here/with-xvfb.sh" "$tests" \
        --gtest_filter='EveryWriter/SaveOnFullDisk.*'; then
    failed=1
fi

echo "== vgk_install_content --settings on a full disk"
documents="$mountpoint/Documents"
mkdir -p "$documents"
dd if=/dev/zero of="$mountpoint/filler" bs=4096 2>/dev/null   # until the disk is full
output=$(VGK_DOCUMENTS_DIR="$documents" "$installer" --settings 2>&1)
status=$?
rm -f "$mountpoint/filler"
echo "$output" | tail -3
if [ "$status" -eq 0 ]; then
    echo "FAILED: vgk_install_content reported success on a full disk"
    failed=1
elif ! echo "$output" | grep -q "No space left"; then
    echo "FAILED: vgk_install_content did not say the disk was full"
    failed=1
else
    echo "ok: exit status $status"
fi

echo "== vgk_presets save over a preset on a full disk"
mkdir -p "$mountpoint/Presets"
preset="$mountpoint/Presets/Mine.vgkstate"
if ! VGK_DOCUMENTS_DIR="$documents" "$presets" save --kind 0 "$preset" >/dev/null 2>&1; then
    echo "FAILED: the first save, with room to spare, failed"
    failed=1
fi
before=$(md5sum < "$preset")
dd if=/dev/zero of="$mountpoint/filler" bs=4096 2>/dev/null
output=$(VGK_DOCUMENTS_DIR="$documents" "$presets" save --kind 0 --author "Someone Else" "$preset" 2>&1)
status=$?
rm -f "$mountpoint/filler"
echo "$output" | grep "vgk_presets"
if [ "$status" -eq 0 ]; then
    echo "FAILED: vgk_presets reported success on a full disk"
    failed=1
elif ! echo "$output" | grep -q "No space left"; then
    echo "FAILED: vgk_presets did not say the disk was full"
    failed=1
elif [ "$(md5sum < "$preset")" != "$before" ]; then
    echo "FAILED: the preset saved before changed"
    failed=1
else
    echo "ok: exit status $status, the old preset byte for byte"
fi
if find "$mountpoint" -name '.*.vgk-partial' | grep -q .; then
    echo "FAILED: temporary files were left:"
    find "$mountpoint" -name '.*.vgk-partial'
    failed=1
fi

[ "$failed" -eq 0 ] && echo "all saves on a full disk failed cleanly"
exit "$failed"
