#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The user's answer when a dropped folder meets a folder of the same name. */
enum class FolderClashChoice
{
    cancel = 0,    ///< leave both as they are
    replace = 1,   ///< the dropped folder takes the place of the existing one
    merge = 2      ///< the dropped folder's files are copied in beside the existing ones
};

/** What an import did, path by path. Every text is a full path; `failed` and `refused`
    entries carry the reason after the path ("path: reason"). */
struct PresetImportReport
{
    juce::StringArray done;       ///< moved or copied (for a merge: the files written)
    juce::StringArray kept;       ///< left alone: a clash without a question, or answered "no"
    juce::StringArray asked;      ///< a question is open; its answer acts later
    juce::StringArray refused;    ///< drops that would destroy or nest data
    juce::StringArray failed;     ///< the disk refused a move, copy or delete

    bool isClean() const { return refused.isEmpty() && failed.isEmpty(); }
    void append (const PresetImportReport& other);
};

/** The questions an import may ask, supplied by the browser that received the drop (it
    shows the message boxes: "FileAlreadyExisted" with OK/Cancel, "DirAlreadyExisted" with
    Replace/Merge/Cancel). Each question is answered by calling the function it is given,
    at once or later on the message thread; the answer holds copies of the paths, never a
    pointer into the library, and does nothing more once the library is gone.

    A question left empty keeps the existing file or folder, so nothing is ever replaced
    without the user's consent. `onLaterResult` receives what an answer did.
*/
struct PresetImportQuestions
{
    using YesNo = std::function<void (bool yes)>;

    /** A dropped file would replace the file `target`. */
    std::function<void (const juce::String& target, YesNo answer)> confirmReplaceFile;

    /** A dropped folder would replace the file `target`. */
    std::function<void (const juce::String& target, YesNo answer)> confirmReplaceFileByFolder;

    /** A dropped folder meets the folder `target`. */
    std::function<void (const juce::String& target, std::function<void (FolderClashChoice)> answer)> chooseFolderClash;

    /** What an answered question did. */
    std::function<void (const PresetImportReport&)> onLaterResult;
};
