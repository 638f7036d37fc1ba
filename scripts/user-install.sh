#!/usr/bin/env bash
# Installs the built plug-in modules for the current user, where Linux hosts look for them,
# and removes exactly what it installed. No root needed. What `make install`,
# `make install-library` and `make uninstall` run.
#
#   scripts/user-install.sh install [--library] [BUILD_DIR]
#   scripts/user-install.sh uninstall
#
# install      copies the VST3 bundle to $VST3_DIR (default ~/.vst3) and the VST2 module to
#              $VST2_DIR (default ~/.vst); unchanged files are left untouched, so a second
#              run changes nothing.
# --library    first generates the demo guitar library into the product's folder of the
#              Documents folder (VGK_DOCUMENTS_DIR replaces it) and writes the settings that
#              name it, with the translations and the strummer's factory content. A library
#              or sample folder the user already has is left alone: it says so and stops,
#              before installing anything. VGK_LIBRARY_SCALE sets the samples' length (3).
# uninstall    removes the files install wrote and the folders it created, when empty. A
#              file changed since (settings the instrument wrote into) is kept, and named.
#
# What was installed is listed in ${XDG_DATA_HOME:-~/.local/share}/VGK3/installed-files.
set -euo pipefail

usage="usage: scripts/user-install.sh install [--library] [BUILD_DIR]
       scripts/user-install.sh uninstall"

fail_usage() { echo "user-install.sh: $1" >&2; echo "$usage" >&2; exit 2; }

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
manifest_dir="$data_home/VGK3"
manifest="$manifest_dir/installed-files"
vst3_dir=${VST3_DIR:-$HOME/.vst3}
vst2_dir=${VST2_DIR:-$HOME/.vst}

# The manifest: "dir PATH" for each folder install created (outermost first) and
# "file SHA256 PATH" for each file it wrote.
declare -a dirs=()
declare -A dir_seen=() file_hash=()
declare -a file_order=()

read_manifest() {
    [ -f "$manifest" ] || return 0
    local kind rest hash
    while IFS= read -r line; do
        kind=${line%% *}
        rest=${line#* }
        case "$kind" in
            dir) [ -n "${dir_seen[$rest]:-}" ] || { dirs+=("$rest"); dir_seen[$rest]=1; } ;;
            file)
                hash=${rest%% *}
                rest=${rest#* }
                [ -n "${file_hash[$rest]:-}" ] || file_order+=("$rest")
                file_hash[$rest]=$hash ;;
        esac
    done < "$manifest"
}

record_dir() { [ -n "${dir_seen[$1]:-}" ] || { dirs+=("$1"); dir_seen[$1]=1; }; }

record_file() {
    [ -n "${file_hash[$1]:-}" ] || file_order+=("$1")
    file_hash[$1]=$(sha256sum "$1" | cut -d ' ' -f 1)
}

# Creates a folder and each missing one above it, recording those it created.
make_dir() {
    local dir=$1
    [ -d "$dir" ] && return 0
    make_dir "$(dirname "$dir")"
    mkdir "$dir"
    record_dir "$dir"
}

# Copies a file unless the target already holds the same bytes; the copy lands whole.
install_file() {
    local source=$1 target=$2
    make_dir "$(dirname "$target")"
    if [ -f "$target" ] && cmp -s "$source" "$target"; then
        [ -n "${file_hash[$target]:-}" ] || record_file "$target"
        return 0
    fi
    cp "$source" "$target.vgk-new"
    chmod "$(stat -c %a "$source")" "$target.vgk-new"
    mv -f "$target.vgk-new" "$target"
    record_file "$target"
    echo "installed $target"
}

# Copies a folder tree file by file; files install put there earlier that the new tree no
# longer has are removed.
install_tree() {
    local source=$1 target=$2 relative path
    while IFS= read -r -d '' path; do
        relative=${path#"$source"}
        install_file "$path" "$target$relative"
    done < <(find "$source" -type f -print0 | sort -z)
    for path in "${file_order[@]}"; do
        if [[ "$path" == "$target/"* ]] && [ ! -f "$source${path#"$target"}" ] && [ -f "$path" ]; then
            rm -f "$path"
            unset "file_hash[$path]"
            echo "removed $path"
        fi
    done
}

# Rewrites the manifest only when it changes (so a second run touches nothing), whole.
write_manifest() {
    [ ${#dirs[@]} -gt 0 ] || [ ${#file_order[@]} -gt 0 ] || [ -f "$manifest" ] || return 0
    make_dir "$manifest_dir"
    local text="" path
    for path in "${dirs[@]}"; do text+="dir $path"$'\n'; done
    for path in "${file_order[@]}"; do
        [ -n "${file_hash[$path]:-}" ] && text+="file ${file_hash[$path]} $path"$'\n'
    done
    if [ -f "$manifest" ] && [ "$(cat "$manifest"; echo .)" = "$text." ]; then
        return 0
    fi
    printf '%s' "$text" > "$manifest.vgk-new"
    mv -f "$manifest.vgk-new" "$manifest"
}

install_library() {
    local build=$1 list status=0 line
    list=$(mktemp)
    "$build/tools/install_content/vgk_install_content" --demo-library --scale "${VGK_LIBRARY_SCALE:-3}" \
        --created-list "$list" || status=$?
    # What the tool created is recorded even when it failed half-way, so uninstall removes it.
    while IFS= read -r line; do
        line=${line%$'\r'}
        case "$line" in
            "dir "*) record_dir "${line#dir }" ;;
            "file "*) record_file "${line#file }" ;;
        esac
    done < "$list"
    rm -f "$list"
    return $status
}

do_install() {
    local library=0 build=build
    while [ $# -gt 0 ]; do
        case "$1" in
            --library) library=1 ;;
            -h|--help) echo "$usage"; exit 0 ;;
            -*) fail_usage "unknown option $1" ;;
            *) build=$1 ;;
        esac
        shift
    done
    if [ ! -d "$build" ]; then
        echo "user-install.sh: no build folder $build (run make build first)" >&2
        exit 1
    fi
    build=$(cd "$build" && pwd)

    local vst3 vst2
    vst3=$(ls -d "$build"/plugin/VGK3_artefacts/*/VST3/VGK3.vst3 2>/dev/null | head -n 1 || true)
    vst2=$(ls "$build"/plugin/VGK3_artefacts/*/VST/VGK3.so 2>/dev/null | head -n 1 || true)
    if [ -z "$vst3" ] || [ -z "$vst2" ]; then
        echo "user-install.sh: the plug-in modules are not built in $build (run make build)" >&2
        exit 1
    fi

    read_manifest
    if [ "$library" = 1 ]; then
        local status=0
        install_library "$build" || status=$?
        if [ "$status" != 0 ]; then
            write_manifest
            [ "$status" = 3 ] && echo "user-install.sh: the plug-ins were not installed either (make install installs only them)" >&2
            exit 1
        fi
    fi

    install_tree "$vst3" "$vst3_dir/VGK3.vst3"
    install_file "$vst2" "$vst2_dir/VGK3.so"
    write_manifest
    echo "VGK3 is installed: $vst3_dir/VGK3.vst3 (VST3) and $vst2_dir/VGK3.so (VST2)."
    echo "Let your host rescan its plug-ins."
}

do_uninstall() {
    case "${1:-}" in
        "") ;;
        -h|--help) echo "$usage"; exit 0 ;;
        *) fail_usage "unknown option $1" ;;
    esac
    if [ ! -f "$manifest" ]; then
        echo "nothing to uninstall: no list of installed files at $manifest"
        return 0
    fi
    read_manifest

    local path kept=0 i
    for path in "${file_order[@]}"; do
        [ -e "$path" ] || continue
        if [ -f "$path" ] && [ "$(sha256sum "$path" | cut -d ' ' -f 1)" = "${file_hash[$path]}" ]; then
            rm -f "$path"
        else
            echo "kept $path: it changed since it was installed"
            kept=1
        fi
    done
    rm -f "$manifest"
    for (( i=${#dirs[@]}-1; i>=0; i-- )); do
        rmdir "${dirs[$i]}" 2>/dev/null || true   # only when empty
    done
    echo "VGK3 is uninstalled$([ "$kept" = 1 ] && echo " (changed files kept)" || true)."
}

case "${1:-}" in
    install) shift; do_install "$@" ;;
    uninstall) shift; do_uninstall "$@" ;;
    -h|--help) echo "$usage"; exit 0 ;;
    "") fail_usage "install or uninstall?" ;;
    -*) fail_usage "unknown option $1" ;;
    *) fail_usage "unknown command $1" ;;
esac
