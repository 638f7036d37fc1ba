#pragma once

#include <cassert>
#include <cstdint>
#include <new>
#include <utility>

/** Room for one child object inside its owner, built in place on first use.

    Pages, tool windows and child widgets are not allocated one by one: the owner declares a
    slot per optional child and emplaces the child when it is first needed. Emplacing into a
    built slot destroys the old child in place first; `reset` destroys it and empties the
    slot. Owners test `get()` for null to know whether the child is built. The owner owns the
    child outright; it is never deleted through `delete`. The owner's destructor resets its
    slots in reverse order of declaration (the slot's own destructor does it too).

    Lazy build, the pattern every owner follows:
        if (page.get() == nullptr)
            addChildComponent (page.emplace (args...));

    Threads: whichever thread owns the owner (the message thread for components).
*/
template <typename T>
class ComponentSlot
{
public:
    ComponentSlot() = default;
    ~ComponentSlot() { reset(); }

    ComponentSlot (const ComponentSlot&) = delete;
    ComponentSlot& operator= (const ComponentSlot&) = delete;

    template <typename... Args>
    T* emplace (Args&&... args)
    {
        if (constructed)
        {
            // The old child is gone: until the new one is built the slot reads as empty, and
            // a constructor that throws leaves it empty rather than "built" over dead bytes.
            constructed = false;
            pointer = nullptr;
            std::launder (reinterpret_cast<T*> (&storage))->~T();
        }
        auto* built = ::new (static_cast<void*> (&storage)) T (std::forward<Args> (args)...);
        constructed = true;
        pointer = built;
        return pointer;
    }

    void reset()
    {
        if (constructed)
            pointer->~T();
        pointer = nullptr;
        constructed = false;
    }

    T* get() const noexcept { return pointer; }
    T* operator->() const noexcept { return pointer; }
    T& operator*() const noexcept { return *pointer; }

private:
    alignas (T) unsigned char storage[sizeof (T)];
    bool constructed = false;
    T* pointer = nullptr;
};

/** A fixed array of N slots filled front to back (the editor's menu buttons, button rows).
    Elements go from empty to built once and are destroyed only with the owner (or
    `destroyAll`). Adding more than N elements is a programming error: it asserts and
    returns null instead of writing past the array. */
template <typename T, int N>
class ComponentSlotArray
{
public:
    ComponentSlotArray() = default;
    ~ComponentSlotArray() { destroyAll(); }

    ComponentSlotArray (const ComponentSlotArray&) = delete;
    ComponentSlotArray& operator= (const ComponentSlotArray&) = delete;

    template <typename... Args>
    T* emplaceBack (Args&&... args)
    {
        if (count >= N)
        {
            assert (false && "ComponentSlotArray is full");
            return nullptr;
        }
        const int index = count;
        auto* element = ::new (static_cast<void*> (&storage[index])) T (std::forward<Args> (args)...);
        constructed[index] = 1;
        ++count;
        return element;
    }

    void destroyAll()
    {
        for (int i = 0; i < N; ++i)
        {
            if (constructed[i] != 0)
            {
                element (i)->~T();
                constructed[i] = 0;
            }
        }
        count = 0;
    }

    T* element (int index) const noexcept
    {
        return index >= 0 && index < N && constructed[index] != 0
                   ? std::launder (reinterpret_cast<T*> (const_cast<Storage*> (&storage[index])))
                   : nullptr;
    }

    int size() const noexcept { return count; }
    static constexpr int capacity() noexcept { return N; }

private:
    struct Storage
    {
        alignas (T) unsigned char bytes[sizeof (T)];
    };

    Storage storage[N];
    std::uint8_t constructed[N] = {};
    int count = 0;
};
