/*
 * Ties the parameter list's rows to framework parameter objects and carries values both ways. A
 * host change arrives in a valueChanged override, which compares it with the stored value and
 * hands it to applyHostChange; a change made in the instrument leaves through sendValue, which
 * skips values the host object already holds. The busy, gestureActive and fromHost flags on the
 * shared VTParam keep the two directions from feeding each other. createHostParameters builds the
 * objects, links and registers them, and then copies in the current values.
 */
#include "processor/VTHostParameters.h"

#include "parameters/VTParameterList.h"

#include <cmath>

namespace vgk::hostparams
{
void applyHostChange (VTParam& param, float newValue, bool equalsCurrent) noexcept
{
    // The framework calls valueChanged synchronously while the instrument writes to the host
    // object, so without the busy test that write would come back as a host change. The gesture
    // test keeps incoming automation from pulling a control away from the user.
    if (param.busy.load (std::memory_order_relaxed) || param.gestureActive.load())
        return;

    // Equal to the stored value is no change, unless another value waits to replace it.
    if (equalsCurrent && ! (param.hostChangeWaiting && param.hostChangeWaiting (param.index)))
        return;

    param.fromHost.store (true, std::memory_order_relaxed);

    // A handler takes over the storing as well: storeFromFloat runs only when there is none. The
    // flag must already be set here, so that code reached from the handler can tell a host change
    // from a local one.
    if (param.onChange)
        param.onChange (param.index, newValue);
    else
        param.storeFromFloat (newValue);

    param.fromHost.store (false, std::memory_order_relaxed);
    param.notifyAttachedControls (nullptr);
}

juce::RangedAudioParameter* frameworkParameterOf (const VTParam& param) noexcept
{
    // The link and the framework parameter are sibling bases of HostLink, so getting from one to
    // the other needs a dynamic_cast; a null link gives null.
    return dynamic_cast<juce::RangedAudioParameter*> (param.hostParameter);
}
} // namespace vgk::hostparams

namespace
{
// An absolute tolerance of 2 to the power -23. Neighbouring floats from 2 upwards lie further
// apart than this, so there the comparison amounts to exact equality.
constexpr float floatEpsilon = 1.1920929e-7f;

juce::ParameterID makeId (const VTParam& p)
{
    return { p.hostParameterId, p.hostParameterIdVersion };
}
} // namespace

//==============================================================================
juceParameterFloat::juceParameterFloat (VTParamFloat& p)
    : HostLink (makeId (p), p.id,
                                 juce::NormalisableRange<float> (juce::jmin (p.minValue, p.maxValue),
                                                                 juce::jmax (p.minValue, p.maxValue),
                                                                 0.01f, 1.0f),
                                 p.defaultValue),
      param (&p)
{
}

void juceParameterFloat::valueChanged (float newValue)
{
    vgk::hostparams::applyHostChange (*param, newValue,
                                      std::abs (newValue - param->getValue()) <= floatEpsilon);
}

void juceParameterFloat::sendValue (float realValue)
{
    // The host object holds values snapped to its 0.01 steps, so the comparison snaps too. In a
    // range starting at 0, 0.337 becomes 0.34; compared unsnapped, it would look like a change on
    // every call and notify the host again.
    if (get() != range.snapToLegalValue (realValue))
        juce::AudioParameterFloat::operator= (realValue);
}

//==============================================================================
juce::NormalisableRange<float> juceParameterFloatLog::makeLogRange (float minimum, float maximum)
{
    // A row may give its limits in either order; the range needs the lower one first.
    const float lo = juce::jmin (minimum, maximum);
    const float hi = juce::jmax (minimum, maximum);

    // A logarithmic map needs a positive range; anything else falls back to linear.
    if (! (lo > 0.0f) || ! (hi > lo))
        return { lo, hi };

    // Equal steps of p multiply the value by equal factors: from 20 to 2000, p = 0.5 gives 10 ^
    // (1.301 + 2 x 0.5), about 200.
    return { lo, hi,
             [] (float start, float end, float p)
             {
                 const double a = std::log10 ((double) start), b = std::log10 ((double) end);
                 return (float) std::pow (10.0, a + (b - a) * (double) p);
             },
             [] (float start, float end, float v)
             {
                 // The inverse of the map above: 200 in 20 to 2000 gives (2.301 - 1.301) / 2 =
                 // 0.5. Raising v to start first keeps zero and negative values out of the
                 // logarithm and maps them to 0.
                 const double a = std::log10 ((double) start), b = std::log10 ((double) end);
                 const double lv = std::log10 ((double) juce::jmax (v, start));
                 return (float) ((lv - a) / (b - a));
             } };
}

juce::String juceParameterFloatLog::valueToText (float value, int maximumLength)
{
    juce::String text (value, 2);
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

juceParameterFloatLog::juceParameterFloatLog (VTParamFloatLog& p)
    : HostLink (makeId (p), p.id, makeLogRange (p.minValue, p.maxValue),
                                 p.defaultValue,
                                 juce::AudioParameterFloatAttributes().withStringFromValueFunction (&juceParameterFloatLog::valueToText)),
      param (&p)
{
}

void juceParameterFloatLog::valueChanged (float newValue)
{
    vgk::hostparams::applyHostChange (*param, newValue,
                                      std::abs (newValue - param->getValue()) <= floatEpsilon);
}

void juceParameterFloatLog::sendValue (float realValue)
{
    if (get() != range.snapToLegalValue (realValue))
        juce::AudioParameterFloat::operator= (realValue);
}

//==============================================================================
juceParameterInt::juceParameterInt (VTParamInt& p)
    : HostLink (makeId (p), p.id, (int) juce::jmin (p.minValue, p.maxValue),
                               (int) juce::jmax (p.minValue, p.maxValue), (int) p.defaultValue),
      param (&p)
{
}

void juceParameterInt::valueChanged (int newValue)
{
    vgk::hostparams::applyHostChange (*param, (float) newValue, newValue == param->getValue());
}

void juceParameterInt::sendValue (float realValue)
{
    // The cast drops the fraction towards zero, so 2.9 is sent as 2, and a move within the same
    // whole number sends nothing.
    if (const int newValue = (int) realValue; newValue != get())
        juce::AudioParameterInt::operator= (newValue);
}

//==============================================================================
juceParameterBool::juceParameterBool (VTParamBool& p)
    : HostLink (makeId (p), p.id, p.defaultValue > 0.5f),
      param (&p)
{
    // The object listens to itself because valueChanged receives only a bool, while the listener
    // call still carries the number the host set.
    addListener (this);
}

juceParameterBool::~juceParameterBool()
{
    removeListener (this);
}

void juceParameterBool::parameterValueChanged (int, float newValue)
{
    // A host that sets 0.7 has switched the row on, yet getValue reports 1; the correction request
    // is what brings the host's copy into line. Exact 0 and 1 need none.
    if (newValue != 0.0f && newValue != 1.0f)
        param->requestHostCorrection();
}

void juceParameterBool::valueChanged (bool newValue)
{
    // Off travels to the list as -1, not 0; the code here that turns a row's value into a switch
    // state tests for above 0.5, so both read as off.
    vgk::hostparams::applyHostChange (*param, newValue ? 1.0f : -1.0f, newValue == param->getValue());
}

void juceParameterBool::sendValue (float realValue)
{
    if (const bool newValue = realValue > 0.5f; newValue != get())
        juce::AudioParameterBool::operator= (newValue);
}

//==============================================================================
int createHostParameters (VTParameterList& list, juce::AudioProcessor& processorToRegisterWith)
{
    int registered = 0;

    // Both ends of the index range are included. Rows that already have a link are passed over, so
    // a second call does not register them twice.
    for (int i = list.firstHostIndex; i <= list.lastHostIndex; ++i)
    {
        auto* p = list.getParameter (i);
        if (p == nullptr || ! p->automatable || p->hostParameter != nullptr)
            continue;

        // The static_casts below rely on getKind matching the row's real class. A continue inside
        // the switch moves on to the next row, skipping both the value copy and the count.
        switch (p->getKind())
        {
            case VTParam::kindFloat:
            {
                auto& fp = static_cast<VTParamFloat&> (*p);
                auto* host = new juceParameterFloat (fp);
                p->hostParameter = host;
                // The processor owns the object from here on; the row keeps only a plain pointer
                // to it.
                processorToRegisterWith.addParameter (host);
                break;
            }
            case VTParam::kindFloatLog:
            {
                auto& lp = static_cast<VTParamFloatLog&> (*p);
                auto* host = new juceParameterFloatLog (lp);
                p->hostParameter = host;
                processorToRegisterWith.addParameter (host);
                break;
            }
            case VTParam::kindInt:
            {
                // A range of a single value cannot be shown to a host.
                if ((int) p->minValue == (int) p->maxValue)
                    continue;

                auto& ip = static_cast<VTParamInt&> (*p);
                auto* host = new juceParameterInt (ip);
                p->hostParameter = host;
                processorToRegisterWith.addParameter (host);
                break;
            }
            case VTParam::kindBool:
            {
                auto& bp = static_cast<VTParamBool&> (*p);
                auto* host = new juceParameterBool (bp);
                p->hostParameter = host;
                processorToRegisterWith.addParameter (host);
                break;
            }
            default:
                continue;
        }

        // The host object starts at the row's default; give it the current value quietly
        // (busy is set, so the framework's synchronous callback is dropped).
        p->busy = true;
        auto* host = vgk::hostparams::frameworkParameterOf (*p);
        // A switch that is off may read -1, so it is mapped to 0 or 1 by hand. setValue, unlike
        // setValueNotifyingHost, tells no listeners.
        host->setValue (p->isBoolKind() ? (p->getValueAsFloat() > 0.5f ? 1.0f : 0.0f)
                                        : host->convertTo0to1 (p->getValueAsFloat()));
        p->busy = false;

        ++registered;
    }

    return registered;
}
