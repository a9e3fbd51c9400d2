#pragma once

namespace fixture {

// A reply that a hold fault keeps back until it is released. The server counts
// and releases those among its children.
class HeldReply
{
public:
    virtual ~HeldReply() = default;

    virtual bool isHeld() const = 0;
    virtual void releaseHeld() = 0;
};

} // namespace fixture
