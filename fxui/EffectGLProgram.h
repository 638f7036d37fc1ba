#pragma once

#include <juce_opengl/juce_opengl.h>

#include <memory>

/** Builds an effect view's shader program: `Program` takes the context and has `build()` and
    a `shader` whose last error says why it failed. Null when the context has no shaders or
    the program does not build; a view's first failure is logged, later ones only keep
    `failed` set, so a view that falls back to software drawing does not fill the log.
    OpenGL thread, with the context current. */
template <typename Program, typename Flag>
std::unique_ptr<Program> buildEffectProgram (juce::OpenGLContext& context, Flag& failed, const char* what)
{
    // Asked of the current context itself: the context object's own answer reads its
    // attachment, which the message thread may be changing while this thread starts up.
    if (juce::OpenGLShaderProgram::getLanguageVersion() <= 0.0)
        return nullptr;

    auto built = std::make_unique<Program> (context);
    if (built->build())
        return built;

    if (! failed)
        juce::Logger::writeToLog (juce::String (what) + " shader unavailable: " + built->shader.getLastError());
    failed = true;
    return nullptr;
}
