#pragma once

// Hostile and damaged XML texts, one table for every reader of XML files: each reader's
// test writes them with its own root tag and checks it refuses them with a reason, in
// bounded time, and changes nothing. Found by hand and by the fuzz targets (tools/fuzz).

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vgk::test
{
struct HostileXml
{
    const char* what;
    std::string text;
};

/** Texts every reader must refuse; `root` is the reader's own root tag, so that only the
    hostile part stands between the text and an accepted file. `secretFile` is a file the
    external-entity case names: its content must never show up in what was read. */
inline std::vector<HostileXml> hostileXmlTexts (const std::string& root, const std::string& secretFile)
{
    auto repeat = [] (const std::string& piece, int times)
    {
        std::string s;
        s.reserve (piece.size() * (size_t) times);
        for (int i = 0; i < times; ++i)
            s += piece;
        return s;
    };

    const auto open = "<" + root + ">", close = "</" + root + ">";
    std::string manyAttributes = "<" + root;
    for (int i = 0; i < 80000; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"1\"";
    manyAttributes += "/>";

    return {
        { "processing instruction followed by text inside an element",
          "<?xml version=\"1.0\"?>" + open + "<?x y?>some text" + close },
        { "recursive entity", "<!DOCTYPE " + root + " [<!ENTITY e \"&e;&e;\">]><" + root + " Author=\"&e;\"/>" },
        { "external document type naming a device", "<!DOCTYPE " + root + " SYSTEM \"/dev/zero\">" + open + close },
        { "external entity naming a file",
          "<!DOCTYPE " + root + " [<!ENTITY s SYSTEM \"" + secretFile + "\">]><" + root + " Author=\"&s;\"/>" },
        { "30,000 levels", open + repeat ("<a>", 30000) + repeat ("</a>", 30000) + close },
        { "self-closing markers in text hiding the nesting", open + repeat ("<a>/>", 30000) + close },
        { "closing tag in a comment hiding the nesting", open + "<!-- </" + root + "> -->" + repeat ("<a>", 30000) },
        { "80,000 attributes", manyAttributes },
        { "truncated", "<?xml version=\"1.0\"?>" + open + "<Chord ID=\"1\" Root=\"C\"><String ID=\"6\" Fr" },
        { "not UTF-8", open + "\xff\xfe" + close },
        { "NUL byte", open + std::string (1, '\0') + close },
    };
}

/** A file holding text the external-entity case names, removed with the object. */
struct SecretFile
{
    SecretFile() { file.replaceWithText (secret); }
    ~SecretFile() { file.deleteFile(); }

    static constexpr const char* secret = "the user's private words";
    juce::File file = juce::File::createTempFile ("vgk_secret");
};
} // namespace vgk::test
