/*
 * Looks up product records by exact module name in a map that is filled at construction and then
 * only read. The shared catalogue and the two fallback records are local statics, built once on
 * first use, so references to them stay valid while the program runs. Records point to their
 * picture data and do not own it.
 */
#include "host/ProductCatalogue.h"

#include "resources/VGKResources.h"

namespace tesselon
{
juce::String categoryName (int code)
{
    // The order must follow ProductCategory, whose values index this table; unknownCategory (8)
    // falls past its end.
    static const char* const names[] = { "Acoustic Guitar", "Electric Guitar", "Metal", "Acoustic Bass",
                                         "Electric Bass",   "China",           "Ethno", "Free" };
    if (code >= 0 && code < (int) std::size (names))
        return names[code];
    return "unknown type";
}

ProductCatalogue::ProductCatalogue (std::map<juce::String, ProductRecord> entriesToUse, juce::String freeCode)
    : entries (std::move (entriesToUse)), freeProductCode (std::move (freeCode))
{
}

const ProductCatalogue& ProductCatalogue::builtIn()
{
    static const ProductCatalogue catalogue = []
    {
        std::map<juce::String, ProductRecord> products;

        ProductRecord guitar;
        guitar.shortName = "VGK3";
        guitar.typeName = "Acoustic Guitar VGK3";
        guitar.displayName = "Veltrane Guitar K";
        guitar.description = "A steel-string acoustic guitar recorded string by string, with strummer, riffs and tabs.";
        guitar.productId = 1;
        guitar.category = acousticGuitarCategory;
        guitar.imageData = vgk::res::ProductVGK3_png;
        guitar.imageSize = (juce::uint32) vgk::res::ProductVGK3_pngSize;
        // Lookups use this key, not shortName. The record has no webLink, so PluginInfo hides its
        // button for it.
        products.emplace ("VGK3", guitar);

        return ProductCatalogue (std::move (products));
    }();
    return catalogue;
}

bool ProductCatalogue::contains (const juce::String& name) const
{
    return entries.find (name) != entries.end();
}

const ProductRecord& ProductCatalogue::find (const juce::String& name) const
{
    const auto found = entries.find (name);
    // A miss is not an error: it yields the empty record, whose category 0 equals
    // acousticGuitarCategory. Use contains to tell an unknown name apart.
    return found != entries.end() ? found->second : emptyRecord();
}

const ProductRecord& ProductCatalogue::defaultRecord()
{
    static const ProductRecord record = []
    {
        ProductRecord r;
        r.category = unknownCategory;
        r.imageData = vgk::res::ProductDefault_png;
        r.imageSize = (juce::uint32) vgk::res::ProductDefault_pngSize;
        return r;
    }();
    return record;
}

const ProductRecord& ProductCatalogue::emptyRecord()
{
    static const ProductRecord record;
    return record;
}

const juce::StringArray& ProductCatalogue::familyCodes()
{
    // One code per category of the maker's products: guitars ("VG", as in VGK3), electric
    // guitars, metal, acoustic and electric basses, Chinese and ethnic instruments, free ones.
    static const juce::StringArray codes { "VG", "VE", "VM", "VA", "VB", "VC", "VN", "VF" };
    return codes;
}
} // namespace tesselon
