#pragma once

#include "parameters/VTHostParameterLink.h"
#include "parameters/VTParam.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's view of the instrument's parameters: thin framework parameter objects over
    the parameter list's `VTParam`s, one per automatable row of the host-visible index range.

    Each carries the host id (the parameter's `hostParameterId`, version hint 1), the name
    (the parameter's `id`), range, default and value-to-text rule, and passes host changes to
    the parameter list. Neither direction echoes: the parameter's `setValue` writes to the
    host object while its `busy` flag is set, and `valueChanged` ignores anything arriving
    then; a change from the host is applied with `fromHost` set, so it is not written back.

    Threads: `valueChanged` runs on whatever thread the host sets parameters from (often the
    audio thread): it takes no lock, allocates nothing and does no I/O (the refresh of bound
    controls is asynchronous). Construction happens on the message thread; the processor
    owns the objects.
*/
namespace vgk::hostparams
{
/** The host-change path shared by the four classes: ignores the value while the parameter
    is being written to the host (`busy`) or while an editor gesture is active, and when it
    equals the current value while no other host value waits to replace it; otherwise calls `onChange` with `fromHost` set, then refreshes
    the bound controls. */
void applyHostChange (VTParam& param, float newValue, bool equalsCurrent) noexcept;

/** The framework's parameter object the host sees for `param`, or null when it has none. */
juce::RangedAudioParameter* frameworkParameterOf (const VTParam& param) noexcept;

/** A framework parameter class as the parameter's host link (`VTHostParameterLink`): the
    conversions, gestures and notifications are the framework's own. */
template <typename FrameworkParameter>
class HostLink : public FrameworkParameter,
                 public VTHostParameterLink
{
public:
    using FrameworkParameter::FrameworkParameter;

    float getHostNormalised() const override
    {
        return static_cast<const juce::AudioProcessorParameter&> (*this).getValue();
    }
    float toHostNormalised (float realValue) const override { return this->convertTo0to1 (realValue); }
    float fromHostNormalised (float normalised) const override { return this->convertFrom0to1 (normalised); }
    void sendNormalised (float normalised) override { this->setValueNotifyingHost (normalised); }
    void beginHostGesture() override { this->beginChangeGesture(); }
    void endHostGesture() override { this->endChangeGesture(); }
};
} // namespace vgk::hostparams

class juceParameterFloat : public vgk::hostparams::HostLink<juce::AudioParameterFloat>
{
public:
    explicit juceParameterFloat (VTParamFloat& p);
    void valueChanged (float newValue) override;
    void sendValue (float realValue) override;

    VTParamFloat* param;
};

class juceParameterFloatLog : public vgk::hostparams::HostLink<juce::AudioParameterFloat>
{
public:
    explicit juceParameterFloatLog (VTParamFloatLog& p);
    void valueChanged (float newValue) override;
    void sendValue (float realValue) override;

    /** The logarithmic range (min > 0): 10 ^ (log10 min + (log10 max - log10 min) x p). */
    static juce::NormalisableRange<float> makeLogRange (float minimum, float maximum);

    /** The value with two decimal places, cut to `maximumLength` when that is above 0. */
    static juce::String valueToText (float value, int maximumLength);

    VTParamFloatLog* param;
};

class juceParameterInt : public vgk::hostparams::HostLink<juce::AudioParameterInt>
{
public:
    explicit juceParameterInt (VTParamInt& p);
    void valueChanged (int newValue) override;
    void sendValue (float realValue) override;

    VTParamInt* param;
};

/** A switch as the host sees it: on at 0.5 and above, and its value always 0 or 1, whatever
    in-between value a host set (the framework's switch would keep and report that value).
    The host is then told the value the switch took (through the list's poll): a host that
    keeps its own copy of the value, as the VST3 controller does, shows it too. */
class juceParameterBool : public vgk::hostparams::HostLink<juce::AudioParameterBool>,
                          private juce::AudioProcessorParameter::Listener
{
public:
    explicit juceParameterBool (VTParamBool& p);
    ~juceParameterBool() override;
    void valueChanged (bool newValue) override;
    void sendValue (float realValue) override;
    float getValue() const override { return get() ? 1.0f : 0.0f; }

    VTParamBool* param;

private:
    // Every value a host sets passes here first, as the host set it (its thread; no lock).
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
};

/** Makes the host parameter objects of the list's automatable parameters in its host range
    that have none yet, registers them with `processor` (which owns them) and links each to its
    parameter; returns how many it made. Message thread, before the host first asks. */
int createHostParameters (VTParameterList& list, juce::AudioProcessor& processor);
