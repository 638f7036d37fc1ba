#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** One preset file as a library lists it: its name and path and the metadata read from its
    root element's start tag. A plain value, copied into lists and tables.

    A fresh record has every text empty and every number 0; a listed file whose start tag
    cannot be read keeps only name, path and lastModified.
*/
struct PresetFileInfo
{
    juce::String name;              ///< the file name without its extension
    juce::String path;              ///< the full path
    juce::String author, category, key, instrumentCode, quantize, timeSignature, type, chord, library;
    std::int32_t measures = 0;      ///< a riff's "Measures" (1 when the riff has none)
    std::int32_t tempo = 0;         ///< a riff's "Tempo" or a pattern's "BPM" (60 when absent)
    juce::int64 lastModified = 0;   ///< ms since 1970 (UTC) of the last write; 0 when unknown
    float rating = 0.0f;            ///< never below 0
};

/** One folder of a library's tree: its files and sub-folders, each sorted by name ignoring
    letter case (entries of equal names keep a fixed order). Sub-folders are owned through
    pointers, so a node's address, which its children keep as their parent, never changes.

    Built and changed by the library on the message thread; read there by the browsers.
*/
struct PresetFolderNode
{
    PresetFolderNode() = default;

    juce::String name;     ///< the last component of path (the whole path when it has none)
    juce::String path;     ///< the full folder path
    std::vector<PresetFileInfo> files;
    std::vector<std::unique_ptr<PresetFolderNode>> subfolders;
    PresetFolderNode* parent = nullptr;   ///< null for the root

    /** Empties the file lists of this node and of every folder below it. */
    void clearFiles()
    {
        files.clear();
        for (auto& sub : subfolders)
            sub->clearFiles();
    }

    JUCE_DECLARE_NON_COPYABLE (PresetFolderNode)
};
