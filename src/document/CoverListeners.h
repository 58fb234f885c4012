#pragma once
// The three things the document tells others about. Listeners are called in the order
// they were added.

namespace vellumo {

class ICoverNotify {
public:
    virtual ~ICoverNotify() = default;
    // The shape or the side list was replaced.
    virtual void OnCoverChanged() = 0;
};

class IParamNotify {
public:
    virtual ~IParamNotify() = default;
    // The camera was moved with the mouse.
    virtual void OnParamChanged() = 0;
};

class IBackgroundNotify {
public:
    virtual ~IBackgroundNotify() = default;
    virtual void OnBackgroundChanged() = 0;
};

}  // namespace vellumo
