#pragma once

/** The host's parameter object for one `VTParam`, as the parameter sees it: a normalised value
    on the host's grid, the parameter's conversion to and from it, and the change gestures.
    The plug-in's processor supplies the objects (VTHostParameters.h, on the framework's
    parameter classes); the parameter list and everything built on it know only this, so
    they link without the framework's processor.

    Threads: as the framework's parameters. `getHostNormalised`, the conversions and
    `sendValue` on any thread (they notify the host's listeners, so the list keeps them off
    the rendering thread, see `VTParam::hostHearsLater`); `sendNormalised` and the gestures
    on the message thread.
*/
class VTHostParameterLink
{
public:
    virtual ~VTHostParameterLink() = default;

    /** The value the host holds, normalised to 0..1. */
    virtual float getHostNormalised() const = 0;

    /** The parameter's real value as the host's normalised position, and back (clamped to
        the range and snapped to the host's grid). */
    virtual float toHostNormalised (float value) const = 0;
    virtual float fromHostNormalised (float normalised) const = 0;

    /** Sets the normalised value and tells the host. */
    virtual void sendNormalised (float normalised) = 0;

    /** Stores a real value of the parameter's kind (float, integer, or a switch on above 0.5)
        and tells the host, only when the value on the host's grid changes. */
    virtual void sendValue (float value) = 0;

    virtual void beginHostGesture() = 0;
    virtual void endHostGesture() = 0;
};
