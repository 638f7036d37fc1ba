#!/usr/bin/env bash
# The layering check on small trees of its own: each case is one include in one file, and
# whether scripts/check-layering.sh must accept it.
#   tests/scripts/check-layering-cases.sh SOURCE_DIR
set -eu
source_dir=${1:?usage: check-layering-cases.sh SOURCE_DIR}
check="$source_dir/scripts/check-layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
passed=0
# file | included header | accepted?
while IFS='|' read -r file header expected; do
    [ -n "$file" ] || continue
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include "%s"\n' "$header" > "$tree/$file"
    if "$check" "$tree" >"$work/out" 2>&1; then got=yes; else got=no; fi
    if [ "$got" = "$expected" ]; then
        passed=$((passed + 1))
    else
        echo "$file including $header: expected accepted=$expected, got $got:"
        cat "$work/out"
        failed=$((failed + 1))
    fi
done <<'EOF'
control/Strummer.cpp|engine/VTSamplerEngine.h|yes
engine/VTSamplerEngine.cpp|control/VQGLocalCtrlModule.h|no
engine/Voice.h|parameters/VTParameterList.h|no
platform/Files.cpp|vocabulary/SafeXml.h|yes
vocabulary/Table.cpp|platform/Files.h|no
riff/Player.cpp|tab/TabPlayer.h|no
tab/Player.cpp|riff/VQGRiffer.h|no
instrument/Dispatch.cpp|riff/VQGRiffer.h|yes
control/Module.cpp|instrument/VQGParameterList.h|no
widgets/Knob.cpp|processor/VTPluginExtAPI.h|yes
presets/Library.cpp|presetui/PresetComponent.h|no
processor/Vgk2AudioProcessor.cpp|editor/Vgk2EditorFactory.h|yes
processor/Vgk2AudioProcessor.cpp|editor/Vgk2AudioProcessorEditor.h|no
riffeditor/frame/Page.cpp|editor/Vgk2AudioProcessorEditor.h|no
editor/Window.cpp|riffeditor/frame/VTRiffPanel.h|yes
newfolder/Thing.cpp|vocabulary/SafeXml.h|no
host/Main.cpp|instrument/VQGParameterList.h|no
host/Main.cpp|parameters/VTPropertyV3.h|yes
EOF
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
