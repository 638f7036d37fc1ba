#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** What differs per product in the code the maker shares between its instruments: the
    product code that names the settings files, the channel count, the instrument parts, the
    companion instrument, the settings key of the sample folder and the content folders.

    Threads: any. The folder accessors return copies.
*/
class VTAppInfo
{
public:
    virtual const char* getProductCode() const = 0;
    virtual int getChannelCount() const = 0;
    virtual std::string getFirstPartId() const = 0;
    virtual int getPartCount() const = 0;
    virtual std::string getCompanionCode() const = 0;
    virtual std::string getApplicationName() const = 0;
    virtual std::string getPartId (int index) const = 0;
    virtual ~VTAppInfo();
    virtual juce::String getPresetFolder() const = 0;
    virtual juce::String getTuneFolder() const = 0;
    virtual juce::String getLocalisationFolder() const = 0;
    virtual juce::String getProductFolder() const = 0;
    virtual juce::String getRiffFolder() const = 0;
    virtual juce::String getStrumPatternFolder() const = 0;
    virtual juce::String getChordBankFolder() const = 0;
    virtual juce::String getTabFolder() const = 0;
    virtual juce::String getMakerFolder() const = 0;
    virtual std::vector<int> getPartIndexList() const = 0;
    /** The settings key (section "inst") of the sample library folder. */
    virtual juce::String getInstrumentDirKey() const;
};
