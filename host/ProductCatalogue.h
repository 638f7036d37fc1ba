#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tesselon
{
/** Category codes of the catalogue; `unknownCategory` stands for a module the catalogue does
    not know. */
enum ProductCategory
{
    acousticGuitarCategory = 0,
    electricGuitarCategory,
    metalCategory,
    acousticBassCategory,
    electricBassCategory,
    chinaCategory,
    ethnoCategory,
    freeCategory,
    unknownCategory
};

/** "Acoustic Guitar" .. "Free" for 0..7, "unknown type" for any other code. */
juce::String categoryName (int code);

/** One product of the maker: the texts and picture the browser and the details panel show. */
struct ProductRecord
{
    juce::String shortName;   ///< under the picture in the thumbnail view
    juce::String typeName;    ///< instrument type and short name, in the list view
    juce::String displayName; ///< full product name, title of the details panel
    juce::String description; ///< one sentence about the recorded instrument
    juce::String webLink;     ///< the product page (https), opened by "Product Page>>"
    juce::int32 productId = 0;
    const void* imageData = nullptr; ///< PNG of 258 x 516: two frames, the upper one is drawn
    juce::uint32 imageSize = 0;
    juce::int32 category = 0;
};

/** The maker's products, keyed by the name under which the scanner lists a module (exact,
    case-sensitive match). The built-in catalogue is made from constant data on first use and
    only read afterwards; tests build catalogues of their own.

    Threads: any (immutable once built). */
class ProductCatalogue
{
public:
    /** `freeProductCode`: the one product whose module does not name the maker in its file
        information (empty: none). */
    explicit ProductCatalogue (std::map<juce::String, ProductRecord> entries, juce::String freeProductCode = {});

    static const ProductCatalogue& builtIn();

    bool contains (const juce::String& name) const;

    /** The record of the entry whose key equals the name, else `emptyRecord()`. */
    const ProductRecord& find (const juce::String& name) const;

    /** The record the scanner gives a module outside the catalogue: empty texts, category 8,
        the built-in default picture. */
    static const ProductRecord& defaultRecord();

    /** All texts empty, all numbers 0, no picture. */
    static const ProductRecord& emptyRecord();

    const juce::String& getFreeProductCode() const noexcept { return freeProductCode; }
    const std::map<juce::String, ProductRecord>& getEntries() const noexcept { return entries; }

    /** The maker's eight two-letter family codes; a module file whose name begins with one
        of them (or with "Veltrane") is looked at by the scanner. */
    static const juce::StringArray& familyCodes();

private:
    std::map<juce::String, ProductRecord> entries;
    juce::String freeProductCode;
};
} // namespace tesselon
